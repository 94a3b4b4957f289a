// Record and replay: a session played through the driver with --record replays, from the file
// alone, to the same board, score, clock, store and outgoing messages.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <filesystem>
#include <functional>

#include "support/host_json.h"
#include "support/host_process.h"

namespace {

using hostjson::compact;
using hostjson::findTag;
using hostjson::parse;

// Title, world 1, level 1, three swaps, the pause page.
const std::string ToThePausePage = "frames 30\n"
                                   "tap 400 540\n"
                                   "wait 1\n"
                                   "tap 236 945\n"
                                   "wait 1\n"
                                   "tap 145 980\n"
                                   "wait 4\n"
                                   "drag 85 213 175 213\n"
                                   "wait 1.5\n"
                                   "drag 265 303 265 393 4\n"
                                   "wait 1.5\n"
                                   "drag 445 483 535 483 12\n"
                                   "wait 2\n"
                                   "key space\n"
                                   "wait 0.5\n";

TEST(DriverReplay, ARecordedSessionReplaysToTheSameState) {
    hostproc::TempFolder folder;
    // Where the pause page's Retry button (tag 42) is.
    std::string script = ToThePausePage + "dump -\n";
    auto probe =
        hostproc::match3({"--save-dir", folder.file("probe"), "--seed", "3", "--script", "-"}, script);
    ASSERT_EQ(probe.exitCode, 0) << probe.err;
    rapidjson::Document paused = parse(probe.out);
    ASSERT_TRUE(paused["game"]["paused"].GetBool());
    const rapidjson::Value* retry = findTag(paused["nodes"], 42);
    ASSERT_NE(retry, nullptr);
    std::string tapRetry = "tap " + std::to_string((*retry)["worldCenter"][0].GetDouble()) + " " +
                           std::to_string((*retry)["worldCenter"][1].GetDouble()) + "\n";

    // The session, recorded; no --seed: the recording picks one from the clock and writes it down.
    // Some boards are won by the three swaps before the pause page; such a session never reaches
    // Retry, so it is played again with the next seed the clock gives.
    folder.write("session.txt", ToThePausePage + "dump " + folder.file("pause.json") + "\n" + tapRetry +
                                    "wait 2\ndrag 85 213 175 213\nwait 1\ndump " + folder.file("played.json") + "\n");
    bool reachedThePausePage = false;
    for (int attempt = 0; attempt < 10 && !reachedThePausePage; ++attempt) {
        std::filesystem::remove_all(folder.file("save1"));
        auto played = hostproc::match3({"--save-dir", folder.file("save1"), "--record", folder.file("rec.txt"),
                                        "--script", folder.file("session.txt")});
        ASSERT_EQ(played.exitCode, 0) << played.err;
        rapidjson::Document pause = parse(folder.read("pause.json"));
        reachedThePausePage = pause["game"].IsObject() && pause["game"]["paused"].GetBool();
    }
    ASSERT_TRUE(reachedThePausePage) << "ten boards in a row were won before the pause page";

    // The replay knows nothing but the file: another save folder, no options.
    std::string recording = folder.read("rec.txt");
    ASSERT_NE(recording.find("\nseed "), std::string::npos) << recording;
    ASSERT_NE(recording.find("\ndown 400 540\n"), std::string::npos) << recording;
    folder.write("replay.txt", recording + "dump " + folder.file("replayed.json") + "\n");
    auto replayed =
        hostproc::match3({"--save-dir", folder.file("save2"), "--script", folder.file("replay.txt")});
    ASSERT_EQ(replayed.exitCode, 0) << replayed.err;

    rapidjson::Document a = parse(folder.read("played.json"));
    rapidjson::Document b = parse(folder.read("replayed.json"));
    ASSERT_TRUE(a["game"].IsObject());
    EXPECT_FALSE(a["game"]["paused"].GetBool()); // Retry built a fresh play screen
    // The desktop app layer keeps its leaderboard in the store when the seed the recording picked
    // wins the level; a replay has no app layer of its own, so that one key is the app layer's,
    // not the game's.
    for (rapidjson::Document* dump : {&a, &b}) {
        (*dump)["store"].RemoveMember("leaderboard");
    }
    for (const char* member : {"frame", "time", "scene", "store", "bridge_out", "game", "nodes"}) {
        EXPECT_EQ(compact(a[member]), compact(b[member])) << member;
    }
    EXPECT_EQ(compact(a["game"]["board"]), compact(b["game"]["board"]));
    EXPECT_EQ(a["game"]["score"].GetInt(), b["game"]["score"].GetInt());
    EXPECT_EQ(a["game"]["timeLeft"].GetInt(), b["game"]["timeLeft"].GetInt());
}

} // namespace
