// What a damaged save store costs the player, measured the way an attacker would:
//   store_damage_bench flips    every fifth byte of a store of 180 keys flipped, one at a time; for
//                               each the store is opened and all 180 keys are looked up. Per part
//                               of the file hit: keys missed (read as absent or wrong) and rows kept.
//   store_damage_bench kills [N]   the real program started on a damaged store and killed with
//                               SIGKILL N times (default 150), spread over the time that start
//                               takes; after each kill the next start lists the keys.
// Exits 1 when an index, schema or root flip misses a key, or a kill loses a row the start saves.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <sqlite3.h>

#include "engine/base/Log.h"
#include "engine/platform/UserDefault.h"
#include "support/host_process.h"

namespace fs = std::filesystem;
using eng::UserDefault;

namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), std::streamsize(bytes.size()));
}

// Three worlds of play: a star count and a best score per level.
std::map<std::string, int> threeWorlds() {
    std::map<std::string, int> keys;
    for (int world = 1; world <= 3; ++world) {
        for (int level = 1; level <= 30; ++level) {
            keys[eng::format("score%d-%d", world, level)] = 3;
            keys[eng::format("bestscore%d-%d", world, level)] = 900 + level;
        }
    }
    return keys;
}

std::string healthyStore(const std::string& path, const std::map<std::string, int>& keys) {
    UserDefault* store = UserDefault::getInstance();
    store->open(path);
    for (const auto& [key, value] : keys) {
        store->setIntegerForKey(key.c_str(), value);
    }
    UserDefault::destroyInstance();
    return readFile(path);
}

// Which part of the file each byte belongs to, from SQLite's own page list.
std::vector<std::string> partsOf(const std::string& path, size_t size) {
    std::vector<std::string> parts(size, "other");
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    int pageSize = 4096;
    int root = 0;
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "SELECT rootpage FROM sqlite_master WHERE name = 'kv'", -1, &s, nullptr);
    if (sqlite3_step(s) == SQLITE_ROW) {
        root = sqlite3_column_int(s, 0);
    }
    sqlite3_finalize(s);
    sqlite3_prepare_v2(db, "PRAGMA page_size", -1, &s, nullptr);
    if (sqlite3_step(s) == SQLITE_ROW) {
        pageSize = sqlite3_column_int(s, 0);
    }
    sqlite3_finalize(s);
    sqlite3_prepare_v2(db, "SELECT name, pageno FROM dbstat", -1, &s, nullptr);
    while (sqlite3_step(s) == SQLITE_ROW) {
        std::string name = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        int page = sqlite3_column_int(s, 1);
        std::string part = name == "kv"                      ? (page == root ? "table root" : "table leaves")
                           : name == "sqlite_autoindex_kv_1" ? "key index"
                                                             : "schema page";
        for (size_t at = size_t(page - 1) * pageSize; at < std::min(size, size_t(page) * pageSize); ++at) {
            parts[at] = part;
        }
    }
    sqlite3_finalize(s);
    sqlite3_close(db);
    for (size_t at = 0; at < 100 && at < size; ++at) {
        parts[at] = "file header";
    }
    // Within the rows of the table: each row's key, type and value text.
    std::string bytes = readFile(path);
    for (const auto& [key, value] : threeWorlds()) {
        const std::string row = key + "int" + std::to_string(value);
        for (size_t at = bytes.find(row); at != std::string::npos; at = bytes.find(row, at + 1)) {
            if (at > 0 && std::isalpha(static_cast<unsigned char>(bytes[at - 1]))) {
                continue; // "bestscore1-1" holds "score1-1"
            }
            for (size_t i = 0; i < row.size(); ++i) {
                parts[at + i] = i < key.size() ? "row key" : i < key.size() + 3 ? "row type" : "row value";
            }
        }
    }
    // The kv table's schema text itself.
    size_t sql = bytes.find("CREATE TABLE kv");
    if (sql != std::string::npos) {
        for (size_t at = sql; at < bytes.size() && bytes[at] != ')'; ++at) {
            parts[at] = "schema text";
        }
    }
    return parts;
}

struct Tally {
    int flips = 0;
    long missed = 0;
    int flipsMissing = 0; // flips after which at least one key was missed
    int fewestKept = 1 << 30;
    long kept = 0;
};

