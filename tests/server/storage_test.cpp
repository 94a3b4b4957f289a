// The storage against both databases: the embedded one always, PostgreSQL when
// MATCH3_TEST_POSTGRESQL names one (tests/server/with_postgresql.sh starts a throw-away server).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <future>
#include <thread>

#include "storage/Migrations.h"
#include "storage/PostgresSession.h"
#include "storage/Storage.h"
#include "support/stalling_proxy.h"

#if defined(__SANITIZE_ADDRESS__)
// libpqxx 6.4 loses libpq's result of a statement whose connection broke under it (it asks the
// broken connection for its encoding before it takes the result): about 2 KB for each connection
// lost, in the library, which the stalled-database test below makes happen.
extern "C" const char* __lsan_default_suppressions() {
    // LeakSanitizer matches this pattern against the allocation stack of a leak, so leaks that do
    // not pass through this function are still reported.
    return "leak:pqxx::connection_base::exec_params\n";
}
#endif

namespace {

using namespace server;

// Gives an empty string when the variable is unset, because building a std::string from the null
// that getenv returns is undefined. Callers take empty as the sign to skip.
std::string postgresUrl() {
    const char* url = std::getenv("MATCH3_TEST_POSTGRESQL");
    return url ? url : "";
}

// Each test body runs once per database name. SetUp leaves a freshly migrated store in storage, so
// a test may rely on there being no accounts, runs or messages but its own.
class StorageTest : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        if (GetParam() == "postgresql") {
            if (postgresUrl().empty()) {
                GTEST_SKIP() << "MATCH3_TEST_POSTGRESQL is not set (tests/server/with_postgresql.sh sets it)";
            }
            // Every test starts from an empty schema.
            auto pool = openPool(postgresUrl(), "", 1);
            // This destroys everything in the public schema of the named database, so the variable
            // must name one whose data can be lost.
            pool->lease()->script("DROP SCHEMA public CASCADE; CREATE SCHEMA public;");
            storage = std::make_unique<Storage>(openPool(postgresUrl(), "", 4));
        } else {
            // The process id keeps simultaneous runs apart. The name of a parameterised test
            // carries its parameter after a slash, so the path ends in two levels, such as
            // "match3-storage-123-TheFirstDailyLevelOfADayStays/sqlite", and needs
            // create_directories rather than create_directory.
            folder = std::filesystem::temp_directory_path() /
                     ("match3-storage-" + std::to_string(::getpid()) + "-" +
                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
            std::filesystem::remove_all(folder);
            std::filesystem::create_directories(folder);
            storage = std::make_unique<Storage>(openPool("", folder.string(), 4));
        }
        // migrate() returns the version reached. A fatal failure in SetUp keeps the test body from
        // running on a half-built schema.
        ASSERT_EQ(storage->migrate(), migrations().back().version);
    }
    // GoogleTest calls this after a skipped or failed SetUp too, so storage may still be null and
    // folder empty. The store goes first so that its database is let go before the folder is
    // deleted.
    void TearDown() override {
        storage.reset();
        if (!folder.empty()) {
            std::filesystem::remove_all(folder);
        }
    }

    // Pads the tag to an id of 32 characters and a code of 9: "a1" gives thirty zeros and "a1",
    // and "1111111a1". A tag may have at most 9 characters, as the unsigned subtraction would wrap
    // beyond that. Reusing a tag within a test fails the insert expectation.
    Account account(const std::string& tag, const std::string& name) {
        Account a{std::string(32 - tag.size(), '0') + tag, "hash-" + tag, name,
                  std::string(9 - tag.size(), '1') + tag, 100};
        EXPECT_TRUE(storage->insertAccount(a));
        return a;
    }

    // The serial is shared by all tests of the process, so no two runs get the same id. Runs that
    // leave out the time all get 1000; a test about ties has to pass its own times.
    RunRecord run(const std::string& who, const std::string& board, int64_t score, int left, bool won = true,
                  bool ranked = true, int64_t when = 1000) {
        static int serial = 0;
        return RunRecord{"run" + std::to_string(++serial), who, board, won, 2, score, left, 120, ranked, "d", when};
    }

    // Set for the embedded database alone; TearDown deletes a folder only when this is not empty.
    std::filesystem::path folder;
    std::unique_ptr<Storage> storage;
};

