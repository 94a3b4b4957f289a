// The real program on a store it cannot write or did not make: locked by another process, a disk
// that fills, a read-only save folder, a kv table of another shape, one damaged row, absurd values.
// The player's progress is always shown, a level chosen is the level that opens, the game says
// that progress is not being saved, and the store commands say when a write failed.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>

#include <rapidjson/document.h>
#include <sqlite3.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/host_process.h"
#include "support/level_map.h"
#include "support/private_mounts.h"
#include "support/store_files.h"

namespace fs = std::filesystem;
using storefiles::GAME_SCHEMA;
using storefiles::runSql;
using storefiles::WriteLock;

namespace {

constexpr const char* STORE_FILE = "UserDefault.sqlite";
// Title, Play, world 1, then a level of its first page.
constexpr const char* TO_WORLD_1 = "frames 5\ntap 400 540\nwait 0.3\ntap 236 945\nwait 0.3\n";
constexpr const char* LEVEL_1 = "tap 145 980\nwait 0.6\ndump -\n";
constexpr const char* LEVEL_2 = "tap 324 980\nwait 0.6\ndump -\n";

std::vector<std::string> playArgs(const std::string& dir) {
    return {"--headless", "--save-dir", dir, "--seed", "7", "--app-layer", "none", "--script", "-"};
}

hostproc::Result play(const std::string& dir, const std::string& script) {
    return hostproc::match3(playArgs(dir), script);
}

hostproc::Result store(const std::string& dir, std::vector<std::string> words) {
    words.insert(words.begin(), {"--save-dir", dir, "store"});
    return hostproc::match3(words);
}

size_t count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++n;
    }
    return n;
}

constexpr const char* NOTE = "Progress is not being saved: ";

// The dumps of a run, one per line.
// The run's dumps, one a line, with a note broken over two lines read as one ("\n" as a space).
std::vector<std::string> dumps(const hostproc::Result& run) {
    std::vector<std::string> lines;
    for (size_t at = 0; at < run.out.size();) {
        size_t end = run.out.find('\n', at);
        end = end == std::string::npos ? run.out.size() : end;
        if (end > at) {
            std::string line = run.out.substr(at, end - at);
            for (size_t escape; (escape = line.find("\\n")) != std::string::npos;) {
                line.replace(escape, 2, " ");
            }
            lines.push_back(line);
        }
        at = end + 1;
    }
    return lines;
}

// The screen, world and level of a run's last dump ("" and 0 when there is none).
struct Where {
    std::string scene;
    int world = 0;
    int level = 0;
};

Where lastDump(const hostproc::Result& run) {
    std::vector<std::string> all = dumps(run);
    std::string line = all.empty() ? "" : all.back();
    rapidjson::Document dump;
    dump.Parse(line.c_str());
    Where where;
    if (!dump.IsObject()) {
        return where;
    }
    if (dump["scene"].IsString()) {
        where.scene = dump["scene"].GetString();
    }
    if (dump["game"].IsObject()) {
        where.world = dump["game"]["world"].GetInt();
        where.level = dump["game"]["level"].GetInt();
    }
    return where;
}

// A store of the player's with level 1 of world 1 won and the music off.
std::string storeWithProgress(const hostproc::TempFolder& work, const std::string& name) {
    const std::string dir = work.file(name);
    EXPECT_EQ(store(dir, {"set", "score1-1", "int", "3"}).exitCode, 0);
    EXPECT_EQ(store(dir, {"set", "musicbgopen", "bool", "false"}).exitCode, 0);
    return dir;
}

