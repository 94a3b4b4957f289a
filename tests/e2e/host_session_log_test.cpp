// A window session's log: its file in the state folder, kept under its size by moving the full
// file aside once; what reaches the terminal (warnings; every line with --verbose); no line but
// the game's own when there is no display; a missing sound device said once.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

#include "SessionLog.h"
#include "support/host_process.h"

namespace {

// The first tests use SessionLog inside this process: the fixture installs a log sink that
// collects lines, a SessionLog is created on top of it, and both the file and the collected lines
// are checked. The later ones start the real program with dummy or missing devices and read its
// log file and standard error after it has ended. The fixture's sink must be in place before the
// SessionLog, which hands lines on to the sink it found. lineCount counts newlines, so a last line
// without one is not counted.
size_t lineCount(const std::string& text) {
    return size_t(std::count(text.begin(), text.end(), '\n'));
}

class SessionLogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The sink that was there is kept, so TearDown can put it back. The lambda captures this,
        // so it must not stay installed after the fixture is gone.
        m_previous = eng::setLogSink([this](const std::string& line) { captured.push_back(line); });
    }
    void TearDown() override { eng::setLogSink(std::move(m_previous)); }
    std::string path() const { return folder.file("state/match3/match3.log"); }

    hostproc::TempFolder folder;
    std::vector<std::string> captured;

private:
    eng::LogSink m_previous;
};

TEST_F(SessionLogTest, LinesGoToTheFileAndOnToTheSinkBefore) {
    {
        // The log lives in a block of its own, so the session is over before the file is read.
        host::SessionLog log(path(), false);
        ASSERT_TRUE(log.isWriting());
        eng::log("visibleSize.width:%f", 800.0);
        eng::warn("audio: no sound device; running silent");
    }
    // The whole list is compared: the line that opens the session goes to the file but is not
    // handed on to the sink.
    EXPECT_EQ(captured, (std::vector<std::string>{"visibleSize.width:800.000000",
                                                  "audio: no sound device; running silent"}));
    std::string text = folder.read("state/match3/match3.log");
    EXPECT_EQ(text.rfind("match3 ", 0), 0u) << "a line says when the session started";
    EXPECT_NE(text.find("\nvisibleSize.width:800.000000\naudio: no sound device; running silent\n"),
              std::string::npos);
    // Masked to the permission bits and compared for equality, so any right for group or others on
    // the new folder fails the test.
    EXPECT_EQ(std::filesystem::status(folder.file("state/match3")).permissions() &
                  std::filesystem::perms::all,
              std::filesystem::perms::owner_all);
    // A second session adds to the file.
    { host::SessionLog log(path(), false); }
    // One opening line and two messages from the first session, plus the opening line of the
    // second: 4.
    EXPECT_EQ(lineCount(folder.read("state/match3/match3.log")), 4u);
}

TEST_F(SessionLogTest, AFullFileIsMovedAsideSoTheLogStaysBounded) {
    const size_t limit = 4096;
    // 96 letters, three digits and a newline. A hundred such lines are 10000 bytes, more than two
    // files of 4096 can hold, so the file moved aside is itself replaced along the way.
    const std::string line(96, 'x'); // 100 bytes with its number and newline
    {
        host::SessionLog log(path(), false, limit);
        // Different lines: the same one again and again would be counted, not written.
        for (int i = 0; i < 100; ++i) {
            eng::log("%s%03d", line.c_str(), i);
        }
    }
    // Asserted, because file_size throws for a missing file.
    ASSERT_TRUE(std::filesystem::exists(path() + ".1"));
    EXPECT_LE(std::filesystem::file_size(path()), limit);
    EXPECT_LE(std::filesystem::file_size(path() + ".1"), limit);
    // The file is moved only when the next line no longer fits, so the old one has less than one
    // line's 100 bytes to spare: its size lies between 3997 and 4096.
    EXPECT_GT(std::filesystem::file_size(path() + ".1"), limit - 100);
    // A file already full when a session starts is moved aside first.
    std::ofstream(path(), std::ios::binary | std::ios::trunc) << std::string(limit, 'y');
    {
        // The file holds exactly limit bytes, which already counts as full: it is moved before the
        // opening line is written.
        host::SessionLog log(path(), false, limit);
        eng::log("fresh");
    }
    EXPECT_EQ(folder.read("state/match3/match3.log.1"), std::string(limit, 'y'));
    // The opening line and "fresh"; none of the old content stays in the new file.
    EXPECT_EQ(lineCount(folder.read("state/match3/match3.log")), 2u);
}