TEST_P(StorageTest, MigrationsRunOnceAndAgainChangeNothing) {
    EXPECT_EQ(storage->schemaVersion(), migrations().back().version);
    EXPECT_EQ(storage->migrate(), migrations().back().version);
    // Servers starting together migrate one after the other.
    std::vector<std::thread> starts;
    // Atomic because four threads may count at once. The failure is counted inside the thread
    // since an exception leaving a thread function ends the whole process.
    std::atomic<int> failures{0};
    for (int i = 0; i < 4; ++i) {
        starts.emplace_back([&] {
            try {
                storage->migrate();
            } catch (const StorageError&) {
                ++failures;
            }
        });
    }
    for (auto& t : starts) {
        t.join();
    }
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(storage->schemaVersion(), migrations().back().version);
}

TEST_P(StorageTest, AccountsAreFoundByIdAndCodeAndTakenOnesRefused) {
    Account ann = account("a1", "Ann");
    Account copy = ann;
    copy.code = "999999999";
    EXPECT_FALSE(storage->insertAccount(copy)) << "the same id";
    // Starting again from ann puts her code back, so each refused insert clashes in exactly one
    // field: first the id, then the code.
    copy = ann;
    copy.id = std::string(32, 'f');
    EXPECT_FALSE(storage->insertAccount(copy)) << "the same code";
    ASSERT_TRUE(storage->accountById(ann.id));
    EXPECT_EQ(storage->accountById(ann.id)->secretHash, "hash-a1");
    EXPECT_EQ(storage->accountByCode(ann.code)->id, ann.id);
    EXPECT_FALSE(storage->accountById(std::string(32, 'e')));
    storage->setName(ann.id, "Ann O'Neil; \"x\"");
    EXPECT_EQ(storage->accountById(ann.id)->name, "Ann O'Neil; \"x\"") << "text is bound, never spliced";
}

TEST_P(StorageTest, FriendsAreMutualOnceBothAsked) {
    Account a = account("a1", "Ann"), b = account("b2", "Bob");
    EXPECT_EQ(storage->requestFriend(a.id, b.id, 1), FriendRequestOutcome::Requested);
    EXPECT_EQ(storage->requestFriend(a.id, b.id, 2), FriendRequestOutcome::AlreadyRequested);
    EXPECT_FALSE(storage->areFriends(a.id, b.id));
    ASSERT_EQ(storage->requestsTo(b.id).size(), 1u);
    EXPECT_EQ(storage->requestsTo(b.id)[0].name, "Ann");
    EXPECT_EQ(storage->requestsFrom(a.id)[0].id, b.id);
    // The request in the other direction completes the pair: the pending one is used up and
    // friendship holds both ways, so either player can later remove it.
    EXPECT_EQ(storage->requestFriend(b.id, a.id, 3), FriendRequestOutcome::NowFriends);
    EXPECT_TRUE(storage->areFriends(a.id, b.id));
    EXPECT_TRUE(storage->areFriends(b.id, a.id));
    EXPECT_TRUE(storage->requestsTo(b.id).empty());
    EXPECT_EQ(storage->requestFriend(a.id, b.id, 4), FriendRequestOutcome::AlreadyFriends);
    EXPECT_EQ(storage->countFriends(a.id), 1);
    EXPECT_TRUE(storage->removeFriend(b.id, a.id));
    EXPECT_FALSE(storage->areFriends(a.id, b.id));
    EXPECT_FALSE(storage->removeFriend(b.id, a.id));
}

TEST_P(StorageTest, TwoPlayersAskingEachOtherAtOnceBecomeFriends) {
    // Whether the two calls really overlap depends on the scheduler, so the race is tried ten
    // times. Fresh tags such as "a0" and "b0" keep one round's friendship out of the next.
    for (int round = 0; round < 10; ++round) {
        Account a = account("a" + std::to_string(round), "Ann"), b = account("b" + std::to_string(round), "Bob");
        // Either call may come second and complete the friendship, so the outcomes are not
        // compared, just the state after both have ended.
        std::thread other([&] { storage->requestFriend(b.id, a.id, 1); });
        storage->requestFriend(a.id, b.id, 1);
        other.join();
        EXPECT_TRUE(storage->areFriends(a.id, b.id)) << round;
        EXPECT_TRUE(storage->requestsTo(a.id).empty() && storage->requestsTo(b.id).empty()) << round;
    }
}

