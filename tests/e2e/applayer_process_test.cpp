// Another program plays the app layer of a headless game over its standard input and output:
// the game's requests come out as JSON lines, and the peer's messages, written ahead, reach the
// game's handlers in its first frame.
#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>

#include "LogRing.h"
#include "engine/base/Log.h"
#include "engine/base/LogRepeats.h"
#include "engine/bridge/Bridge.h"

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
    EXPECT_TRUE(contains(run.err, "FaceBookUtil::saveStringMsg-----strMsg is r1|u1|Ann|ask|1;\n")) << run.err;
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

// The game under a script, with everything the peer says written ahead into its standard input.
hostproc::Result runWithPeerAhead(const hostproc::TempFolder& save, const std::string& script,
                                  const std::string& peer) {
    std::string command = "exec " + shellQuoted(MATCH3_BINARY) + " --headless --app-layer stdio --save-dir " +
                          shellQuoted(save.path()) + " --script " + shellQuoted(script) + " < " +
                          shellQuoted(save.write("peer.jsonl", peer));
    return hostproc::run("/bin/sh", {"-c", command}, "", {"SDL_AUDIODRIVER=dummy"});
}

// A status message to the application's group, padded with a member of padBytes bytes.
std::string statusLine(int state, size_t padBytes = 0) {
    return R"({"to_group":"group_1","calling_method_name":"FbStatusCallBack","calling_method_params":{"pad":")" +
           std::string(padBytes, 'p') + R"(","callBack":{"mState":)" + std::to_string(state) + "}}}\n";
}

// A peer that floods the game with one message of 200 KB and thousands of others: the log kept
// for dumps, and the terminal, get the first lines of each kind and then a count of the rest, a
// message's text only as its start and size.
TEST(AppLayerProcess, AFloodingPeerCannotSwellTheLogKeptForDumps) {
    hostproc::TempFolder save;
    std::string peer = statusLine(7, 200000);
    for (int i = 0; i < 3000; ++i) {
        peer += statusLine(i);
    }
    // The flood is over well before the dump: a second without a line ends the counting.
    std::string script = save.write("play.script", "frames 5\nwait 2\ndump " + save.file("d.json") + "\n");
    hostproc::Result run = runWithPeerAhead(save, script, peer);
    ASSERT_EQ(run.exitCode, 0) << run.err.substr(0, 2000);
    rapidjson::Document dump;
    dump.Parse(save.read("d.json").c_str());
    ASSERT_TRUE(dump.IsObject() && dump["log"].IsArray());
    const rapidjson::Value& log = dump["log"];
    EXPECT_LT(log.Size(), 200u);
    EXPECT_EQ(dump["logDropped"].GetUint64(), 0u);
    const std::string size = "... [" + eng::withThousands(statusLine(7, 200000).size() - 1) + " bytes]";
    size_t longest = 0;
    bool excerpt = false, counted = false;
    for (const rapidjson::Value& line : log.GetArray()) {
        longest = std::max<size_t>(longest, line.GetStringLength());
        excerpt = excerpt || (contains(line.GetString(), "data is:{") && contains(line.GetString(), size));
        counted = counted || contains(line.GetString(), " more like it: SorvantileUtil::FbStatusCallBack");
    }
    EXPECT_LE(longest, eng::LOGGED_PAYLOAD + 100);
    EXPECT_TRUE(excerpt) << "the long message's line shows its start and its size";
    EXPECT_TRUE(counted) << "the flood's lines are counted";
    EXPECT_TRUE(contains(run.err, "SorvantileUtil::FbStatusCallBack-------State : 7")) << "it was delivered";
    EXPECT_TRUE(contains(run.err, " more like it: SorvantileUtil::FbStatusCallBack"))
        << run.err.substr(0, 3000);
    EXPECT_LT(run.err.size(), 20000u) << run.err.substr(0, 3000);
}

// Every text a dump's node tree shows.
void textsOf(const rapidjson::Value& node, std::vector<std::string>& out) {
    if (node.HasMember("text") && node["text"].IsString()) {
        out.emplace_back(node["text"].GetString());
    }
    if (node.HasMember("children") && node["children"].IsArray()) {
        for (const rapidjson::Value& child : node["children"].GetArray()) {
            textsOf(child, out);
        }
    }
}

