// The window program on SDL's dummy video driver (no screen needed): a recorded session
// replayed in the window, at real speed on fixed 1/60 s steps, ends in the same state as the same
// recording replayed headless.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "support/host_json.h"
#include "support/host_process.h"

namespace {

using hostjson::compact;
using hostjson::parse;

TEST(HostWindow, AReplayInTheWindowEndsWhereTheHeadlessReplayEnds) {
    hostproc::TempFolder folder;
    // A short session: the title, its play button, world selection, world 1.
    auto recorded = hostproc::match3(
        {"--save-dir", folder.file("save0"), "--record", folder.file("rec.txt"), "--script", "-"},
        "frames 20\ntap 400 540\nwait 1\ntap 236 945\nwait 0.5\n");
    ASSERT_EQ(recorded.exitCode, 0) << recorded.err;
    auto headless = hostproc::match3({"--replay", folder.file("rec.txt"), "--script",
                                      folder.write("headless.txt", "dump " + folder.file("headless.json"))});
    ASSERT_EQ(headless.exitCode, 0) << headless.err;

    {
        // The recording replayed as data, then a script of our own that dumps where it ended.
        hostproc::Background window(
            MATCH3_BINARY,
            {"--replay", folder.file("rec.txt"), "--window", "--script",
             folder.write("window.txt", "dump " + folder.file("window.json"))},
            folder.file("window.out"), folder.file("window.err"),
            {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy", "XDG_STATE_HOME=" + folder.file("state")});
        // The window plays in real time: the session is under three seconds long. (Dumps appear
        // whole: they are written aside and renamed.)
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!std::filesystem::exists(folder.file("window.json")) && window.running() &&
               std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        EXPECT_EQ(window.stop(), 0) << folder.read("window.err");
    }
    ASSERT_TRUE(std::filesystem::exists(folder.file("window.json"))) << folder.read("window.err");
    rapidjson::Document a = parse(folder.read("headless.json"));
    rapidjson::Document b = parse(folder.read("window.json"));
    for (const char* member : {"frame", "time", "scene", "store", "bridge_out", "game", "nodes"}) {
        EXPECT_EQ(compact(a[member]), compact(b[member])) << member;
    }
    EXPECT_STREQ(b["scene"].GetString(), "SmallScene");
}

} // namespace
