// A recording received from someone else is data: --replay (in a window, or headless at full
// speed) takes only the lines a recording holds and plays on a store of its own, so a file that
// looks like a recording cannot write the player's files or touch their progress. Recordings
// are bounded (they stop at their size limit and the game goes on), one that cannot start leaves
// no file, and a script larger than a script may be is refused before anything runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "Recorder.h"
#include "RunPlan.h"
#include "support/host_json.h"
#include "support/host_process.h"

namespace {

size_t lineCount(const std::string& text) {
    return size_t(std::count(text.begin(), text.end(), '\n'));
}

class ReplayAsData : public ::testing::Test {
protected:
    void SetUp() override {
        // A real recording of a short session: the title, its play button, world selection.
        hostproc::Result recorded = hostproc::match3(
            {"--save-dir", folder.file("recorder"), "--record", folder.file("rec.txt"), "--script", "-"},
            "frames 20\ntap 400 540\nwait 1\n");
        ASSERT_EQ(recorded.exitCode, 0) << recorded.err;
        recording = folder.read("rec.txt");
        // The player's own progress, in their default save folder.
        ASSERT_EQ(asThePlayer({"store", "set", "score1-1", "int", "3"}).exitCode, 0);
    }
    // The program as the player runs it: their save folder is the default one.
    hostproc::Result asThePlayer(const std::vector<std::string>& args) {
        return hostproc::run(MATCH3_BINARY, args, "",
                             {"SDL_AUDIODRIVER=dummy", "XDG_DATA_HOME=" + folder.file("home-data"),
                              "XDG_STATE_HOME=" + folder.file("home-state"), "DISPLAY=", "WAYLAND_DISPLAY="});
    }
    std::string playersStore() { return asThePlayer({"store", "list"}).out; }

    hostproc::TempFolder folder;
    std::string recording;
};

TEST_F(ReplayAsData, AFileThatActsIsRefusedBeforeItRunsAndAReplayNeverTouchesThePlayersStore) {
    const std::string notes = folder.write("notes.txt", "the player's own notes\n");
    const std::string acting = folder.write("bug.txt", recording + "store reset\ndump " + notes + "\n");
    const std::string refusal = "recording:" + std::to_string(lineCount(recording) + 2) +
                                ": dump: not a line a recording holds; a replay takes only a recording's "
                                "head, input, frames and app-layer messages\n";
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--headless", "--replay", acting}, {"--replay", acting}}) {
        hostproc::Result run = asThePlayer(args);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.err, refusal);
    }
    EXPECT_EQ(folder.read("notes.txt"), "the player's own notes\n");
    EXPECT_NE(playersStore().find("score1-1\tint\t3"), std::string::npos);

    // A store line is a recording's: it plays on the replay's own store, which a script after the
    // recording can look at, and which goes with the replay.
    folder.write("bug.txt", recording + "store reset\n");
    hostproc::Result replayed =
        asThePlayer({"--replay", acting, "--script", folder.write("end.txt", "frames 1\ndump -\n")});
    ASSERT_EQ(replayed.exitCode, 0) << replayed.err;
    rapidjson::Document dump = hostjson::parse(replayed.out);
    ASSERT_TRUE(dump.IsObject()) << replayed.out.substr(0, 300);
    EXPECT_FALSE(dump["store"].HasMember("score1-1")) << hostjson::compact(dump["store"]);
    EXPECT_STREQ(dump["scene"].GetString(), "BigScene");
    EXPECT_NE(playersStore().find("score1-1\tint\t3"), std::string::npos);
    EXPECT_EQ(asThePlayer({"--headless", "--replay", acting}).exitCode, 0);
    EXPECT_NE(playersStore().find("score1-1\tint\t3"), std::string::npos);
}

TEST_F(ReplayAsData, OnlyTheLinesARecordingHoldsAreTaken) {
    struct Case {
        const char* line;
        const char* name;
    };
    const Case refused[] = {
        {"screenshot /tmp/x.png", "screenshot"},
        {"dump -", "dump"},
        {"tap 400 540", "tap"},
        {"drag 1 2 3 4", "drag"},
        {"wait 1", "wait"},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.line);
        hostproc::Result run =
            asThePlayer({"--headless", "--replay", folder.write("bug.txt", recording + c.line + "\n")});
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.err.rfind("recording:" + std::to_string(lineCount(recording) + 1) + ": " + c.name +
                                    ": not a line a recording holds",
                                0),
                  0u)
            << run.err;
    }
    // The head may only ask for the app layer that answers nothing.
    for (const char* layer : {"desktop", "stdio"}) {
        std::string head = recording;
        head.replace(head.find("app-layer none"), 14, std::string("app-layer ") + layer);
        hostproc::Result run = asThePlayer({"--headless", "--replay", folder.write("bug.txt", head)});
        EXPECT_EQ(run.exitCode, 2) << layer;
        EXPECT_NE(run.err.find(": app-layer: not a line a recording holds"), std::string::npos) << run.err;
    }
    // What the recorder wrote replays as it is, and --replay takes no save folder of the player's.
    EXPECT_EQ(asThePlayer({"--headless", "--replay", folder.file("rec.txt")}).exitCode, 0);
    hostproc::Result withFolder =
        asThePlayer({"--save-dir", folder.file("mine"), "--replay", folder.file("rec.txt")});
    EXPECT_EQ(withFolder.exitCode, 2);
    EXPECT_EQ(withFolder.err, "match3: --replay plays on a store of its own (the recording's); it cannot be "
                              "combined with --save-dir\n");
}

