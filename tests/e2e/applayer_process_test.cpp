// Another program plays the app layer of a headless game over its standard input and output:
// the game's requests come out as JSON lines, and the peer's messages, written ahead, reach the
// game's handlers in its first frame.
#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <fstream>
#include <sstream>

#include "support/host_process.h"

namespace {

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

std::string shellQuoted(const std::string& word) {
    std::string out = "'";
    for (char c : word) {
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return out + "'";
}

TEST(AppLayerProcess, APeerSpeaksToTheGameOverStdio) {
    hostproc::TempFolder save;
    const std::string folder = save.path() + "/"; // the game writes its store here too
    // The application object is the first object with a handler group.
    std::ofstream(folder + "peer.jsonl")
        << R"({"to_group":"group_1","calling_method_name":"FbUserCallBack","calling_method_params":{"callBack":{"mUserId":"42","mUser":"e2e-peer","path":"fb_userpic.png"}}})"
        << "\n"
        << R"({"to_group":"group_1","calling_method_name":"FbMsgCallBack","calling_method_params":{"list":[{"action":"ask","uid":"u1","uname":"Ann","heart":"1","rid":"r1"}]}})"
        << "\r\n\n"
        << "this is not json\n"
        << R"({"to_group":"group_99","calling_method_name":"FbStatusCallBack","calling_method_params":{"callBack":{"mState":2}}})"
        << "\n";
    std::ofstream(folder + "play.script") << "frames 30\nkey back\nframes 2\n";

    // The peer's messages come from a file, so all of them are waiting before the game starts.
    std::string command = "exec " + shellQuoted(MATCH3_BINARY) + " --headless --app-layer stdio --save-dir " +
                          shellQuoted(save.path()) + " --script " + shellQuoted(folder + "play.script") +
                          " < " + shellQuoted(folder + "peer.jsonl");
    hostproc::Result run = hostproc::run("/bin/sh", {"-c", command});
    ASSERT_EQ(run.exitCode, 0) << run.err;

    // Standard output holds nothing but the game's requests, one JSON object a line.
    std::vector<std::string> out = linesOf(run.out);
    for (const std::string& line : out) {
        rapidjson::Document document;
        document.Parse(line.c_str());
        EXPECT_TRUE(!document.HasParseError() && document.IsObject()) << line;
    }
    const std::string showFull =
        R"({"calling_method_name":"userActions","calling_method_params":{"eventcode":"showFull","to_group":"AdsNormalGroup"}})";
    const std::string showExit =
        R"({"calling_method_name":"userActions","calling_method_params":{"eventcode":"showExit","to_group":"AdsNormalGroup"}})";
    ASSERT_FALSE(out.empty()) << run.err;
    EXPECT_EQ(out.front(), showFull);
    EXPECT_EQ(std::count(out.begin(), out.end(), showExit), 1) << run.out;

    // The peer's messages reached their handlers; the others were dropped with a reason.
    EXPECT_TRUE(contains(run.err, "SorvantileUtil::FbUserCallBack-------mUser : e2e-peer")) << run.err;
    EXPECT_TRUE(contains(run.err, "FaceBookUtil::saveStringMsg----- 1 message, 16 bytes")) << run.err;
    EXPECT_TRUE(contains(run.err, "bridge: dropped message: not JSON")) << run.err;
    EXPECT_TRUE(
        contains(run.err, "bridge: dropped message: no handler \"FbStatusCallBack\" in group \"group_99\""))
        << run.err;
    EXPECT_TRUE(contains(run.err, "app: stdio: input closed")) << run.err;

    // And what they changed was saved.
    hostproc::Result everLogin =
        hostproc::run(MATCH3_BINARY, {"--save-dir", save.path(), "store", "get", "FaceBookEverLogin"});
    EXPECT_EQ(everLogin.out, "true\n") << everLogin.err;
    hostproc::Result messages =
        hostproc::run(MATCH3_BINARY, {"--save-dir", save.path(), "store", "get", "loadMsg"});
    EXPECT_EQ(messages.out, "r1|u1|Ann|ask|1;\n") << messages.err;
}

} // namespace
