// The real program with its save folder removed or replaced in the middle of a level: the win
// that follows is on disk at the next start, with everything saved before, and the log says once
// what happened; the folder made again is locked again against a second game; where no store can
// be made again, the game says that progress is not saved.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <rapidjson/document.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/host_process.h"
#include "support/store_files.h"

namespace fs = std::filesystem;

namespace {

// Title, Play, world 1, level 1, its goal tip closed; then the held dump; then a won level; then
// a dump the game waits in, still running after the win.
constexpr const char* SCRIPT =
    "store set musicbgopen bool false\n"
    "frames 5\ntap 400 540\nwait 0.3\ntap 236 945\nwait 0.3\ntap 145 980\nwait 0.6\n"
    "tap 400 100\nwait 1\n"
    "dump -\n"
    "set-board 34123412 12341234 34123412 12341234 34155652 12366564 34123412 12341234 "
    "34123412 12341234\n"
    "frames 2\ndrag 535 573 535 663\nwait 4\ndump -\ndump -\n";
// The pipe the game's standard output goes into holds one page; a dump of the play screen is
// several times that, so the game cannot get past its first dump before the test reads it.
constexpr int PIPE_BYTES = 4096;

// Runs the game on script in dir; once the first byte of its first dump has come, act() runs
// while the game waits inside that dump; once the second dump has come whole, afterWin() runs
// while the game waits inside the third; then the run goes on to its end.
hostproc::Result runHeldAtFirstDump(const hostproc::TempFolder& work, const std::string& dir,
                                    const std::function<void()>& act, const std::function<void()>& afterWin) {
    hostproc::Result result;
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) {
        ADD_FAILURE() << "no pipe";
        return result;
    }
    EXPECT_EQ(fcntl(out[1], F_SETPIPE_SZ, PIPE_BYTES), PIPE_BYTES);
    const std::string errPath = work.file("stderr.txt");
    int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = fork();
    if (pid == 0) {
        close(in[1]);
        close(out[0]);
        hostproc::execChild(
            MATCH3_BINARY,
            {"--headless", "--save-dir", dir, "--seed", "7", "--app-layer", "none", "--script", "-"},
            {"SDL_AUDIODRIVER=dummy"}, in[0], out[1], err);
    }
    close(in[0]);
    close(out[1]);
    close(err);
    const std::string script = SCRIPT;
    EXPECT_EQ(write(in[1], script.data(), script.size()), ssize_t(script.size()));
    close(in[1]);
    char buffer[65536];
    bool held = read(out[0], buffer, 1) == 1;
    EXPECT_TRUE(held) << "the game wrote no dump";
    if (held) {
        result.out.assign(buffer, 1);
        act();
    }
    bool afterWinRan = false;
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) {
        result.out.append(buffer, size_t(n));
        size_t first = result.out.find('\n');
        if (!afterWinRan && first != std::string::npos &&
            result.out.find('\n', first + 1) != std::string::npos) {
            afterWinRan = true;
            afterWin();
        }
    }
    EXPECT_TRUE(afterWinRan) << "the game wrote no second dump";
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result.err = work.read("stderr.txt");
    return result;
}

size_t count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++n;
    }
    return n;
}

TEST(SaveFolder, RemovedOrReplacedWhileTheGameRunsTheWinIsSavedAndSaidOnce) {
    enum class Then { Removed, EmptyFolder, AnotherStore, AFile };
    struct Case {
        const char* name;
        Then then;
        const char* logged;
    };
    const Case cases[] = {
        {"removed", Then::Removed, "was removed while the game ran; it is made again with the "},
        {"replaced by an empty folder", Then::EmptyFolder,
         "was removed while the game ran; it is made again"},
        {"replaced by a folder with another store", Then::AnotherStore,
         "was replaced while the game ran; the file found there is kept as "},
        {"replaced by a file", Then::AFile, "UserDefault: cannot save to "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hostproc::TempFolder work;
        const std::string dir = work.file("saves");
        const std::string other = work.file("other.sqlite");
        storefiles::runSql(other, std::string(storefiles::GAME_SCHEMA) +
                                      "; INSERT INTO kv VALUES('score3-1', 'int', '2')");
        const std::string otherBytes = work.read("other.sqlite");

        hostproc::Result run = runHeldAtFirstDump(
            work, dir,
            [&] {
                fs::remove_all(dir);
                if (c.then == Then::EmptyFolder || c.then == Then::AnotherStore) {
                    fs::create_directories(dir);
                }
                if (c.then == Then::AnotherStore) {
                    fs::copy_file(other, dir + "/UserDefault.sqlite");
                }
                if (c.then == Then::AFile) {
                    work.write("saves", "not a folder");
                }
            },
            [&] {
                // A second game would take this lock and play on the same saves.
                int fd = open((dir + "/match3.lock").c_str(), O_RDONLY);
                if (c.then == Then::AFile) {
                    EXPECT_LT(fd, 0);
                    return;
                }
                ASSERT_GE(fd, 0) << "no lock file in the folder made again";
                EXPECT_NE(flock(fd, LOCK_EX | LOCK_NB), 0) << "the folder made again is not locked";
                close(fd);
            });
        ASSERT_EQ(run.exitCode, 0) << run.err;
        size_t firstDumpEnd = run.out.find('\n');
        ASSERT_NE(firstDumpEnd, std::string::npos);
        ASSERT_GT(firstDumpEnd, size_t(4 * PIPE_BYTES)) << "a dump this small does not hold the game";
        rapidjson::Document last;
        size_t winDumpEnd = run.out.find('\n', firstDumpEnd + 1);
        ASSERT_NE(winDumpEnd, std::string::npos);
        last.Parse(run.out.c_str() + firstDumpEnd + 1, winDumpEnd - firstDumpEnd - 1);
        ASSERT_TRUE(last.IsObject()) << run.out.substr(firstDumpEnd + 1, 200);
        ASSERT_TRUE(last["game"]["levelWon"].GetBool());
        // Said once, however many keys the win wrote.
        EXPECT_EQ(count(run.err, c.logged), 1u) << run.err;

        if (c.then == Then::AFile) {
            EXPECT_NE(run.err.find("(" + dir + " is no longer a folder); progress is kept for this session"),
                      std::string::npos)
                << run.err;
            EXPECT_EQ(work.read("saves"), "not a folder");
            continue;
        }
        hostproc::Result list = hostproc::match3({"--save-dir", dir, "store", "list"});
        EXPECT_EQ(list.exitCode, 0) << list.err;
        // The win, and what was saved before the folder went.
        for (const char* row : {"score1-1\tint\t3\n", "musicbgopen\tbool\tfalse\n", "nowbigLevel\tint\t1\n",
                                "nowsmallLevel\tint\t1\n", "bestscore1-1\tint\t"}) {
            EXPECT_NE(list.out.find(row), std::string::npos) << row << " in\n" << list.out;
        }
        EXPECT_EQ(list.out.find("score3-1"), std::string::npos) << list.out;
        if (c.then == Then::AnotherStore) {
            std::string kept;
            for (const auto& entry : fs::directory_iterator(dir)) {
                std::string name = entry.path().filename().string();
                bool companion =
                    name.find("-wal") != std::string::npos || name.find("-shm") != std::string::npos;
                if (name.find(".replaced-") != std::string::npos && !companion) {
                    kept = name;
                }
            }
            ASSERT_FALSE(kept.empty());
            EXPECT_EQ(work.read("saves/" + kept), otherBytes);
        }
    }
}

} // namespace