// A burst of panel requests from a peer, waiting while the game is in the background, then
// social messages behind it: the first frame back shows the newest request's board once (the
// older requests are left out, as they would only have been replaced), and the other messages
// arrive a frame's budget at a time, in order (the message list, saved once a frame, shows how
// far they came).
TEST(AppLayerProcess, ABurstOfPanelRequestsShowsTheNewestOnceAndFramesTakeABudgetEach) {
    hostproc::TempFolder save;
    auto board = [](int value, const std::string& date) {
        std::string entries;
        for (int i = 0; i < 10; ++i) {
            entries += (i ? "," : "") + std::string(R"({"value":)") + std::to_string(value - i) +
                       R"(,"date":")" + date + "\"}";
        }
        return R"({"to_group":"GamePanels","calling_method_name":"showLeaderboard","calling_method_params":{"entries":[)" +
               entries + "]}}\n";
    };
    const int requests = 8000;
    const std::string older = board(60, "2026-01-01");
    std::string peer;
    for (int i = 0; i + 1 < requests; ++i) {
        peer += older;
    }
    peer += board(95, "2027-02-03");
    const int messages = int(2 * eng::Bridge::MESSAGES_PER_FRAME) + 40;
    for (int i = 0; i < messages; ++i) {
        const std::string n = std::to_string(i);
        peer += R"({"to_group":"group_1","calling_method_name":"FbMsgCallBack","calling_method_params":{"list":[{"action":"ask","uid":"u)" +
                n + R"(","uname":"F","heart":"1","rid":"r)" + n + "\"}]}}\n";
    }
    ASSERT_LT(peer.size(), size_t(4) << 20) << "all of it is read before the first frame";
    std::string script = save.write(
        "play.script", "background\nframes 30\nforeground\nframes 1\ndump " + save.file("first.json") +
                           "\nframes 1\ndump " + save.file("second.json") + "\nframes 3\ndump " +
                           save.file("later.json") + "\n");
    hostproc::Result run = runWithPeerAhead(save, script, peer);
    ASSERT_EQ(run.exitCode, 0) << run.err.substr(0, 2000);

    // The messages the list holds, by number: they must be the ones up to the newest taken, in
    // order (the list keeps its newest 300).
    auto listed = [&](const char* name, std::vector<std::string>* texts = nullptr) {
        rapidjson::Document dump;
        dump.Parse(save.read(name).c_str());
        EXPECT_TRUE(dump.IsObject() && dump["store"].HasMember("loadMsg")) << name;
        std::vector<int> numbers;
        std::istringstream records(dump["store"]["loadMsg"].GetString());
        for (std::string record; std::getline(records, record, ';');) {
            numbers.push_back(std::stoi(record.substr(1, record.find('|') - 1)));
        }
        for (size_t i = 1; i < numbers.size(); ++i) {
            EXPECT_EQ(numbers[i], numbers[i - 1] + 1) << name << ": in order";
        }
        if (texts) {
            textsOf(dump["nodes"], *texts);
        }
        return numbers.empty() ? -1 : numbers.back();
    };
    std::vector<std::string> texts;
    // The first frame back: one board (its own message counts for the budget), the rest of the
    // budget social messages.
    const int budget = int(eng::Bridge::MESSAGES_PER_FRAME);
    EXPECT_EQ(listed("first.json", &texts), budget - 2);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "LEADERBOARD"), 1);
    EXPECT_NE(std::find(texts.begin(), texts.end(), "World 3 \xC2\xB7 Level 5"), texts.end()) << "the newest";
    // Its dates, in whatever form the language gives them, hold the year; no older board's do.
    auto showsYear = [&texts](const char* year) {
        return std::any_of(texts.begin(), texts.end(), [year](const std::string& t) { return contains(t, year); });
    };
    EXPECT_TRUE(showsYear("2027"));
    EXPECT_FALSE(showsYear("2026")) << "no older board";
    EXPECT_TRUE(contains(run.err, "bridge: " + std::to_string(requests - 1) +
                                      " messages left out: a newer one to the same handler was waiting"))
        << run.err.substr(0, 2000);
    EXPECT_EQ(listed("second.json"), 2 * budget - 2);
    EXPECT_EQ(listed("later.json"), messages - 1);
}

TEST(AppLayerProcess, AnOverlongInputLineIsReportedOnce) {
    hostproc::TempFolder save;
    std::string peer = std::string(3 << 20, 'y') + "\n" + statusLine(5);
    std::string script = save.write("play.script", "frames 5\n");
    hostproc::Result run = runWithPeerAhead(save, script, peer);
    ASSERT_EQ(run.exitCode, 0) << run.err.substr(0, 2000);
    size_t reports = 0;
    for (size_t at = run.err.find("app: stdio: dropped an input line longer than 1048576 bytes");
         at != std::string::npos; at = run.err.find("app: stdio: dropped an input line", at + 1)) {
        ++reports;
    }
    EXPECT_EQ(reports, 1u);
    EXPECT_TRUE(contains(run.err, "SorvantileUtil::FbStatusCallBack-------State : 5"))
        << "the next line arrives";
}