TEST_F(SessionLogTest, AnUnwritableLogLeavesTheSessionRunning) {
    // A plain file named state stands where a folder is needed, so state/match3 cannot be made.
    folder.write("state", "a file where the folder should be");
    host::SessionLog log(path(), false);
    EXPECT_FALSE(log.isWriting());
    eng::log("still heard");
    // Losing the file must not cost the sink its lines: they are passed on just as when the log is
    // writing.
    EXPECT_EQ(captured, (std::vector<std::string>{"still heard"}));
}

TEST_F(SessionLogTest, WithoutAFolderForTheLogTheSessionSaysSoOnce) {
    // The complaint goes straight to standard error and not through the sink, so it is captured
    // here and is absent from the collected lines below.
    testing::internal::CaptureStderr();
    {
        host::SessionLog log("", false);
        EXPECT_FALSE(log.isWriting());
        eng::log("still heard");
    }
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "match3: no folder for the log: HOME is not set to a folder (nor XDG_STATE_HOME); the "
                   "session runs without it\n");
    EXPECT_EQ(captured, (std::vector<std::string>{"still heard"}));
}

TEST(SessionLogPath, TheStateFolderComesFromTheEnvironment) {
    struct Case {
        const char* state;
        const char* home;
        const char* path;
    };
    const char* oldState = std::getenv("XDG_STATE_HOME");
    const char* oldHome = std::getenv("HOME");
    // Copied before the loop, because setenv may invalidate what getenv returned. The old pointers
    // are used afterwards only to tell whether the variable was set.
    const std::string savedState = oldState ? oldState : "";
    const std::string savedHome = oldHome ? oldHome : "";
    // An absolute XDG_STATE_HOME wins; a relative one is passed over in favour of .local/state
    // under HOME.
    for (Case c :
         {Case{"/s", "/h", "/s/match3/match3.log"}, Case{"", "/h", "/h/.local/state/match3/match3.log"},
          Case{"relative", "/h", "/h/.local/state/match3/match3.log"}, Case{"", "", ""}}) {
        setenv("XDG_STATE_HOME", c.state, 1);
        setenv("HOME", c.home, 1);
        EXPECT_EQ(host::defaultLogPath(), c.path) << c.state << " " << c.home;
    }
    // Restored for the tests that run later in the same process; a variable that was not set is
    // unset again.
    oldState ? setenv("XDG_STATE_HOME", savedState.c_str(), 1) : unsetenv("XDG_STATE_HOME");
    oldHome ? setenv("HOME", savedHome.c_str(), 1) : unsetenv("HOME");
}