TEST(UnsavedProgress, AStoreLockedByAnotherProcessStillOpensTheChosenLevel) {
    hostproc::TempFolder work;
    const std::string dir = storeWithProgress(work, "locked");
    WriteLock lock(dir + "/" + STORE_FILE);
    ASSERT_TRUE(lock.held());

    hostproc::Result run = play(dir, std::string(TO_WORLD_1) + "dump -\n" + LEVEL_2);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    Where where = lastDump(run);
    EXPECT_EQ(where.scene, "GameScene") << run.err;
    EXPECT_EQ(where.world, 1);
    EXPECT_EQ(where.level, 2);
    EXPECT_EQ(run.err.find("no level chosen"), std::string::npos) << run.err;
    // The player is told on the screen that follows the failed write, and only once.
    std::vector<std::string> seen = dumps(run);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_NE(seen[0].find(std::string(NOTE) + "database is locked"), std::string::npos);
    EXPECT_EQ(seen[1].find(NOTE), std::string::npos);
    // Said once, with the reason, however many sets failed.
    EXPECT_EQ(count(run.err, "UserDefault: cannot save"), 1u) << run.err;
    EXPECT_NE(run.err.find("database is locked"), std::string::npos) << run.err;

    hostproc::Result set = store(dir, {"set", "score1-2", "int", "1"});
    EXPECT_EQ(set.exitCode, 1) << set.out;
    EXPECT_NE(set.err.find("database is locked"), std::string::npos) << set.err;
    hostproc::Result reset = store(dir, {"reset"});
    EXPECT_EQ(reset.exitCode, 1) << reset.out;
    EXPECT_EQ(reset.out.find("every key removed"), std::string::npos) << reset.out;
    EXPECT_NE(reset.err.find("database is locked"), std::string::npos) << reset.err;
}