// A peer that sends messages of almost a megabyte fills a recording in seconds: it stops at its
// limit with one log line, the game goes on, and what it holds replays.
TEST(Recording, StopsAtItsSizeLimitWithOneLineAndTheGameGoesOn) {
    hostproc::TempFolder folder;
    std::string peer;
    const std::string pad(900 << 10, 'p');
    while (peer.size() < host::Recorder::MAX_BYTES + (4 << 20)) {
        peer += R"({"to_group":"nobody","calling_method_name":"x","pad":")" + pad + "\"}\n";
    }
    const std::string command = "exec '" + std::string(MATCH3_BINARY) +
                                "' --headless --app-layer stdio --save-dir '" + folder.file("save") +
                                "' --record '" + folder.file("rec.txt") + "' --script '" +
                                folder.write("s.txt", "frames 5\nwait 3\ntap 400 540\nwait 1\ndump -\n") +
                                "' < '" + folder.write("peer.txt", peer) + "'";
    hostproc::Result run = hostproc::run("/bin/sh", {"-c", command}, "", {"SDL_AUDIODRIVER=dummy"});
    ASSERT_EQ(run.exitCode, 0) << run.err.substr(0, 2000);
    // The stdio app layer's messages come first on standard output, the dump last.
    const std::string last = run.out.substr(run.out.rfind('\n', run.out.size() - 2) + 1);
    rapidjson::Document dump = hostjson::parse(last);
    ASSERT_TRUE(dump.IsObject());
    EXPECT_STREQ(dump["scene"].GetString(), "BigScene") << "the game went on";
    const std::string line = "record: the recording " + folder.file("rec.txt") + " reached 60 MiB";
    size_t said = 0;
    for (size_t at = run.err.find(line); at != std::string::npos; at = run.err.find(line, at + 1)) {
        ++said;
    }
    EXPECT_EQ(said, 1u) << run.err.substr(0, 2000);
    EXPECT_LE(std::filesystem::file_size(folder.file("rec.txt")), host::Recorder::MAX_BYTES);
    EXPECT_GT(std::filesystem::file_size(folder.file("rec.txt")), host::Recorder::MAX_BYTES - (1 << 20));
    std::filesystem::remove(folder.file("peer.txt"));
    EXPECT_EQ(hostproc::match3({"--headless", "--replay", folder.file("rec.txt")}).exitCode, 0);
}

TEST(Recording, ThatCannotStartLeavesNoFileBehind) {
    hostproc::TempFolder folder;
    // No file may grow past 0 bytes (SIGXFSZ ignored, so writes fail with EFBIG).
    const std::string command = "trap '' XFSZ; ulimit -f 0; exec '" + std::string(MATCH3_BINARY) +
                                "' --headless --save-dir '" + folder.file("save") + "' --record '" +
                                folder.file("rec.txt") + "' --script '" + folder.file("s.txt") + "'";
    folder.write("s.txt", "frames 1\n");
    hostproc::Result run = hostproc::run("/bin/sh", {"-c", command}, "", {"SDL_AUDIODRIVER=dummy"});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find("cannot write the recording " + folder.file("rec.txt") + ": File too large"),
              std::string::npos)
        << run.err;
    EXPECT_FALSE(std::filesystem::exists(folder.file("rec.txt")));
}

TEST(Scripts, LargerThanAScriptMayBeAreRefusedBeforeAnythingRuns) {
    hostproc::TempFolder folder;
    const std::string huge = folder.file("huge.txt");
    {
        std::ofstream out(huge, std::ios::binary);
        const std::string block(1 << 20, '\n');
        for (size_t i = 0; i <= host::MAX_SCRIPT_BYTES >> 20; ++i) {
            out << block;
        }
    }
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--save-dir", folder.file("save"), "--script", huge},
          {"--headless", "--replay", huge}}) {
        hostproc::Result run = hostproc::match3(args);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_NE(run.err.find("more than the 64 MiB a"), std::string::npos) << run.err;
        EXPECT_EQ(lineCount(run.err), 1u) << run.err;
    }
}

} // namespace