// Runs the window on SDL's dummy video driver with a damaged store until it has dumped its state.
struct WindowRun {
    std::string err;
    std::string log;
};
WindowRun runWindow(const hostproc::TempFolder& folder, bool verbose) {
    // A folder can be used for two runs, so the earlier log is removed; otherwise its lines could
    // satisfy the checks on the second run.
    std::filesystem::remove_all(folder.file("state"));
    std::filesystem::create_directories(folder.file("save"));
    folder.write("save/UserDefault.sqlite", "not a database at all");
    // The dump is the sign that the script is through, so one left by an earlier run would end the
    // wait at once.
    std::filesystem::remove(folder.file("dump.json"));
    folder.write("script.txt", "frames 30\ntap 400 540\nwait 0.5\ndump " + folder.file("dump.json") + "\n");
    std::vector<std::string> args = {"--save-dir", folder.file("save"), "--window", "--script",
                                     folder.file("script.txt")};
    if (verbose) {
        args.push_back("--verbose");
    }
    {
        hostproc::Background window(
            MATCH3_BINARY, args, folder.file("out.txt"), folder.file("err.txt"),
            {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy", "XDG_STATE_HOME=" + folder.file("state")});
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        // Three ways out: the dump appears, the program ends early, or 60 seconds pass. The last
        // two keep a broken run from hanging the tests.
        while (!std::filesystem::exists(folder.file("dump.json")) && window.running() &&
               std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        // Standard error is added to the failure message, since it usually tells why the program
        // did not end with 0.
        EXPECT_EQ(window.stop(), 0) << folder.read("err.txt");
    }
    // Read after the block, when the program has been stopped and the files no longer grow.
    return {folder.read("err.txt"), folder.read("state/match3/match3.log")};
}

TEST(SessionLogWindow, TheTerminalGetsWarningsAndTheFileEverything) {
    hostproc::TempFolder folder;
    // Both runs use the same folder and the same damaged store, and differ only in --verbose.
    WindowRun quiet = runWindow(folder, false);
    EXPECT_NE(quiet.log.find("visibleSize.width:"), std::string::npos) << quiet.log;
    EXPECT_NE(quiet.log.find("hello,1"), std::string::npos) << "world selection opened";
    EXPECT_NE(quiet.log.find("UserDefault: "), std::string::npos);
    // An ordinary line is in the file but must not reach the terminal without --verbose; the
    // warning below must.
    EXPECT_EQ(quiet.err.find("visibleSize.width:"), std::string::npos) << quiet.err;
    EXPECT_NE(quiet.err.find("UserDefault: "), std::string::npos) << "the damaged store is a warning";
    EXPECT_LE(lineCount(quiet.err), 3u) << quiet.err;

    WindowRun verbose = runWindow(folder, true);
    EXPECT_NE(verbose.err.find("visibleSize.width:"), std::string::npos);
    // The first and the last match are at the same place, so the warning does not appear a second
    // time, even though --verbose also prints ordinary lines.
    EXPECT_EQ(verbose.err.find("UserDefault: "), verbose.err.rfind("UserDefault: "))
        << "a warning is printed once";
    EXPECT_NE(verbose.log.find("visibleSize.width:"), std::string::npos);
}

// Checks the lines of a window session without a sound device: the missing device said once, with
// its reason, and nothing of ALSA's after that or twice.
void expectQuietAfterTheMissingDevice(const std::string& text, const char* where) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    auto said = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
        return line.rfind("audio: no sound device (ALSA: ", 0) == 0;
    });
    // Without this line there is nothing to measure "after" against. ASSERT leaves only this
    // helper, not the calling test, and it needs the helper to return void.
    ASSERT_NE(said, lines.end()) << where << ":\n" << text;
    // Counts lines with the "audio: " prefix in general, so a second complaint in other words
    // fails as well.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& line) { return line.rfind("audio: ", 0) == 0; }),
              1)
        << where;
    std::set<std::string> distinct;
    size_t alsa = 0, afterwards = 0;
    for (auto line = lines.begin(); line != lines.end(); ++line) {
        if (line->rfind("alsa: ", 0) == 0) {
            // The set drops repeats while alsa counts them: three lines of which two are equal
            // give 2 against 3, and the last check fails.
            distinct.insert(*line);
            ++alsa;
            // Vector iterators compare by position, so this counts the lines that come after the
            // message about the device. Those before it are allowed, since they belong to the
            // first attempt.
            afterwards += line > said ? 1 : 0;
        }
    }
    EXPECT_EQ(afterwards, 0u) << where << ": lines of the device watcher's probes";
    EXPECT_EQ(alsa, distinct.size()) << where << ": each of ALSA's lines once";
}

TEST(SessionLogWindow, AMissingSoundDeviceIsSaidOnceAndTheLogStaysQuietAfter) {
    // ALSA is asked for a card that no machine has. SDL's device watcher goes on asking ALSA every
    // five seconds; where ALSA finds no card at all, each time fails with the same lines as the
    // first. Seven seconds of frames in the window (it runs at real speed), every line on the
    // terminal too.
    hostproc::TempFolder folder;
    // 420 frames at 60 a second are the seven seconds, long enough to take in one of the
    // five-second probes. The dump after them marks the end.
    folder.write("script.txt", "frames 420\ndump " + folder.file("dump.json") + "\n");
    {
        hostproc::Background window(MATCH3_BINARY,
                                    {"--save-dir", folder.file("save"), "--window", "--script",
                                     folder.file("script.txt"), "--verbose"},
                                    folder.file("out.txt"), folder.file("err.txt"),
                                    {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=alsa", "AUDIODEV=hw:99",
                                     "XDG_STATE_HOME=" + folder.file("state")});
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!std::filesystem::exists(folder.file("dump.json")) && window.running() &&
               std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        EXPECT_EQ(window.stop(), 0) << folder.read("err.txt");
    }
    // With --verbose the terminal gets the ordinary lines too, so the same rules are checked on
    // both texts.
    expectQuietAfterTheMissingDevice(folder.read("state/match3/match3.log"), "the log file");
    expectQuietAfterTheMissingDevice(folder.read("err.txt"), "the terminal");
}

TEST(SessionLogWindow, WithoutADisplayOnlyTheGamesOwnLineShows) {
    hostproc::TempFolder folder;
    // No script and no --headless, so the program tries to open a window and has to give up by
    // itself; run() then returns its exit code.
    auto r = hostproc::run(MATCH3_BINARY, {"--save-dir", folder.file("save")}, "",
                           {"SDL_VIDEODRIVER=", "DISPLAY=", "WAYLAND_DISPLAY=", "XDG_RUNTIME_DIR=",
                            "SDL_AUDIODRIVER=dummy", "XDG_STATE_HOME=" + folder.file("state")});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.err.rfind("match3: no display (", 0), 0u) << r.err;
    // A single line in total, so nothing from SDL or the sound side may appear beside the game's
    // own.
    EXPECT_EQ(lineCount(r.err), 1u) << r.err;
}

} // namespace