TEST(UnsavedProgress, AKvTableOfAnotherShapeIsSetAsideAndItsRowsCarried) {
    struct Case {
        const char* name;
        const char* schema;
        const char* insert;
        bool rowsCarried;
    };
    const Case cases[] = {
        {"no primary key", "CREATE TABLE kv(key TEXT, type TEXT, value TEXT)",
         "INSERT INTO kv VALUES('score1-1', 'int', '3')", true},
        {"a view",
         "CREATE TABLE progress(key TEXT, type TEXT, value TEXT); CREATE VIEW kv AS SELECT * FROM progress",
         "INSERT INTO progress VALUES('score1-1', 'int', '3')", true},
        {"other columns", "CREATE TABLE kv(name TEXT, data BLOB)", "INSERT INTO kv VALUES('score1-1', x'03')",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hostproc::TempFolder work;
        const std::string file = work.file(STORE_FILE);
        runSql(file, std::string(c.schema) + "; " + c.insert);

        hostproc::Result run = play(work.path(), std::string(TO_WORLD_1) + LEVEL_2);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_NE(run.err.find("UserDefault: " + file + " is not the game's store"), std::string::npos)
            << run.err;
        EXPECT_EQ(run.err.find("UserDefault: cannot save"), std::string::npos) << run.err;
        // Level 2 opens only when level 1's stars came across.
        EXPECT_EQ(lastDump(run).scene, c.rowsCarried ? "GameScene" : "SmallScene") << run.err;
        size_t aside = 0;
        for (const auto& entry : fs::directory_iterator(work.path())) {
            aside += entry.path().filename().string().find(".foreign-") != std::string::npos;
        }
        EXPECT_GE(aside, 1u);
        EXPECT_EQ(store(work.path(), {"get", "nowbigLevel"}).out, "1\n");
    }
}

TEST(UnsavedProgress, AFullDiskOrAReadOnlyFolderLosesNoProgressAndTheStoreCommandsSaySo) {
    enum class Disk { FillsDuringTheSession, Full, ReadOnly };
    struct Case {
        const char* name;
        Disk disk;
        // The log's line, and the reason the note gives.
        const char* logged;
        const char* reason;
    };
    const Case cases[] = {
        {"a disk that fills during the session", Disk::FillsDuringTheSession, "UserDefault: cannot save",
         "database or disk is full"},
        {"a full disk", Disk::Full, "cannot be written", ""},
        {"a read-only folder", Disk::ReadOnly, "cannot be written", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hostproc::TempFolder work;
        const std::string source = storeWithProgress(work, "source");
        const std::string dir = work.file("saves");
        fs::create_directories(dir);
        // The folder as a game that played there leaves it: the store and the lock file.
        auto copyStore = [&] {
            fs::copy_file(source + "/" + STORE_FILE, dir + "/" + STORE_FILE);
            std::ofstream(dir + "/match3.lock") << "1\n";
        };
        privatemounts::Outcome outcome = privatemounts::run(
            [&] {
                if (c.disk == Disk::ReadOnly) {
                    copyStore();
                    return privatemounts::makeReadOnly(dir);
                }
                std::string error = privatemounts::mountSmallDisk(dir, 256);
                if (error.empty()) {
                    copyStore();
                    if (c.disk == Disk::FillsDuringTheSession) {
                        // The store's shared memory is in place, so it opens; the first write finds no room.
                        std::ofstream(dir + "/" + STORE_FILE + "-shm", std::ios::binary)
                            << std::string(32768, '\0');
                        std::ofstream(dir + "/" + STORE_FILE + "-wal", std::ios::binary);
                    }
                    error = privatemounts::fillDisk(dir);
                }
                return error;
            },
            {{{"--save-dir", dir, "store", "list"}, ""},
             {playArgs(dir), std::string("frames 3\ndump -\n") + TO_WORLD_1 + "dump -\n" + LEVEL_2},
             {{"--save-dir", dir, "store", "set", "score1-2", "int", "1"}, ""},
             {{"--save-dir", dir, "store", "reset"}, ""},
             {{"--save-dir", dir, "store", "list"}, ""}});
        if (outcome.unavailable()) {
            GTEST_SKIP() << outcome.notRun;
        }
        ASSERT_EQ(outcome.notRun, "");
        ASSERT_EQ(outcome.runs.size(), 5u);
        const std::string progress = "musicbgopen\tbool\tfalse\nscore1-1\tint\t3\n";
        EXPECT_EQ(outcome.runs[0].exitCode, 0) << outcome.runs[0].err;
        EXPECT_EQ(outcome.runs[0].out, progress);

        // The progress shows (level 2 opens), the chosen level is the one that opens.
        const hostproc::Result& run = outcome.runs[1];
        EXPECT_EQ(run.exitCode, 0) << run.err;
        Where where = lastDump(run);
        EXPECT_EQ(where.scene, "GameScene") << run.err;
        EXPECT_EQ(where.level, 2);
        EXPECT_EQ(count(run.err, c.logged), 1u) << run.err;
        EXPECT_EQ(run.err.find("UserDefault: cannot open"), std::string::npos) << run.err;
        // The note: on the title when the store opened read-only, else after the failed write.
        std::vector<std::string> seen = dumps(run);
        ASSERT_EQ(seen.size(), 3u);
        const std::string& told = c.disk == Disk::FillsDuringTheSession ? seen[1] : seen[0];
        EXPECT_NE(told.find(std::string(NOTE) + c.reason), std::string::npos);

        const hostproc::Result& set = outcome.runs[2];
        EXPECT_EQ(set.exitCode, 1) << set.err;
        EXPECT_NE(set.err.find("match3: store: cannot save score1-2 to " + dir + "/" + STORE_FILE + ": "),
                  std::string::npos)
            << set.err;
        const hostproc::Result& reset = outcome.runs[3];
        EXPECT_EQ(reset.exitCode, 1) << reset.out;
        EXPECT_EQ(reset.out, "");
        EXPECT_NE(reset.err.find("match3: store: cannot reset"), std::string::npos) << reset.err;
        EXPECT_EQ(outcome.runs[4].out, progress);
    }
}

// A store of 180 keys, as three worlds of play leave it.
TEST(UnsavedProgress, ADamagedRowCostsThatRowAlone) {
    hostproc::TempFolder work;
    std::string bytes = storefiles::threeWorldsStore(work.file("model.sqlite"));
    // The row of score2-15 in the table (not the index, where no type follows the key): one bit of
    // its record header flipped.
    size_t row = storefiles::keyInStore(bytes, "score2-15", true);
    ASSERT_NE(row, std::string::npos);
    bytes[row - 1] = char(bytes[row - 1] ^ 0x80);
    const std::string dir = work.file("saves");
    fs::create_directories(dir);
    work.write("saves/UserDefault.sqlite", bytes);

    hostproc::Result run = play(dir, "frames 5\ndump -\n");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("is damaged"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("starting fresh with 179 rows saved, 1 lost"), std::string::npos) << run.err;
    hostproc::Result list = store(dir, {"list"});
    EXPECT_EQ(count(list.out, "\n"), 179u);
    EXPECT_EQ(list.out.find("\nscore2-15\t"), std::string::npos);
    EXPECT_NE(list.out.find("\nbestscore2-15\t"), std::string::npos);
    EXPECT_NE(list.out.find("score3-30\tint\t3\n"), std::string::npos);

    // In a folder that takes no write the file stays; the session still has what could be read.
    const std::string locked = work.file("read-only");
    fs::create_directories(locked);
    privatemounts::Outcome outcome = privatemounts::run(
        [&] {
            work.write("read-only/UserDefault.sqlite", bytes);
            return privatemounts::makeReadOnly(locked);
        },
        {{playArgs(locked), "frames 5\ndump -\n"}});
    if (outcome.unavailable()) {
        GTEST_SKIP() << outcome.notRun;
    }
    ASSERT_EQ(outcome.runs.size(), 1u) << outcome.notRun;
    const hostproc::Result& readOnly = outcome.runs[0];
    EXPECT_NE(
        readOnly.err.find("cannot be moved aside (Read-only file system); this session goes on with 179 "
                          "rows saved, 1 lost"),
        std::string::npos)
        << readOnly.err;
    rapidjson::Document dump;
    dump.Parse(readOnly.out.c_str());
    ASSERT_TRUE(dump.IsObject()) << readOnly.out;
    EXPECT_EQ(dump["store"].MemberCount(), 179u);
    EXPECT_EQ(work.read("read-only/UserDefault.sqlite"), bytes);
}

TEST(UnsavedProgress, StoredValuesOutsideTheirRangesAreReadAsTheNearestInRange) {
    hostproc::TempFolder work;
    const std::string dir = work.file("saves");
    // Every level of world 1 won with three stars, the first with an absurd count.
    std::string script = "store set score1-1 int 2147483647\n";
    for (int level = 2; level <= 30; ++level) {
        script += "store set score1-" + std::to_string(level) + " int 3\n";
    }
    // World 2 opens with 80 stars of world 1; then a level of world 2.
    hostproc::Result run =
        play(dir, script + "frames 5\ntap 400 540\nwait 0.3\ntap 568 700\nwait 0.3\n" + LEVEL_1);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    Where where = lastDump(run);
    EXPECT_EQ(where.scene, "GameScene") << run.err;
    EXPECT_EQ(where.world, 2);
    EXPECT_EQ(where.level, 1);
}

// A game that runs on a save folder until it is killed, its app layer on pipes.
class RunningGame {
public:
    explicit RunningGame(const std::string& dir, const std::vector<std::string>& more = {}) {
        if (pipe(m_in) != 0 || pipe(m_out) != 0) {
            return;
        }
        m_pid = fork();
        if (m_pid == 0) {
            close(m_in[1]);
            close(m_out[0]);
            std::vector<std::string> args = {"--headless", "--save-dir", dir, "--app-layer", "stdio"};
            args.insert(args.end(), more.begin(), more.end());
            hostproc::execChild(MATCH3_BINARY, args, {"SDL_AUDIODRIVER=dummy"}, m_in[0], m_out[1],
                                open("/dev/null", O_WRONLY));
        }
        close(m_in[0]);
        close(m_out[1]);
    }
    ~RunningGame() {
        kill(SIGKILL);
        close(m_in[1]);
        close(m_out[0]);
    }
    pid_t pid() const { return m_pid; }
    // True once the game has launched: its app layer's first line (the launch's full-screen
    // advertisement) has come, within half a minute.
    bool launched() {
        std::string text;
        char buffer[4096];
        pollfd fd{m_out[0], POLLIN, 0};
        while (text.find('\n') == std::string::npos && poll(&fd, 1, 30000) > 0) {
            ssize_t n = read(m_out[0], buffer, sizeof buffer);
            if (n <= 0) {
                break;
            }
            text.append(buffer, size_t(n));
        }
        return text.find("showFull") != std::string::npos;
    }
    void kill(int signal) {
        if (m_pid > 0) {
            ::kill(m_pid, signal);
            waitpid(m_pid, nullptr, 0);
            m_pid = -1;
        }
    }

private:
    int m_in[2] = {-1, -1};
    int m_out[2] = {-1, -1};
    pid_t m_pid = -1;
};

TEST(OneGamePerSaveFolder, ASecondGameSaysTheFolderIsInUseAndAStaleLockNeverBlocks) {
    hostproc::TempFolder work;
    const std::string dir = storeWithProgress(work, "saves");
    {
        RunningGame first(dir);
        ASSERT_TRUE(first.launched());
        hostproc::Result second = play(dir, "frames 5\ndump -\n");
        EXPECT_EQ(second.exitCode, 2);
        EXPECT_EQ(second.out, "");
        EXPECT_EQ(second.err, "match3: the save folder " + dir + "/ is in use by another game (process " +
                                  std::to_string(first.pid()) +
                                  "); end that game first or give another --save-dir\n");
        // The store commands still work on it.
        EXPECT_EQ(store(dir, {"get", "score1-1"}).out, "3\n");
        EXPECT_EQ(store(dir, {"set", "score1-2", "int", "1"}).exitCode, 0);
        // Killed, it leaves its lock file behind and releases nothing itself.
        first.kill(SIGKILL);
    }
    EXPECT_TRUE(fs::exists(dir + "/match3.lock"));
    hostproc::Result after = play(dir, "frames 5\ndump -\n");
    EXPECT_EQ(after.exitCode, 0) << after.err;
    EXPECT_EQ(lastDump(after).scene, "MainScene") << after.err;
}

// A level map tried out saves nothing: it runs beside a game on the same folder, beside another
// map session, and a game starts beside it; the store file is read, never written.
TEST(OneGamePerSaveFolder, MapSessionsTakeNoLockAndLeaveTheStoreAsItWas) {
    hostproc::TempFolder work;
    const std::string dir = storeWithProgress(work, "saves");
    levelmap::LayerRows target(10, "........");
    target[9] = "...9....";
    const std::string map =
        work.write("mine.tmx", levelmap::levelXml(levelmap::tileSetFilesFrom(work.path()),
                                                  levelmap::LayerRows(10, "11111111"), target,
                                                  levelmap::LayerRows(10, "........")));
    const std::string before = store(dir, {"list"}).out;
    auto playMap = [&] {
        std::vector<std::string> args = playArgs(dir);
        args.insert(args.end(), {"--assets", MATCH3_ASSETS, "--map", map});
        // A change the session makes reads back in the session only.
        return hostproc::match3(args, "store set score1-2 int 2\nframes 30\ndump -\n");
    };
    auto mapSessionRan = [&](const hostproc::Result& run) {
        EXPECT_EQ(run.exitCode, 0) << run.err;
        std::vector<std::string> all = dumps(run);
        ASSERT_FALSE(all.empty()) << run.err;
        rapidjson::Document dump;
        dump.Parse(all.back().c_str());
        ASSERT_TRUE(dump.IsObject());
        EXPECT_TRUE(dump["game"].IsObject() && dump["game"]["fromMapFile"].GetBool());
        EXPECT_FALSE(dump["game"]["levelMissing"].GetBool()) << run.err;
        EXPECT_EQ(dump["store"]["score1-1"].GetInt(), 3) << "the player's store is read";
        EXPECT_EQ(dump["store"]["score1-2"].GetInt(), 2);
        EXPECT_EQ(run.err.find("not being saved"), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find("could not be saved"), std::string::npos) << run.err;
    };
    {
        RunningGame game(dir);
        ASSERT_TRUE(game.launched());
        mapSessionRan(playMap());
        RunningGame mapGame(dir, {"--assets", MATCH3_ASSETS, "--map", map});
        ASSERT_TRUE(mapGame.launched());
        mapSessionRan(playMap());
    }
    {
        // A map session first, then the game.
        RunningGame mapGame(dir, {"--assets", MATCH3_ASSETS, "--map", map});
        ASSERT_TRUE(mapGame.launched());
        hostproc::Result run = play(dir, "frames 5\ndump -\n");
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(lastDump(run).scene, "MainScene") << run.err;
    }
    EXPECT_EQ(store(dir, {"list"}).out, before);

    // On a folder without a store, a map session makes none.
    const std::string fresh = work.file("fresh");
    fs::create_directories(fresh);
    std::vector<std::string> args = {"--headless", "--save-dir", fresh,      "--assets", MATCH3_ASSETS,
                                     "--map",      map,          "--script", "-"};
    EXPECT_EQ(hostproc::match3(args, "frames 30\n").exitCode, 0);
    EXPECT_FALSE(fs::exists(fresh + "/" + STORE_FILE));
    EXPECT_FALSE(fs::exists(fresh + "/match3.lock"));
}

} // namespace
