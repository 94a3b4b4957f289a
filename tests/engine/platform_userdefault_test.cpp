#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <random>
#include <regex>

#include <sqlite3.h>

#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "support/platform_support.h"

using eng::UserDefault;
using platform_test::anyLineContains;
using platform_test::joined;
using platform_test::LogCapture;
using platform_test::readFile;
using platform_test::TempFolder;
using platform_test::writeFile;

namespace {

class UserDefaultTest : public ::testing::Test {
protected:
    void TearDown() override { UserDefault::destroyInstance(); }
    UserDefault* store() { return UserDefault::getInstance(); }
    std::string path() const { return m_dir.path() + "save.sqlite"; }
    TempFolder m_dir;
};

TEST_F(UserDefaultTest, EachTypeRoundTripsAndSurvivesReopening) {
    ASSERT_TRUE(store()->open(path()));
    store()->setIntegerForKey("nowbigLevel", 3);
    store()->setIntegerForKey("negative", -2147483647 - 1);
    store()->setBoolForKey("musicbgopen", false);
    store()->setBoolForKey("musicEffOpen", true);
    store()->setStringForKey("loadMsg", "a|b|c|d|e;\nzwei;");
    store()->setStringForKey("empty", "");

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
    EXPECT_EQ(store()->getIntegerForKey("flag", 0), 1);
    EXPECT_EQ(store()->getIntegerForKey("number", 0), 12);
    EXPECT_TRUE(store()->getBoolForKey("number", false));
    EXPECT_EQ(store()->getIntegerForKey("words", -1), -1);
    EXPECT_EQ(store()->getIntegerForKey("huge", -1), -1);
    EXPECT_TRUE(store()->getBoolForKey("words", true));
}

TEST_F(UserDefaultTest, KeysAreDataNeverSql) {
    ASSERT_TRUE(store()->open(path()));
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
    files->setWritablePath(m_dir.path());
    store()->setIntegerForKey("nowsmallLevel", 4);
    files->setWritablePath(previous);
    EXPECT_EQ(store()->getPath(), m_dir.path() + "UserDefault.sqlite");
    EXPECT_TRUE(std::filesystem::exists(m_dir.path() + "UserDefault.sqlite"));
}

TEST_F(UserDefaultTest, ASetThatReturnedSurvivesTheProcessBeingKilled) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        UserDefault* own = UserDefault::getInstance();
        own->open(path());
        own->setIntegerForKey("score2-7", 3);
        own->setStringForKey("loadMsg", "kept");
        ::kill(::getpid(), SIGKILL);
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
    for (int i = 0; i < 300; ++i) {
        store->setStringForKey(("bestscore" + std::to_string(i)).c_str(),
                               std::string(40, char('a' + i % 26)));
    }
    UserDefault::destroyInstance();
    return readFile(path);
}

TEST_F(UserDefaultTest, ADamagedFileIsMovedAsideAndAFreshStoreStarts) {
    std::string healthy = healthyStoreBytes(m_dir.path() + "model.sqlite");
    ASSERT_GT(healthy.size(), 8192u);
    std::mt19937 random(7);
    std::string noise(8192, '\0');
    for (char& c : noise) {
        c = char(random() & 0xff);
    }
    std::string wrongHeader = healthy;
    wrongHeader.replace(0, 16, "not a store file");
    std::string brokenPages = healthy;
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
        writeFile(file + "-wal", "junk");
        LogCapture log;
        ASSERT_TRUE(store()->open(file));
        std::regex line("UserDefault: " + file + " is damaged \\((.+)\\); moved aside to " + file +
                        "\\.damaged-\\d{8}-\\d{6}, starting fresh");
        ASSERT_EQ(log.lines().size(), 1u) << joined(log);
        std::string only = log.lines()[0];
        ASSERT_TRUE(std::regex_match(only, line)) << only;

        // The damaged bytes are kept for inspection.
        std::string aside;
        for (const auto& name : platform_test::filesIn(dir.path())) {
            if (name.find(".damaged-") != std::string::npos && name.find("-wal") == std::string::npos &&
                name.find("-shm") == std::string::npos) {
                aside = dir.path() + name;
            }
        }
        ASSERT_FALSE(aside.empty());
        EXPECT_EQ(readFile(aside), c.bytes);

        // The fresh store works and lasts.
        EXPECT_TRUE(store()->entries().empty());
        store()->setIntegerForKey("nowbigLevel", 2);
        UserDefault::destroyInstance();
        LogCapture quiet;
        ASSERT_TRUE(store()->open(file));
        EXPECT_EQ(store()->getIntegerForKey("nowbigLevel", 0), 2);
        EXPECT_TRUE(quiet.lines().empty()) << joined(quiet);
        UserDefault::destroyInstance();
    }
}

TEST_F(UserDefaultTest, AFileOfAnotherProgramIsMovedAsideNotUsed) {
    std::string file = path();
    {
        sqlite3* other = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(other, "CREATE TABLE kv(name TEXT, data BLOB)", nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(other);
    }
    LogCapture log;
    ASSERT_TRUE(store()->open(file));
    EXPECT_TRUE(log.hasPrefix("UserDefault: " + file + " is damaged (no such column")) << joined(log);
    store()->setIntegerForKey("nowbigLevel", 1);
    EXPECT_EQ(store()->getIntegerForKey("nowbigLevel", 0), 1);
}

TEST_F(UserDefaultTest, AStoreThatCannotBeCreatedKeepsValuesInMemory) {
    LogCapture log;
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
    EXPECT_EQ(platform_test::filesIn(m_dir.path()).size(), 1u);
}

} // namespace