int flips() {
    std::string work = fs::temp_directory_path() / ("match3-store-flips-" + std::to_string(getpid()));
    fs::create_directories(work);
    const std::map<std::string, int> keys = threeWorlds();
    const std::string model = work + "/model.sqlite";
    const std::string healthy = healthyStore(model, keys);
    const std::vector<std::string> parts = partsOf(model, healthy.size());
    eng::setLogSink([](const std::string&) {});
    std::map<std::string, Tally> tallies;
    std::vector<double> openMs;
    const std::string file = work + "/UserDefault.sqlite";
    for (size_t at = 0; at < healthy.size(); at += 5) {
        for (const std::string& name : {file, file + "-wal", file + "-shm"}) {
            fs::remove(name);
        }
        for (const auto& entry : fs::directory_iterator(work)) {
            if (entry.path().filename().string().rfind("UserDefault.sqlite.", 0) == 0) {
                fs::remove(entry.path());
            }
        }
        std::string bytes = healthy;
        bytes[at] = char(bytes[at] ^ 0xff);
        writeFile(file, bytes);
        auto start = std::chrono::steady_clock::now();
        UserDefault* store = UserDefault::getInstance();
        store->open(file);
        openMs.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        int kept = 0;
        for (const auto& [key, value] : keys) {
            kept += store->getIntegerForKey(key.c_str(), -1) == value;
        }
        UserDefault::destroyInstance();
        Tally& t = tallies[parts[at]];
        ++t.flips;
        t.missed += long(keys.size()) - kept;
        t.flipsMissing += kept < int(keys.size());
        t.fewestKept = std::min(t.fewestKept, kept);
        t.kept += kept;
    }
    eng::setLogSink(nullptr);
    fs::remove_all(work);
    std::sort(openMs.begin(), openMs.end());
    std::printf("store of %zu keys, %zu bytes; every fifth byte flipped (xor 0xff), one at a time\n",
                keys.size(), healthy.size());
    std::printf("%-14s %6s %14s %12s %12s %12s\n", "part hit", "flips", "flips missing", "keys missed",
                "fewest kept", "mean kept");
    bool ok = true;
    for (const auto& [part, t] : tallies) {
        std::printf("%-14s %6d %14d %12ld %12d %12.1f\n", part.c_str(), t.flips, t.flipsMissing, t.missed,
                    t.fewestKept, double(t.kept) / t.flips);
        if ((part == "key index" || part == "schema text" || part == "table root") && t.missed > 0) {
            ok = false;
        }
    }
    std::printf("open (check, repair or salvage): median %.2f ms, slowest %.2f ms\n",
                openMs[openMs.size() / 2], openMs.back());
    return ok ? 0 : 1;
}

// Runs the real program with args; returns its standard output (what it wrote before a kill).
std::string runGame(const std::vector<std::string>& args, int killAfterUs, double* tookMs = nullptr) {
    int out[2];
    if (pipe(out) != 0) {
        return "";
    }
    auto start = std::chrono::steady_clock::now();
    pid_t pid = fork();
    if (pid == 0) {
        close(out[0]);
        hostproc::execChild(MATCH3_BINARY, args, {"SDL_AUDIODRIVER=dummy"}, open("/dev/null", O_RDONLY), out[1],
                            open("/dev/null", O_WRONLY));
    }
    close(out[1]);
    if (killAfterUs >= 0) {
        std::this_thread::sleep_until(start + std::chrono::microseconds(killAfterUs));
        kill(pid, SIGKILL);
    }
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) {
        text.append(buffer, size_t(n));
    }
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (tookMs) {
        *tookMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    return text;
}

size_t lines(const std::string& text) {
    return size_t(std::count(text.begin(), text.end(), '\n'));
}

int kills(int count) {
    std::string work = fs::temp_directory_path() / ("match3-store-kills-" + std::to_string(getpid()));
    fs::create_directories(work);
    const std::map<std::string, int> keys = threeWorlds();
    std::string damaged = healthyStore(work + "/model.sqlite", keys);
    // The record header of one row and the page header of the key index's first page: a start that
    // sets the file aside with all but a few rows.
    size_t row = damaged.find("score2-15int");
    damaged[row - 1] = char(damaged[row - 1] ^ 0x80);
    const std::string script = work + "/start.txt";
    writeFile(script, "frames 1\n");
    auto startOn = [&](const std::string& dir, int killAfterUs, double* tookMs = nullptr) {
        return runGame({"--headless", "--save-dir", dir, "--app-layer", "none", "--script", script},
                       killAfterUs, tookMs);
    };
    auto listed = [&](const std::string& dir) {
        return lines(runGame({"--save-dir", dir, "store", "list"}, -1));
    };
    auto freshCopy = [&](const std::string& name) {
        std::string dir = work + "/" + name;
        fs::remove_all(dir);
        fs::create_directories(dir);
        writeFile(dir + "/UserDefault.sqlite", damaged);
        return dir;
    };
    // An undisturbed start: how long it takes and how many rows it saves.
    std::vector<double> took;
    size_t saved = 0;
    for (int i = 0; i < 5; ++i) {
        std::string dir = freshCopy("undisturbed");
        double ms = 0;
        startOn(dir, -1, &ms);
        took.push_back(ms);
        saved = listed(dir);
    }
    std::sort(took.begin(), took.end());
    const double span = took[took.size() / 2];
    int lost = 0;
    std::vector<double> lostAt;
    for (int k = 0; k < count; ++k) {
        std::string dir = freshCopy("killed");
        int us = int(span * 1000.0 * (k + 0.5) / count);
        startOn(dir, us);
        size_t after = listed(dir);
        if (after < saved) {
            ++lost;
            lostAt.push_back(us / 1000.0);
        }
    }
    fs::remove_all(work);
    std::printf("a start on a damaged store of %zu keys saves %zu; it takes %.1f ms (median of 5)\n",
                keys.size(), saved, span);
    std::printf("%d kills spread over that start: %d lost rows at the next start", count, lost);
    if (!lostAt.empty()) {
        std::printf(" (killed at %.1f-%.1f ms)", lostAt.front(), lostAt.back());
    }
    std::printf("\n");
    return lost == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "flips") {
        return flips();
    }
    if (mode == "kills") {
        return kills(argc > 2 ? std::atoi(argv[2]) : 150);
    }
    std::fprintf(stderr, "usage: store_damage_bench flips | kills [N]\n");
    return 2;
}
