// The save store against a process that dies at any moment: a child sets keys as fast as it can
// and is killed with SIGKILL at random points of its work, 200 times over the same file. Each time
// the file must pass SQLite's integrity check, open without being set aside, and hold every set
// that had returned before the kill.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <random>
#include <string>

#include <sqlite3.h>

#include "engine/platform/UserDefault.h"
#include "support/platform_support.h"

using eng::UserDefault;

namespace {

constexpr int kKills = 200;
constexpr int kMostSetsBeforeKill = 40;
constexpr long kSetsPerRun = 1'000'000; // numbers of one run's sets never repeat in another
constexpr int kKeysPerKind = 12;

// Set number n: even numbers set an integer, odd ones a text whose length varies so that
// records move between pages.
struct Set {
    std::string key;
    std::string value;
    bool isText;
};

Set setNumber(long n) {
    bool text = n % 2 == 1;
    std::string key = (text ? "msg" : "score") + std::to_string((n / 2) % kKeysPerKind);
    std::string value = std::to_string(n);
    if (text) {
        value += std::string(size_t(n % 2500), char('a' + n % 26));
    }
    return {key, value, text};
}

// The child: sets keys until killed, reporting the number of each set once it has returned.
[[noreturn]] void setKeysUntilKilled(const std::string& path, long first, int reportFd) {
    UserDefault* store = UserDefault::getInstance();
    store->open(path);
    for (long n = first; n < first + kSetsPerRun; ++n) {
        Set set = setNumber(n);
        if (set.isText) {
            store->setStringForKey(set.key.c_str(), set.value);
        } else {
            store->setIntegerForKey(set.key.c_str(), int(n));
        }
        if (write(reportFd, &n, sizeof n) != sizeof n) {
            _exit(3);
        }
    }
    _exit(0);
}

std::string integrityCheck(const std::string& path) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        std::string error = db ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close(db);
        return error;
    }
    std::string result;
    sqlite3_stmt* check = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr) == SQLITE_OK) {
        while (sqlite3_step(check) == SQLITE_ROW) {
            result += reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
        }
    } else {
        result = sqlite3_errmsg(db);
    }
    sqlite3_finalize(check);
    sqlite3_close(db);
    return result;
}

struct ChildRun {
    long lastReported = -1; // the last set known to have returned; -1 for none
    int status = 0;
};

// Starts a child at set number first, kills it once it has reported setsBeforeKill sets (at once
// for 0, which may land while it opens the store), and collects every report it made.
ChildRun killAfter(const std::string& path, long first, int setsBeforeKill) {
    ChildRun run;
    int fds[2];
    if (pipe(fds) != 0) {
        ADD_FAILURE() << "no pipe";
        return run;
    }
    pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        setKeysUntilKilled(path, first, fds[1]);
    }
    close(fds[1]);
    if (child < 0) {
        close(fds[0]);
        ADD_FAILURE() << "no fork";
        return run;
    }
    long n = 0;
    int reported = 0;
    while (reported < setsBeforeKill && read(fds[0], &n, sizeof n) == sizeof n) {
        run.lastReported = n;
        ++reported;
    }
    kill(child, SIGKILL);
    // Reports written before the kill are still in the pipe.
    while (read(fds[0], &n, sizeof n) == sizeof n) {
        run.lastReported = n;
    }
    close(fds[0]);
    waitpid(child, &run.status, 0);
    return run;
}

TEST(StoreKill, EverySetThatReturnedSurvivesTwoHundredKills) {
    platform_test::TempFolder folder;
    const std::string path = folder.path() + "UserDefault.sqlite";
    std::mt19937 random(20240607);
    std::map<std::string, std::string> expected; // what the store must hold after each kill
    int setsSeen = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        const long first = long(kill) * kSetsPerRun;
        const int setsBeforeKill = int(random() % (kMostSetsBeforeKill + 1));
        UserDefault::destroyInstance(); // no open connection may cross the fork
        ChildRun run = killAfter(path, first, setsBeforeKill);
        ASSERT_TRUE(WIFSIGNALED(run.status) && WTERMSIG(run.status) == SIGKILL)
            << "the child ended by itself with status " << run.status;

        for (long n = first; n <= run.lastReported; ++n) {
            Set set = setNumber(n);
            expected[set.key] = set.value;
            ++setsSeen;
        }
        // The set after the last report may or may not have been committed when the kill came.
        const Set inFlight = setNumber(run.lastReported < first ? first : run.lastReported + 1);

        if (!std::filesystem::exists(path)) {
            ASSERT_EQ(run.lastReported, -1) << "sets returned but the store file is gone";
            continue;
        }
        ASSERT_EQ(integrityCheck(path), "ok");
        platform_test::LogCapture log;
        ASSERT_TRUE(UserDefault::getInstance()->open(path));
        ASSERT_TRUE(log.lines().empty()) << platform_test::joined(log);

        std::map<std::string, std::string> stored;
        for (const UserDefault::Entry& entry : UserDefault::getInstance()->entries()) {
            stored[entry.key] = entry.value;
        }
        if (stored.count(inFlight.key) && stored[inFlight.key] == inFlight.value) {
            expected[inFlight.key] = inFlight.value;
        }
        ASSERT_EQ(stored, expected);
    }
    UserDefault::destroyInstance();
    // The kills fell among sets, not only before the first one.
    EXPECT_GT(setsSeen, kKills * kMostSetsBeforeKill / 4);
    RecordProperty("setsThatReturned", setsSeen);
}

} // namespace