TEST_P(StorageTest, MessagesListInOrderWithTheSendersNameAndGoOnlyFromTheirOwnList) {
    Account a = account("a1", "Ann"), b = account("b2", "Bob");
    // The later message goes in first, so a list in insertion order would fail: r1 with time 10
    // must come before r2 with time 20.
    storage->insertMessage(Message{"r2", b.id, a.id, "", "heart", "1", 20});
    storage->insertMessage(Message{"r1", b.id, a.id, "", "askLives", "1", 10});
    std::vector<Message> list = storage->messagesTo(b.id, 10);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].rid, "r1");
    EXPECT_EQ(list[1].fromName, "Ann");
    EXPECT_EQ(storage->messagesTo(b.id, 1).size(), 1u);
    EXPECT_EQ(storage->countMessagesTo(b.id), 2);
    // From time 15 on, r2 at 20 counts and r1 at 10 does not.
    EXPECT_EQ(storage->countMessagesFromSince(a.id, 15), 1);
    EXPECT_FALSE(storage->deleteMessage(a.id, "r1")) << "not Ann's message";
    EXPECT_TRUE(storage->deleteMessage(b.id, "r1"));
    EXPECT_FALSE(storage->deleteMessage(b.id, "r1"));
    EXPECT_EQ(storage->countMessagesTo(b.id), 1);
}

TEST_P(StorageTest, BoardsKeepEachPlayersBestOfRankedWins) {
    Account a = account("a1", "Ann"), b = account("b2", "Bob"), c = account("c3", "Cid");
    const std::string level = "level:1-5";
    struct Case {
        const Account* who;
        int64_t score;
        int left;
        bool won, ranked;
    } cases[] = {
        {&a, 500, 10, true, true},   // Ann's first
        {&a, 400, 40, true, true},   // lower score: not kept
        {&a, 500, 20, true, true},   // same score, more time left: kept
        {&b, 900, 1, false, true},   // a loss ranks nothing
        {&b, 900, 1, true, false},   // nor a relaxed clock
        {&b, 600, 5, true, true},    // Bob's best
        {&c, 500, 20, true, true},   // ties Ann, later
    };
    int64_t when = 100;
    for (const Case& k : cases) {
        // The times rise from 101 to 107. Ann's kept run is the third, at 103, and Cid's equal one
        // comes at 107, so time alone separates them.
        storage->recordRun(run(k.who->id, level, k.score, k.left, k.won, k.ranked, ++when), 35);
    }
    EXPECT_EQ(storage->runsOf(b.id).size(), 3u) << "every accepted run is kept";
    std::vector<BoardRow> rows = storage->board(level, 0, 100);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].player.name, "Bob");
    EXPECT_EQ(rows[0].value, 600);
    EXPECT_EQ(rows[1].player.name, "Ann");
    EXPECT_EQ(rows[1].secondsLeft, 20);
    EXPECT_EQ(rows[2].player.name, "Cid") << "an equal result reached later ranks below";
    EXPECT_EQ(storage->rankOf(level, c.id), 3);
    // Skipping one row and taking one gives Ann, whose rank stays 2: it is the place on the whole
    // board, not in the page.
    EXPECT_EQ(storage->board(level, 1, 1)[0].rank, 2);
    EXPECT_EQ(storage->boardSize(level), 3);
    EXPECT_FALSE(storage->rankOf("level:1-6", a.id));
    EXPECT_EQ(storage->board(FURTHEST_BOARD, 0, 10).size(), 3u);
    // Friends only: Cid and Ann.
    storage->requestFriend(c.id, a.id, 1);
    storage->requestFriend(a.id, c.id, 2);
    std::vector<BoardRow> friends = storage->board(level, 0, 100, c.id);
    ASSERT_EQ(friends.size(), 2u);
    EXPECT_EQ(friends[0].player.name, "Ann");
    // The last argument narrows the board to that player and their friends. Cid is third overall
    // but second here, as Bob drops out; Bob has no friends, so his board holds himself alone.
    EXPECT_EQ(storage->rankOf(level, c.id, c.id), 2);
    EXPECT_EQ(storage->boardSize(level, b.id), 1);
}