// A peer that keeps the game's output open but never reads it: the pipe fills up, and the game
// still plays its script to the end, dropping what the peer did not take.
TEST(AppLayerProcess, APeerThatStopsReadingNeverHoldsTheGameUp) {
    hostproc::TempFolder save;
    std::string text = "frames 10\n";
    for (int i = 0; i < 1500; ++i) {
        text += "key back\n"; // each asks the app layer for the exit prompt
    }
    text += "dump " + save.file("d.json") + "\n";
    std::string script = save.write("play.script", text);
    int output[2];
    ASSERT_EQ(pipe(output), 0);
    fcntl(output[1], F_SETPIPE_SZ, 8192);
    pid_t pid = fork();
    if (pid == 0) {
        close(output[0]);
        hostproc::execChild(
            MATCH3_BINARY,
            {"--headless", "--app-layer", "stdio", "--save-dir", save.path(), "--script", script},
            {"SDL_AUDIODRIVER=dummy"}, open("/dev/null", O_RDONLY), output[1],
            open(save.file("err.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644));
    }
    close(output[1]);
    auto finished = std::async(std::launch::async, [pid] {
        int status = 0;
        waitpid(pid, &status, 0);
        return status;
    });
    bool ended = finished.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
    if (!ended) {
        kill(pid, SIGKILL);
    }
    int status = finished.get();
    close(output[0]);
    ASSERT_TRUE(ended) << "the game waited for its peer";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::string err = save.read("err.txt");
    EXPECT_TRUE(contains(err, "app: stdio: the peer is not reading; the oldest waiting messages are dropped"))
        << err.substr(0, 2000);
    EXPECT_TRUE(contains(err, " messages that the peer did not read in time")) << err.substr(0, 2000);
    EXPECT_TRUE(std::filesystem::exists(save.file("d.json"))) << "the script ran to its end";
}

// A flood of social messages, a frame's budget of them (many single ones and one list of
// thousands), all in the first frame: they reach the game in that frame, the list keeps the newest
// few hundred, it is saved once, and the log tells sizes rather than repeating the list.
TEST(AppLayerProcess, AFloodOfSocialMessagesIsKeptToTheNewestAndSavedOnce) {
    hostproc::TempFolder save;
    auto element = [](int i) {
        return R"({"action":"ask","uid":"u)" + std::to_string(i) + R"(","uname":"Friend )" +
               std::to_string(i) + R"(","heart":"1","rid":"r)" + std::to_string(i) + "\"}";
    };
    auto message = [](const std::string& elements) {
        return R"({"to_group":"group_1","calling_method_name":"FbMsgCallBack","calling_method_params":{"list":[)" +
               elements + "]}}\n";
    };
    std::string peer;
    for (int i = 0; i + 1 < int(eng::Bridge::MESSAGES_PER_FRAME); ++i) {
        peer += message(element(i));
    }
    std::string many;
    for (int i = 1000; i < 4000; ++i) {
        many += (many.empty() ? "" : ",") + element(i);
    }
    peer += message(many);
    std::string script = save.write("play.script", "frames 1\ndump " + save.file("d.json") + "\n");
    hostproc::Result run = runWithPeerAhead(save, script, peer);
    ASSERT_EQ(run.exitCode, 0) << run.err.substr(0, 2000);

    rapidjson::Document dump;
    dump.Parse(save.read("d.json").c_str());
    ASSERT_TRUE(dump.IsObject());
    std::string stored = dump["store"]["loadMsg"].GetString();
    EXPECT_EQ(std::count(stored.begin(), stored.end(), ';'), 300);
    EXPECT_EQ(stored.rfind("r3999|u3999|Friend 3999|ask|1;"), stored.size() - 30);
    size_t saves = 0;
    for (size_t at = run.err.find("FaceBookUtil::saveStringMsg"); at != std::string::npos;
         at = run.err.find("FaceBookUtil::saveStringMsg", at + 1)) {
        ++saves;
    }
    EXPECT_EQ(saves, 1u);
    EXPECT_LT(run.err.size(), 2u << 20) << "each message logged once, cut to 4 KB";
}

} // namespace
