/*
 * Exercises a key-value store kept in a SQLite file: typed sets and gets, commit notices, recovery
 * from damaged or foreign files, writes that fail, and opening for reading. The store is reached
 * through one process-wide instance, so the fixture destroys it after each test. To see what
 * reached the disk rather than the session, tests destroy the instance and open the same path
 * again. Recovery is judged by the captured log line, the files left in the folder and the rows
 * the fresh store holds. Where an orderly close must not help, a forked child makes the changes
 * and kills itself.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <regex>

#include <sqlite3.h>

#include "engine/platform/FileUtils.h"
#include "engine/platform/StorePages.h"
#include "engine/platform/UserDefault.h"
#include "support/platform_support.h"
#include "support/store_files.h"

using eng::UserDefault;
using platform_test::anyLineContains;
using platform_test::joined;
using platform_test::LogCapture;
using platform_test::readFile;
using platform_test::TempFolder;
using platform_test::writeFile;
using storefiles::runSql;
using storefiles::WriteLock;

namespace {

// TearDown runs before m_dir is destructed, so the store is closed while its folder still belongs
// to the test. store() asks for the instance on each call and keeps no pointer, which is why tests
// may go on using it right after destroyInstance().
class UserDefaultTest : public ::testing::Test {
protected:
    void TearDown() override { UserDefault::destroyInstance(); }
    UserDefault* store() { return UserDefault::getInstance(); }
    // The name is appended without a separator, so the folder's path has to end in one for the
    // file to lie inside it.
    std::string path() const { return m_dir.path() + "save.sqlite"; }
    TempFolder m_dir;
};

TEST_F(UserDefaultTest, EachTypeRoundTripsAndSurvivesReopening) {
    ASSERT_TRUE(store()->open(path()));
    store()->setIntegerForKey("nowbigLevel", 3);
    // The smallest 32-bit int, written as a subtraction because 2147483648 does not fit an int
    // before the minus is applied.
    store()->setIntegerForKey("negative", -2147483647 - 1);
    store()->setBoolForKey("musicbgopen", false);
    store()->setBoolForKey("musicEffOpen", true);
    store()->setStringForKey("loadMsg", "a|b|c|d|e;\nzwei;");
    store()->setStringForKey("empty", "");

    // The first pass reads from the session that made the changes. Its end destroys the instance
    // and opens the file again, so the second pass sees only what was stored. Each default passed
    // differs from the expected value, so a lost key cannot pass for a match.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "same session" : "after reopening");
        EXPECT_EQ(store()->getIntegerForKey("nowbigLevel", -1), 3);
        EXPECT_EQ(store()->getIntegerForKey("negative", 0), -2147483647 - 1);
        EXPECT_FALSE(store()->getBoolForKey("musicbgopen", true));
        EXPECT_TRUE(store()->getBoolForKey("musicEffOpen", false));
        EXPECT_EQ(store()->getStringForKey("loadMsg", "x"), "a|b|c|d|e;\nzwei;");
        EXPECT_EQ(store()->getStringForKey("empty", "x"), "");
        UserDefault::destroyInstance();
        ASSERT_TRUE(store()->open(path()));
    }
}

// What another connection reads for key: the listener is told only once the change is on disk.
std::string committedValue(const std::string& path, const char* key) {
    sqlite3* db = nullptr;
    std::string value = "(absent)";
    // A separate connection sees committed data only, so a listener called too early would record
    // the old value here. If no row matches the key, the "(absent)" set above stands.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* select = nullptr;
        sqlite3_prepare_v2(db, "SELECT value FROM kv WHERE key = ?1", -1, &select, nullptr);
        sqlite3_bind_text(select, 1, key, -1, SQLITE_STATIC);
        if (sqlite3_step(select) == SQLITE_ROW) {
            value = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
        }
        sqlite3_finalize(select);
    }
    // Called even when opening failed, since SQLite usually hands back a handle then too, and
    // closing a null one does nothing.
    sqlite3_close(db);
    return value;
}

TEST_F(UserDefaultTest, TheCommitListenerHearsOfEveryCommittedChangeOnly) {
    ASSERT_TRUE(store()->open(path()));
    std::vector<std::string> seen;
    // The lambda refers to the local vector, so it has to be taken out again before the test ends,
    // as is done below.
    UserDefault::setCommitListener([&] { seen.push_back(committedValue(path(), "star")); });
    store()->setIntegerForKey("star", 3);
    store()->setStringForKey("star", "three");
    store()->setBoolForKey(nullptr, true); // refused: nothing committed
    // The key now holds "three", which is no number, so the default of 0 comes back.
    EXPECT_EQ(store()->getIntegerForKey("star", 0), 0) << "reads commit nothing";
    store()->removeKey("star");
    store()->setBoolForKey("other", true);
    store()->reset();
    UserDefault::setCommitListener(nullptr);
    store()->setIntegerForKey("star", 1);
    // Five notices: the two sets of star, its removal, the set of another key while star is
    // absent, and the reset. The null key, the read and the set made after the listener was
    // cleared add none.
    EXPECT_EQ(seen, (std::vector<std::string>{"3", "three", "(absent)", "(absent)", "(absent)"}));
}

TEST_F(UserDefaultTest, AbsentKeysReadAsTheirDefaults) {
    ASSERT_TRUE(store()->open(path()));
    EXPECT_EQ(store()->getIntegerForKey("score1-1", -1), -1);
    EXPECT_EQ(store()->getIntegerForKey("score1-1"), 0);
    EXPECT_TRUE(store()->getBoolForKey("musicbgopen", true));
    EXPECT_FALSE(store()->getBoolForKey("FaceBookEverLogin"));
    EXPECT_EQ(store()->getStringForKey("loadMsg", "none"), "none");
    EXPECT_EQ(store()->getStringForKey("loadMsg"), "");
    EXPECT_TRUE(store()->entries().empty());
}

TEST_F(UserDefaultTest, EntriesListTypesAndTextSortedByKey) {
    ASSERT_TRUE(store()->open(path()));
    store()->setStringForKey("zeta", "last");
    store()->setBoolForKey("beta", true);
    store()->setIntegerForKey("alpha", 42);
    store()->setIntegerForKey("beta", 7); // a set replaces the type as well
    auto entries = store()->entries();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].key, "alpha");
    EXPECT_EQ(entries[0].type, "int");
    EXPECT_EQ(entries[0].value, "42");
    EXPECT_EQ(entries[1].key, "beta");
    EXPECT_EQ(entries[1].type, "int");
    EXPECT_EQ(entries[1].value, "7");
    EXPECT_EQ(entries[2].type, "string");

    store()->removeKey("alpha");
    EXPECT_EQ(store()->getIntegerForKey("alpha", -5), -5);
    store()->reset();
    EXPECT_TRUE(store()->entries().empty());
}

TEST_F(UserDefaultTest, ValuesOfAnotherTypeConvertWhenTheirTextAllows) {
    ASSERT_TRUE(store()->open(path()));
    store()->setBoolForKey("flag", true);
    store()->setStringForKey("number", "12");
    store()->setStringForKey("words", "twelve");
    store()->setStringForKey("huge", "99999999999");
    // The true flag reads as 1 and the text "12" as 12, or as true when asked for a bool. "twelve"
    // is no number and 99999999999 is beyond a 32-bit int, so both give the caller's default of -1
    // instead of a partial or wrapped value.
    EXPECT_EQ(store()->getIntegerForKey("flag", 0), 1);
    EXPECT_EQ(store()->getIntegerForKey("number", 0), 12);
    EXPECT_TRUE(store()->getBoolForKey("number", false));
    EXPECT_EQ(store()->getIntegerForKey("words", -1), -1);
    EXPECT_EQ(store()->getIntegerForKey("huge", -1), -1);
    EXPECT_TRUE(store()->getBoolForKey("words", true));
}

TEST_F(UserDefaultTest, KeysAreDataNeverSql) {
    ASSERT_TRUE(store()->open(path()));
    // Pasted into a statement, this key would end the value list and drop the table. Reading both
    // keys back and counting two entries shows that it was stored as plain text.
    const char* nasty = "x'); DROP TABLE kv; --";
    store()->setStringForKey(nasty, "still here");
    store()->setIntegerForKey("other", 1);
    EXPECT_EQ(store()->getStringForKey(nasty, ""), "still here");
    EXPECT_EQ(store()->getIntegerForKey("other", 0), 1);
    EXPECT_EQ(store()->entries().size(), 2u);
}

TEST_F(UserDefaultTest, OpensTheDefaultFileInTheWritableFolderOnFirstUse) {
    eng::FileUtils* files = eng::FileUtils::getInstance();
    std::string previous = files->getWritablePath();
    // The folder has to be set before the store is first used, because the set below opens the
    // file without a call to open(). FileUtils is shared as well, so its path is put back at once;
    // getPath() still names the temporary folder, as the file was chosen at that first use.
    files->setWritablePath(m_dir.path());
    store()->setIntegerForKey("nowsmallLevel", 4);
    files->setWritablePath(previous);
    EXPECT_EQ(store()->getPath(), m_dir.path() + "UserDefault.sqlite");
    EXPECT_TRUE(std::filesystem::exists(m_dir.path() + "UserDefault.sqlite"));
}

TEST_F(UserDefaultTest, ASetThatReturnedSurvivesTheProcessBeingKilled) {
    // The parent has no store open at the fork, since a SQLite connection must not be carried into
    // a child process. It opens the file only after waitpid says the child is gone.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        UserDefault* own = UserDefault::getInstance();
        own->open(path());
        own->setIntegerForKey("score2-7", 3);
        own->setStringForKey("loadMsg", "kept");
        ::kill(::getpid(), SIGKILL);
        // Reached only if the kill did not end the child. It leaves without running the parent's
        // test code or exit handlers a second time, and the WIFSIGNALED check then fails.
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_TRUE(store()->open(path()));
    EXPECT_EQ(store()->getIntegerForKey("score2-7", 0), 3);
    EXPECT_EQ(store()->getStringForKey("loadMsg", ""), "kept");
}

// A store file with a few pages of data, closed cleanly.
std::string healthyStoreBytes(const std::string& path) {
    UserDefault* store = UserDefault::getInstance();
    store->open(path);
    // Row i holds 40 copies of the letter 'a' + i % 26, so row 27 is all 'b'. The damage test
    // works out the same letter from a key to check each rescued row.
    for (int i = 0; i < 300; ++i) {
        store->setStringForKey(("bestscore" + std::to_string(i)).c_str(),
                               std::string(40, char('a' + i % 26)));
    }
    // Closed before the read, so that the returned bytes do not depend on a WAL beside the file.
    UserDefault::destroyInstance();
    return readFile(path);
}

TEST_F(UserDefaultTest, ADamagedFileIsMovedAsideAndAFreshStoreStarts) {
    std::string healthy = healthyStoreBytes(m_dir.path() + "model.sqlite");
    ASSERT_GT(healthy.size(), 8192u);
    // The fixed seed makes the noise the same in each run, so a failing case can be repeated.
    std::mt19937 random(7);
    std::string noise(8192, '\0');
    for (char& c : noise) {
        c = char(random() & 0xff);
    }
    std::string wrongHeader = healthy;
    // A SQLite file starts with a 16-byte signature. The replacement is 16 characters too, so
    // everything after it keeps its offset and only the signature is wrong.
    wrongHeader.replace(0, 16, "not a store file");
    std::string brokenPages = healthy;
    // The first 4096 bytes stay as they were, so the file still looks like a database at its start
    // and the damage lies in the pages after it.
    for (size_t i = 4096; i < brokenPages.size(); ++i) {
        brokenPages[i] = char(random() & 0xff);
    }

    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"truncated", healthy.substr(0, healthy.size() / 2)},
        {"zero-filled", std::string(healthy.size(), '\0')},
        {"random bytes", noise},
        {"foreign header", wrongHeader},
        {"scrambled pages", brokenPages},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder dir;
        std::string file = dir.path() + "UserDefault.sqlite";
        writeFile(file, c.bytes);
        // A companion file that does not belong to the data, so recovery has to cope with it too
        // and still end with a working store.
        writeFile(file + "-wal", "junk");
        LogCapture log;
        ASSERT_TRUE(store()->open(file));
        std::regex line("UserDefault: " + file + " is damaged \\((.+)\\); moved aside to " + file +
                        "\\.damaged-\\d{8}-\\d{6}, starting fresh(; no row could be read| with \\d+ rows "
                        "saved, (\\d+|an unknown number) lost)");
        ASSERT_EQ(log.lines().size(), 1u) << joined(log);
        std::string only = log.lines()[0];
        ASSERT_TRUE(std::regex_match(only, line)) << only;

        // The damaged bytes are kept for inspection.
        std::string aside;
        for (const auto& name : platform_test::filesIn(dir.path())) {
            // The companions may be moved aside under the same suffix, so they are passed over to
            // find the main file.
            if (name.find(".damaged-") != std::string::npos && name.find("-wal") == std::string::npos &&
                name.find("-shm") == std::string::npos) {
                aside = dir.path() + name;
            }
        }
        ASSERT_FALSE(aside.empty());
        EXPECT_EQ(readFile(aside), c.bytes);

        // The fresh store holds the rows the line counts, each as the healthy store had it, and
        // lasts.
        std::smatch saved;
        // A line that reports no saved rows does not match, which counts as 0 and requires the
        // fresh store to be empty.
        size_t rows =
            std::regex_search(only, saved, std::regex("with (\\d+) rows saved")) ? std::stoul(saved[1]) : 0;
        auto entries = store()->entries();
        EXPECT_EQ(entries.size(), rows);
        for (const UserDefault::Entry& entry : entries) {
            // "bestscore" has 9 characters, so what follows is the row number.
            int i = std::stoi(entry.key.substr(9));
            EXPECT_EQ(entry.value, std::string(40, char('a' + i % 26))) << entry.key;
        }
        store()->setIntegerForKey("nowbigLevel", 2);
        UserDefault::destroyInstance();
        // A second capture around the second opening: the fresh file must open without a word,
        // which shows that the recovery is not repeated.
        LogCapture quiet;
        ASSERT_TRUE(store()->open(file));
        EXPECT_EQ(store()->getIntegerForKey("nowbigLevel", 0), 2);
        EXPECT_EQ(store()->entries().size(), rows + 1);
        EXPECT_TRUE(quiet.lines().empty()) << joined(quiet);
        UserDefault::destroyInstance();
    }
}

TEST_F(UserDefaultTest, AFileWhoseKvIsNotTheGamesTableIsSetAsideWithTheRowsItHas) {
    struct Case {
        const char* name;
        const char* sql;
        const char* reason;
        bool rowsCarried;
    };
    const char* rows = "('score1-1', 'int', '3'), ('musicbgopen', 'bool', 'false')";
    const Case cases[] = {
        {"another program's table",
         "CREATE TABLE kv(name TEXT, data BLOB); INSERT INTO kv VALUES('a', x'01')",
         "kv has the columns name, data, not key, type, value", false},
        {"no primary key", "CREATE TABLE kv(key TEXT, type TEXT, value TEXT); INSERT INTO kv VALUES",
         "kv has no primary key on key", true},
        {"keyed on another column",
         "CREATE TABLE kv(key TEXT, type TEXT PRIMARY KEY, value TEXT); INSERT INTO kv VALUES",
         "kv has no primary key on key", true},
        {"a column more",
         "CREATE TABLE kv(key TEXT PRIMARY KEY, type TEXT, value TEXT, note TEXT); "
         "INSERT INTO kv(key, type, value) VALUES",
         "kv has the columns key, type, value, note, not key, type, value", true},
        {"a view",
         "CREATE TABLE t(key TEXT, type TEXT, value TEXT); CREATE VIEW kv AS SELECT * FROM t; INSERT INTO t "
         "VALUES",
         "kv is a view, not a table", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder dir;
        std::string file = dir.path() + "UserDefault.sqlite";
        std::string sql = c.sql;
        // Statements that end in VALUES, known by their last letter, get the two shared rows
        // appended. The first case ends in a parenthesis and brings its own row, which has no key,
        // type and value to carry over.
        runSql(file, sql.back() == 'S' ? sql + rows : sql);
        LogCapture log;
        ASSERT_TRUE(store()->open(file));
        ASSERT_EQ(log.lines().size(), 1u) << joined(log);
        // The suffix is .foreign here and not .damaged, since the file is a sound database with
        // the wrong kv. Case one has no ending about rows at all.
        std::regex line("UserDefault: " + file + " is not the game's store \\(" + c.reason +
                        "\\); moved aside to " + file + "\\.foreign-\\d{8}-\\d{6}, starting fresh" +
                        (c.rowsCarried ? " with 2 rows saved, 0 lost" : ""));
        EXPECT_TRUE(std::regex_match(log.lines()[0], line)) << log.lines()[0];
        EXPECT_EQ(store()->getIntegerForKey("score1-1", -1), c.rowsCarried ? 3 : -1);
        // The carried row says false; without it the default of true comes back, hence the
        // negation.
        EXPECT_EQ(store()->getBoolForKey("musicbgopen", true), !c.rowsCarried);
        EXPECT_TRUE(store()->setIntegerForKey("nowbigLevel", 1));
        UserDefault::destroyInstance();
        ASSERT_TRUE(store()->open(file));
        EXPECT_EQ(store()->entries().size(), c.rowsCarried ? 3u : 1u);
        UserDefault::destroyInstance();
    }
}

TEST_F(UserDefaultTest, ChangesThatCannotBeWrittenReadBackAndAreWrittenWithTheNextThatCan) {
    ASSERT_TRUE(store()->open(path()));
    ASSERT_TRUE(store()->setIntegerForKey("score1-1", 3));
    ASSERT_TRUE(store()->setIntegerForKey("score1-2", 2));
    std::vector<std::string> told;
    store()->setSavingProblemListener([&told](const std::string& reason) { told.push_back(reason); });
    LogCapture log;
    // While this lock is held the store cannot write, so each change below returns false yet has
    // to show in later reads of the session.
    WriteLock lock(path());
    ASSERT_TRUE(lock.held());

    EXPECT_FALSE(store()->setIntegerForKey("nowbigLevel", 2));
    EXPECT_FALSE(store()->setStringForKey("loadMsg", "kept"));
    EXPECT_FALSE(store()->removeKey("score1-2"));
    EXPECT_EQ(store()->getIntegerForKey("nowbigLevel", -1), 2);
    EXPECT_EQ(store()->getStringForKey("loadMsg", ""), "kept");
    EXPECT_EQ(store()->getIntegerForKey("score1-2", -1), -1);
    // On disk are score1-1 and score1-2. The session adds nowbigLevel and loadMsg and hides the
    // removed score1-2, which leaves three.
    EXPECT_EQ(store()->entries().size(), 3u);
    EXPECT_EQ(store()->savingProblem(), "database is locked");
    // Three changes failed but the listener and the log each heard once: they report the start of
    // the trouble, not each failure.
    EXPECT_EQ(told, std::vector<std::string>{"database is locked"});
    EXPECT_EQ(platform_test::linesStartingWith(log, "UserDefault: cannot save to " + path() +
                                                        " (database is locked)")
                  .size(),
              1u)
        << joined(log);

    // A reset that cannot be written empties the session all the same.
    EXPECT_FALSE(store()->reset());
    EXPECT_TRUE(store()->entries().empty());
    // This set comes after the pending reset and has to be kept in that order. The row of score1-1
    // is still on disk, but the reset hides it from the session.
    EXPECT_FALSE(store()->setIntegerForKey("nowsmallLevel", 4));
    EXPECT_EQ(store()->getIntegerForKey("score1-1", -1), -1);

    lock.release();
    // The first write that succeeds takes the waiting changes with it: the reset, then
    // nowsmallLevel, then this value. After reopening just these two keys are left, so score1-1
    // and loadMsg are gone from the file as well.
    EXPECT_TRUE(store()->setIntegerForKey("nowbigLevel", 3));
    EXPECT_EQ(store()->savingProblem(), "");
    EXPECT_TRUE(anyLineContains(log, "UserDefault: saving to " + path() + " again")) << joined(log);
    UserDefault::destroyInstance();
    ASSERT_TRUE(store()->open(path()));
    auto entries = store()->entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].key, "nowbigLevel");
    EXPECT_EQ(entries[0].value, "3");
    EXPECT_EQ(entries[1].key, "nowsmallLevel");
    EXPECT_EQ(told.size(), 1u);
}

TEST_F(UserDefaultTest, ChangesKeptInMemoryAreWrittenWhenTheStoreCloses) {
    ASSERT_TRUE(store()->open(path()));
    LogCapture log;
    {
        WriteLock lock(path());
        EXPECT_FALSE(store()->setIntegerForKey("score2-7", 1));
    }
    UserDefault::destroyInstance();
    ASSERT_TRUE(store()->open(path()));
    EXPECT_EQ(store()->getIntegerForKey("score2-7", -1), 1);
}

TEST_F(UserDefaultTest, ADamagedPageCostsTheRowsOnItAndNoOthers) {
    // Three worlds of play: 180 keys.
    std::string model = m_dir.path() + "model.sqlite";
    store()->open(model);
    for (int world = 1; world <= 3; ++world) {
        for (int level = 1; level <= 30; ++level) {
            store()->setIntegerForKey(eng::format("score%d-%d", world, level).c_str(), 3);
            store()->setIntegerForKey(eng::format("bestscore%d-%d", world, level).c_str(), 900 + level);
        }
    }
    UserDefault::destroyInstance();
    const std::string healthy = readFile(model);
    // A text primary key is stored twice, in the row itself and in the index SQLite keeps for it.
    // Both offsets are needed to damage one copy and leave the other whole.
    const size_t row = storefiles::keyInStore(healthy, "score2-15", true);
    const size_t indexEntry = storefiles::keyInStore(healthy, "score2-15", false);
    ASSERT_NE(row, std::string::npos);
    ASSERT_NE(indexEntry, std::string::npos);
    // Integer division rounds down to the start of the 4096-byte page: offset 9000 gives 9000 /
    // 4096 * 4096 = 8192.
    const size_t rowPage = row / 4096 * 4096;
    const size_t indexPage = indexEntry / 4096 * 4096;
    ASSERT_NE(rowPage, indexPage);

    struct Case {
        const char* name;
        size_t flipped;
        int saved, lost; // -1: some
    };
    // The byte before the key is the end of that row's record header, so one row is lost. Damage
    // to the index costs nothing, as the rows can be read from the table. A page's first byte
    // gives its type, so that flip affects all the rows on it, and how many depends on how SQLite
    // filled the page.
    const Case cases[] = {
        {"one row's record header", row - 1, 179, 1},
        {"a page of the key index", indexPage, 180, 0},
        {"the header of a page of rows", rowPage, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder dir;
        std::string file = dir.path() + "UserDefault.sqlite";
        std::string bytes = healthy;
        bytes[c.flipped] = char(bytes[c.flipped] ^ 0x80);
        writeFile(file, bytes);
        LogCapture log;
        ASSERT_TRUE(store()->open(file));
        std::smatch counts;
        ASSERT_EQ(log.lines().size(), 1u) << joined(log);
        const std::string line = log.lines()[0];
        // Digits are required for the lost count, so a line that says "an unknown number" fails
        // here.
        ASSERT_TRUE(std::regex_search(line, counts,
                                      std::regex("starting fresh with (\\d+) rows saved, (\\d+) lost$")))
            << line;
        int saved = std::stoi(counts[1]), lost = std::stoi(counts[2]);
        if (c.saved >= 0) {
            EXPECT_EQ(saved, c.saved);
            EXPECT_EQ(lost, c.lost);
        } else {
            // The split is not fixed, but no row may go unaccounted for: saved and lost together
            // make the 180 keys written, and a page holds more than one of them.
            EXPECT_EQ(saved + lost, 180);
            EXPECT_GT(saved, 0);
            EXPECT_GT(lost, 1);
        }
        // What was saved is in the fresh file.
        EXPECT_EQ(store()->entries().size(), size_t(saved));
        UserDefault::destroyInstance();
        ASSERT_TRUE(store()->open(file));
        EXPECT_EQ(store()->entries().size(), size_t(saved));
        EXPECT_EQ(store()->getIntegerForKey("score3-30", -1), 3);
        UserDefault::destroyInstance();
    }
}

// Read off the pages, a store whose schema text is hit gives each key's newest value (from its
// WAL, where the last changes are, when no one could write them into the file first) and never a
// key that was removed.
TEST_F(UserDefaultTest, RowsReadOffThePagesAreTheNewestAndNoRemovedOnes) {
    // Removed rows left on the free pages, as SQLite leaves them unless told to wipe them.
    std::string sql = std::string("PRAGMA secure_delete=OFF; ") + storefiles::GAME_SCHEMA + "; BEGIN;";
    // Enough bulk that the DELETE below frees whole pages, whose old rows a careless page reader
    // would pick up.
    for (int i = 0; i < 200; ++i) {
        sql += "INSERT INTO kv VALUES('removed" + std::to_string(i) + "', 'string', '" +
               std::string(60, 'x') + "');";
    }
    for (int level = 1; level <= 30; ++level) {
        sql += "INSERT INTO kv VALUES('score1-" + std::to_string(level) + "', 'int', '2');";
    }
    runSql(path(), sql + "COMMIT; DELETE FROM kv WHERE key LIKE 'removed%';");
    // The newest values only in the WAL: a game killed after its sets.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        UserDefault* own = UserDefault::getInstance();
        own->open(path());
        // Only odd levels are raised to 3, so even ones must keep the 2 from the main file. A
        // reader that skips the WAL would give 2 for level 15.
        for (int level = 1; level <= 30; level += 2) {
            own->setIntegerForKey(("score1-" + std::to_string(level)).c_str(), 3);
        }
        ::kill(::getpid(), SIGKILL);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    std::string bytes = readFile(path());
    // Read before anything opens the store again, since an opening and orderly close could write
    // the WAL into the file and delete it.
    const std::string wal = readFile(path() + "-wal");
    ASSERT_GT(wal.size(), 0u);
    size_t schema = bytes.find("CREATE TABLE kv(");
    ASSERT_NE(schema, std::string::npos);
    // "CREATE TABLE " is 13 characters long, so this inverts the k of kv. The table can no longer
    // be found by name, while the pages with its rows are untouched.
    bytes[schema + 13] = char(bytes[schema + 13] ^ 0xff); // the table's name in its own schema
    writeFile(path(), bytes);
    // The number follows the 7 characters of "score1-": 15 is odd and expects "3", 16 expects "2".
    // An ASSERT that fails in here leaves only the lambda, not the test.
    auto expectThirtyNewest = [](const std::vector<std::pair<std::string, std::string>>& rows) {
        ASSERT_EQ(rows.size(), 30u);
        for (const auto& [key, value] : rows) {
            ASSERT_EQ(key.rfind("score1-", 0), 0u) << key;
            EXPECT_EQ(value, std::stoi(key.substr(7)) % 2 == 1 ? "3" : "2") << key;
        }
    };

    // The file as it lies, beside its WAL.
    std::vector<std::pair<std::string, std::string>> read;
    eng::storefile::PageWalk walk = eng::storefile::readRowsFromPages(bytes, wal);
    for (const eng::storefile::PageRow& row : walk.rows) {
        read.emplace_back(row.key, row.value);
    }
    // The spoilt schema text does not count as damage, as the rows can be read without it.
    EXPECT_EQ(walk.damaged, 0);
    expectThirtyNewest(read);

    // The store, which first lets SQLite write the WAL into the file.
    LogCapture log;
    ASSERT_TRUE(store()->open(path()));
    EXPECT_TRUE(anyLineContains(log, "starting fresh with 30 rows saved, 0 lost")) << joined(log);
    read.clear();
    for (const UserDefault::Entry& entry : store()->entries()) {
        read.emplace_back(entry.key, entry.value);
    }
    expectThirtyNewest(read);
}

TEST_F(UserDefaultTest, AStoreThatCannotBeCreatedKeepsValuesInMemory) {
    LogCapture log;
    // SQLite creates a missing file but not a missing folder, so this opening has to fail.
    std::string file = m_dir.path() + "missing-folder/UserDefault.sqlite";
    EXPECT_FALSE(store()->open(file));
    EXPECT_TRUE(anyLineContains(log, "UserDefault: cannot open " + file)) << joined(log);
    store()->setBoolForKey("musicEffOpen", false);
    EXPECT_FALSE(store()->getBoolForKey("musicEffOpen", true));

    // A place that cannot be opened is not damage: nothing there is moved or touched.
    std::filesystem::create_directory(path());
    log.clear();
    EXPECT_FALSE(store()->open(path()));
    EXPECT_TRUE(log.hasPrefix("UserDefault: cannot open " + path())) << joined(log);
    EXPECT_TRUE(std::filesystem::is_directory(path()));
    // The directory made above is the sole entry, so neither attempt left a file, a moved copy or
    // the missing folder behind.
    EXPECT_EQ(platform_test::filesIn(m_dir.path()).size(), 1u);
}

TEST_F(UserDefaultTest, AStoreOpenedForReadingIsNeverWrittenMovedOrMade) {
    // The instance is destroyed before the file is read, which also leaves the shared store closed
    // for the cases below.
    auto storeWithScore = [this] {
        store()->open(path());
        store()->setIntegerForKey("score1-1", 2);
        UserDefault::destroyInstance();
        return readFile(path());
    };
    struct Case {
        const char* name;
        std::string bytes; // empty: no file
        int score;         // what score1-1 reads at first
    };
    const Case cases[] = {
        {"a healthy store", storeWithScore(), 2},
        {"no store", "", -1},
        {"a damaged store", std::string(8192, '\0'), -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder dir;
        const std::string file = dir.path() + "UserDefault.sqlite";
        if (!c.bytes.empty()) {
            writeFile(file, c.bytes);
        }
        const auto filesBefore = platform_test::filesIn(dir.path());
        LogCapture log;
        store()->openForReading(file);
        EXPECT_EQ(store()->getIntegerForKey("score1-1", -1), c.score);
        // The set returns false because nothing was stored, yet the session keeps the value.
        // Unlike a locked file, this does not count as a saving problem.
        EXPECT_FALSE(store()->setIntegerForKey("score1-1", 3)) << "not in the file";
        EXPECT_EQ(store()->getIntegerForKey("score1-1", -1), 3) << "but in the session";
        EXPECT_TRUE(store()->savingProblem().empty());
        UserDefault::destroyInstance();
        // SQLite's own companions of a store in WAL mode may come; nothing else does, and the
        // log of changes stays empty.
        auto files = platform_test::filesIn(dir.path());
        // The companions are excused only if there was a store to open. In the case without one
        // the folder has to stay empty.
        files.erase(std::remove_if(files.begin(), files.end(),
                                   [&](const std::string& name) {
                                       return !c.bytes.empty() && (name == "UserDefault.sqlite-wal" ||
                                                                   name == "UserDefault.sqlite-shm");
                                   }),
                    files.end());
        EXPECT_EQ(files, filesBefore);
        if (std::filesystem::exists(file + "-wal")) {
            EXPECT_EQ(std::filesystem::file_size(file + "-wal"), 0u);
        }
        if (!c.bytes.empty()) {
            EXPECT_EQ(readFile(file), c.bytes);
        }
        // The line about rows carried into a fresh store contains "saved", so finding the word
        // would mean that the damaged file had been replaced.
        for (const std::string& line : log.lines()) {
            EXPECT_EQ(line.find("saved"), std::string::npos) << line;
        }
    }
}

} // namespace