TEST_P(StorageTest, TheFirstDailyLevelOfADayStays) {
    EXPECT_FALSE(storage->daily(20000));
    storage->insertDaily(DailyLevel{20000, "r1", "<map/>", 90}, 1);
    // The second insert for the same day neither throws nor replaces the first.
    storage->insertDaily(DailyLevel{20000, "r2", "<other/>", 60}, 2);
    ASSERT_TRUE(storage->daily(20000));
    EXPECT_EQ(storage->daily(20000)->recipe, "r1");
    EXPECT_EQ(storage->daily(20000)->seconds, 90);
}

// The parameter becomes the test name's suffix, which lets a filter pick one database.
INSTANTIATE_TEST_SUITE_P(Databases, StorageTest, ::testing::Values("sqlite", "postgresql"),
                         [](const auto& info) { return info.param; });

TEST(PostgresPlaceholders, QuestionMarksOutsideQuotesAreNumbered) {
    // The quoted mark stays as it is and uses up no number, so the next placeholder is $2 and not
    // $3.
    EXPECT_EQ(PostgresSession::numbered("SELECT ? WHERE a = '?' AND b = ?"), "SELECT $1 WHERE a = '?' AND b = $2");
}

// A PostgreSQL that stops answering (a stopped server, a network gone quiet) held every request
// that asked it for as long as it stalled: the kernel still acknowledges, so no timeout came.
TEST(PostgresStall, AStalledDatabaseFailsAStatementAndAConnectionAfterTheWaitAndServesAgainAfter) {
    const std::string url = postgresUrl();
    if (url.empty()) {
        GTEST_SKIP() << "MATCH3_TEST_POSTGRESQL is not set (tests/server/with_postgresql.sh sets it)";
    }
    // The URL must spell out its port and a path after it. For one ending in ":5432/db" the last
    // colon and the slash after it enclose 5432, and the proxy's own port is put in its place.
    const size_t colon = url.rfind(':'), slash = url.find('/', colon);
    stallingproxy::Proxy proxy(std::atoi(url.substr(colon + 1, slash - colon - 1).c_str()));
    const std::string viaProxy = url.substr(0, colon + 1) + std::to_string(proxy.port()) + url.substr(slash);
    const auto wait = std::chrono::milliseconds(1500);
    // With a single connection in the pool, the query at the end has to go through the replacement
    // of the one that broke.
    auto pool = openPool(viaProxy, "", 1, wait);
    EXPECT_EQ(pool->lease()->query("SELECT 1", {}), (SqlRows{{"1"}}));

    proxy.stall(true);
    // Each attempt in a thread of its own, so that a test of a server that waits for ever ends.
    auto fails = [](std::function<void()> attempt) {
        // The attempt is captured by copy because the parameter is gone once the lambda returns.
        // An exception other than StorageError is kept in the future and thrown again by get().
        return std::async(std::launch::async, [attempt] {
            try {
                attempt();
            } catch (const StorageError&) {
                return true;
            }
            return false;
        });
    };
    auto statement = fails([&] { pool->lease()->query("SELECT 1", {}); });
    const bool statementEnded = statement.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    // An expectation rather than an assertion: returning here would destroy the future, which
    // waits for its thread, while the proxy is still stalled.
    EXPECT_TRUE(statementEnded) << "a statement still waits 10 s after the database stalled";
    auto connection = fails([&] { openPool(viaProxy, "", 1, wait); });
    const bool connectionEnded = connection.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    EXPECT_TRUE(connectionEnded) << "a new connection still waits 10 s after the database stalled";
    // The stall ends before get(), so that an attempt still waiting can finish and get() returns.
    proxy.stall(false);
    EXPECT_TRUE(statement.get()) << "the statement cut short is a StorageError";
    // A connection that outlasted the ten seconds may succeed once the stall is lifted, so its
    // result counts only if it ended before that.
    EXPECT_TRUE(!connectionEnded || connection.get());
    // The broken connection is made again once the database answers.
    EXPECT_EQ(pool->lease()->query("SELECT 1", {}), (SqlRows{{"1"}}));
}

} // namespace
