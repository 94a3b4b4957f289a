// The real program on a damaged save store: a file cut short, zero-filled or of random bytes is
// set aside with a log line, the game starts fresh on the title screen, and what it saves from
// then on lasts; one flipped byte of the key index, the schema or the table's root costs no row;
// a kill at any moment of setting a store aside loses none of the rows saved from it.
#include <gtest/gtest.h>
#include <signal.h>

#include <rapidjson/document.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "support/host_process.h"
#include "support/store_files.h"

namespace fs = std::filesystem;

namespace {

// A healthy store of some size, written by the program itself.
std::string healthyStore(const hostproc::TempFolder& work) {
    // Thirty separate runs of the program, one per key, so each row has passed through a full
    // open, write and exit. The bytes are read back only after the last run has ended.
    const std::string dir = work.file("healthy");
    for (int level = 1; level <= 30; ++level) {
        hostproc::Result set = hostproc::match3(
            {"--save-dir", dir, "store", "set", "score1-" + std::to_string(level), "int", "3"});
        EXPECT_EQ(set.exitCode, 0) << set.err;
    }
    return work.read("healthy/UserDefault.sqlite");
}

// Each damage gets a folder of its own, named after its case. A game session meets the damaged
// file first, then two store runs write and read a key. As those are separate processes, the value
// must reach the disk to be seen.
TEST(DamagedStore, TheGameSetsItAsideStartsFreshAndSavesAgain) {
    hostproc::TempFolder work;
    const std::string healthy = healthyStore(work);
    ASSERT_GT(healthy.size(), 0u);
    // A fixed seed gives the same noise on every run, so a failure repeats.
    std::mt19937 random(11);
    std::string noise(healthy.size(), '\0');
    for (char& c : noise) {
        c = char(random() & 0xff);
    }
    // Half a file still begins with a valid SQLite header and breaks only further in. The other
    // two keep the full size but have no header, so the size alone gives nothing away.
    const std::pair<const char*, std::string> damages[] = {
        {"cut-short", healthy.substr(0, healthy.size() / 2)},
        {"zero-filled", std::string(healthy.size(), '\0')},
        {"random", noise},
    };
    for (const auto& [name, bytes] : damages) {
        SCOPED_TRACE(name);
        const std::string dir = work.file(name);
        fs::create_directories(dir);
        work.write(std::string(name) + "/UserDefault.sqlite", bytes);

        // The title, its sound panel opened.
        hostproc::Result run = hostproc::match3(
            {"--headless", "--save-dir", dir, "--seed", "7", "--app-layer", "none", "--script", "-"},
            "frames 30\ntap 653 230\nwait 1.6\ndump -\n");
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_NE(run.err.find("UserDefault: " + dir + "/UserDefault.sqlite is damaged"), std::string::npos)
            << run.err;
        // The whole output parses as one JSON document because the script dumps just once; a
        // second dump would be a parse error.
        rapidjson::Document dump;
        dump.Parse(run.out.c_str());
        ASSERT_TRUE(dump.IsObject()) << run.out;
        EXPECT_STREQ(dump["scene"].GetString(), "MainScene");
        EXPECT_FALSE(dump["store"].HasMember("score1-1"));

        size_t aside = 0;
        for (const auto& entry : fs::directory_iterator(dir)) {
            aside += entry.path().filename().string().find(".damaged-") != std::string::npos;
        }
        // At least one, not exactly one: this count matches on the name alone, so a set-aside -wal
        // or -shm companion would be counted as well.
        EXPECT_GE(aside, 1u);

        // The value 2 differs from the 3 of the healthy store, so reading back 2 proves the new
        // write and not a surviving old row.
        hostproc::Result set = hostproc::match3({"--save-dir", dir, "store", "set", "score1-1", "int", "2"});
        ASSERT_EQ(set.exitCode, 0) << set.err;
        hostproc::Result get = hostproc::match3({"--save-dir", dir, "store", "get", "score1-1"});
        EXPECT_EQ(get.exitCode, 0) << get.err;
        EXPECT_EQ(get.out, "2\n");
        EXPECT_EQ(get.err.find("damaged"), std::string::npos) << get.err;
    }
}

// The store's files in dir: the store itself, files set aside, anything else.
struct Folder {
    std::vector<std::string> aside; // names of the set-aside store files, not their WAL companions
    std::vector<std::string> others;
};

Folder filesIn(const std::string& dir) {
    Folder folder;
    for (const auto& entry : fs::directory_iterator(dir)) {
        std::string name = entry.path().filename().string();
        // The length test comes first because size() - 4 would wrap around for a name under four
        // characters. Companions of the live store and of set-aside files end up in neither list.
        bool companion = name.size() > 4 && (name.compare(name.size() - 4, 4, "-wal") == 0 ||
                                             name.compare(name.size() - 4, 4, "-shm") == 0);
        if (name.find(".damaged-") != std::string::npos) {
            if (!companion) {
                folder.aside.push_back(name);
            }
        } else if (name != "UserDefault.sqlite" && !companion) {
            folder.others.push_back(name);
        }
    }
    return folder;
}

// Three worlds of play with the record header of score2-15's row flipped: a start sets the file
// aside with every row but that one.
std::string damagedThreeWorlds(const hostproc::TempFolder& work) {
    std::string bytes = storefiles::threeWorldsStore(work.file("model.sqlite"));
    size_t row = storefiles::keyInStore(bytes, "score2-15", true);
    EXPECT_NE(row, std::string::npos);
    // In a SQLite record the header ends right before the first column's text, so row - 1 is the
    // header's last byte. Its top bit says that a number goes on in the next byte; setting it
    // makes the header run on into the key.
    bytes[row - 1] = char(bytes[row - 1] ^ 0x80);
    return bytes;
}

TEST(DamagedStore, AKillAtAnyMomentOfSettingItAsideLosesNoRowSavedFromIt) {
    hostproc::TempFolder work;
    const std::string damaged = damagedThreeWorlds(work);
    // The folder is wiped first, so every pass of the loop starts from the same damaged bytes with
    // nothing left from the previous kill.
    auto storeIn = [&](const std::string& name) {
        const std::string dir = work.file(name);
        fs::remove_all(dir);
        fs::create_directories(dir);
        work.write(name + "/UserDefault.sqlite", damaged);
        return dir;
    };
    auto list = [](const std::string& dir) { return hostproc::match3({"--save-dir", dir, "store", "list"}); };
    const std::string undisturbed = storeIn("undisturbed");
    ASSERT_EQ(list(undisturbed).exitCode, 0);
    // The first list sets the damaged file aside; this second one reads what that left on disk,
    // which makes it the reference for every killed run.
    const std::string saved = list(undisturbed).out;
    ASSERT_EQ(std::count(saved.begin(), saved.end(), '\n'), 179) << saved;

    // AddressSanitizer stops a program whose preloaded library comes before its own runtime, so
    // that check is turned off. Options already set are kept in front: "a=1" becomes
    // "a=1:verify_asan_link_order=0".
    std::string asan = std::getenv("ASAN_OPTIONS") ? std::getenv("ASAN_OPTIONS") : "";
    int kills = 0;
    // The kill moves one change later on each pass. The loop ends when a run exits with 0, having
    // finished before reaching its kill point.
    for (int change = 1;; ++change) {
        ASSERT_LT(change, 2000) << "the start never got to its end";
        SCOPED_TRACE("killed before its change " + std::to_string(change) + " to the save folder");
        const std::string dir = storeIn("killed");
        hostproc::Result run =
            hostproc::run(MATCH3_BINARY, {"--save-dir", dir, "store", "list"}, "",
                          {"LD_PRELOAD=" MATCH3_KILL_LIBRARY, "MATCH3_KILL_DIR=" + dir,
                           "MATCH3_KILL_AT=" + std::to_string(change),
                           "ASAN_OPTIONS=" + asan + (asan.empty() ? "" : ":") + "verify_asan_link_order=0"});
        if (run.exitCode == 0) {
            EXPECT_EQ(run.out, saved);
            break;
        }
        // 128 + 9 = 137 stands for death by SIGKILL; another code means that the program failed by
        // itself.
        ASSERT_EQ(run.exitCode, 128 + SIGKILL) << run.err;
        ++kills;
        // The next start runs without the kill library and must reach the same rows, whether the
        // kill came before the first change or between two later ones.
        hostproc::Result next = list(dir);
        ASSERT_EQ(next.out, saved) << next.err;
        // The damaged file is kept, once, as it was; nothing half-made is left.
        Folder folder = filesIn(dir);
        ASSERT_EQ(folder.aside.size(), 1u);
        EXPECT_EQ(work.read("killed/" + folder.aside[0]), damaged);
        // The streamed name is evaluated only when the check fails, so an empty list is never
        // indexed.
        EXPECT_TRUE(folder.others.empty()) << folder.others[0];
    }
    // Setting a store aside makes many changes to the folder: the kills fell among them.
    EXPECT_GT(kills, 10);
}

// The digits the world selection shows: each world's stars, read key by key.
std::vector<std::string> starDigits(const std::string& dumpLine) {
    rapidjson::Document dump;
    dump.Parse(dumpLine.c_str());
    std::vector<std::string> digits;
    if (!dump.IsObject() || !dump["nodes"].IsObject()) {
        return digits;
    }
    // A depth-first walk with its own stack. The pointers stay valid because the document is not
    // changed meanwhile.
    std::vector<const rapidjson::Value*> stack{&dump["nodes"]};
    while (!stack.empty()) {
        const rapidjson::Value* node = stack.back();
        stack.pop_back();
        if (node->HasMember("image") && (*node)["image"].IsString()) {
            std::string image = (*node)["image"].GetString();
            if (image.find("_n") != std::string::npos) {
                digits.push_back(image);
            }
        }
        if (node->HasMember("children")) {
            const auto& children = (*node)["children"].GetArray();
            // Pushed last to first, so the first child is popped first and the digits come out in
            // document order.
            for (auto child = children.End(); child != children.Begin();) {
                stack.push_back(&*--child);
            }
        }
    }
    return digits;
}

TEST(DamagedStore, OneFlippedByteOfTheKeyIndexTheSchemaOrTheTableRootCostsNoRow) {
    hostproc::TempFolder work;
    const std::string healthy = storefiles::threeWorldsStore(work.file("model.sqlite"));
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(work.file("model.sqlite").c_str(), &db, SQLITE_OPEN_READONLY, nullptr),
              SQLITE_OK);
    sqlite3_stmt* select = nullptr;
    sqlite3_prepare_v2(db, "SELECT rootpage FROM sqlite_master WHERE name = 'kv'", -1, &select, nullptr);
    ASSERT_EQ(sqlite3_step(select), SQLITE_ROW);
    // SQLite counts pages from 1, so root page 2 starts at byte (2 - 1) * 4096 = 4096. This relies
    // on the store having 4096-byte pages.
    const size_t root = size_t(sqlite3_column_int(select, 0) - 1) * 4096;
    sqlite3_finalize(select);
    sqlite3_close(db);
    const size_t schema = healthy.find("CREATE TABLE kv(");
    ASSERT_NE(schema, std::string::npos);
    const size_t indexEntry = storefiles::keyInStore(healthy, "score2-15", false);
    const size_t rowKey = storefiles::keyInStore(healthy, "score2-15", true);
    ASSERT_NE(indexEntry, std::string::npos);
    ASSERT_NE(rowKey, std::string::npos);

    const std::string toWorlds = "frames 5\ntap 400 540\nwait 0.5\ndump -\n";
    auto play = [&](const std::string& dir) {
        return hostproc::match3(
            {"--headless", "--save-dir", dir, "--seed", "7", "--app-layer", "none", "--script", "-"},
            toWorlds);
    };
    const std::string healthyDir = work.file("healthy");
    fs::create_directories(healthyDir);
    work.write("healthy/UserDefault.sqlite", healthy);
    const std::vector<std::string> shown = starDigits(play(healthyDir).out);
    // Two empty lists would compare equal, so the reference must show some digits.
    ASSERT_FALSE(shown.empty());
    // Listed after a play session, as in the cases below, so anything the session itself writes is
    // in both lists.
    const std::string listed = hostproc::match3({"--save-dir", healthyDir, "store", "list"}).out;

    struct Case {
        const char* name;
        // Offset in the file of the byte to invert.
        size_t flipped;
        const char* logged;
    };
    // Offset 5 in "score2-15" is the "2", so the index and the row disagree on one key. "CREATE
    // TABLE kv(" has 16 characters: offset 15 is the bracket, 16 the first letter of a column
    // name. A page's first byte gives its kind. Cell pointers start at byte 8 of a leaf page or 12
    // of an interior one, so root + 12 falls among them in both.
    const Case cases[] = {
        {"a key in the key index", indexEntry + 5, "its key index is rebuilt and every row kept"},
        {"a key in its table row", rowKey + 5, "its key index is rebuilt and every row kept"},
        {"a column's name in the schema", schema + 16, "with 180 rows saved, 0 lost"},
        {"the syntax of the schema", schema + 15, "with 180 rows saved, 0 lost"},
        {"the kind of the table's root page", root, "with 180 rows saved, 0 lost"},
        {"a cell pointer of the table's root page", root + 12, "with 180 rows saved, 0 lost"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string bytes = healthy;
        bytes[c.flipped] = char(bytes[c.flipped] ^ 0xff);
        const std::string name = "flip-" + std::to_string(c.flipped);
        fs::create_directories(work.file(name));
        work.write(name + "/UserDefault.sqlite", bytes);
        hostproc::Result run = play(work.file(name));
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_NE(run.err.find(c.logged), std::string::npos) << run.err;
        EXPECT_EQ(starDigits(run.out), shown);
        // Equal lists also mean that the key spoilt in its table row is back with its right
        // spelling, not merely that the number of rows agrees.
        EXPECT_EQ(hostproc::match3({"--save-dir", work.file(name), "store", "list"}).out, listed);
    }
}

} // namespace
