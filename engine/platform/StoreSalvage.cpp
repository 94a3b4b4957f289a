#include "engine/platform/StoreSalvage.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>

#include "engine/platform/SqliteStatement.h"
#include "engine/platform/StoreFile.h"
#include "engine/platform/StorePages.h"

namespace eng::storefile {
namespace {

// Row ids of a store run from 1 up, one per key ever stored; a damaged file may claim any maximum.
constexpr sqlite3_int64 MOST_ROW_LOOKUPS = 100000;
// How far to look when not even the largest row id can be read.
constexpr sqlite3_int64 LOOKUPS_WITHOUT_MAXIMUM = 1000;
// How much of a damaged file (and of its WAL) is read page by page: far more than the game's
// store ever holds, and a bound on what a foreign file of gigabytes can cost.
constexpr size_t MOST_BYTES_READ = 64u << 20;

using Rows = std::map<std::string, Row>;

void take(const SqliteStatement& select, int first, Rows& rows) {
    if (!select.isNull(first)) {
        Row row{select.column(first), select.column(first + 1), select.column(first + 2)};
        rows[row.key] = row;
    }
}

// The table in its own order until the end or the first page that cannot be read.
bool scanTable(sqlite3* db, Rows& rows) {
    SqliteStatement select(db, "SELECT key, type, value FROM kv");
    int rc;
    while ((rc = select.step()) == SQLITE_ROW) {
        take(select, 0, rows);
    }
    return rc == SQLITE_DONE;
}

// The keys the key index lists, which survive a damaged table page; false unless read whole.
bool indexedKeys(sqlite3* db, std::set<std::string>& keys) {
    SqliteStatement select(db, "SELECT key FROM kv INDEXED BY sqlite_autoindex_kv_1");
    int rc;
    while ((rc = select.step()) == SQLITE_ROW) {
        keys.insert(select.column(0));
    }
    return rc == SQLITE_DONE;
}

// Looks each row id up on its own, so that rows beyond a damaged page are still found. Returns
// the number of row ids whose lookup failed, or -1 when the range of row ids is unknown.
int lookUpEachRow(sqlite3* db, size_t keysKnown, Rows& rows) {
    sqlite3_int64 last = 0;
    bool lastKnown = false;
    SqliteStatement largest(db, "SELECT max(rowid) FROM kv");
    if (largest.step() == SQLITE_ROW) {
        last = largest.number(0);
        lastKnown = true;
    } else {
        last = std::max<sqlite3_int64>(LOOKUPS_WITHOUT_MAXIMUM, sqlite3_int64(2 * keysKnown));
    }
    last = std::min(last, MOST_ROW_LOOKUPS);
    SqliteStatement select(db, "SELECT key, type, value FROM kv WHERE rowid = ?1");
    if (!select.ok()) {
        return -1;
    }
    int failed = 0;
    for (sqlite3_int64 id = 1; id <= last; ++id) {
        select.reset();
        select.bind(1, id);
        int rc = select.step();
        if (rc == SQLITE_ROW) {
            take(select, 0, rows);
        } else if (rc != SQLITE_DONE) {
            ++failed;
        }
    }
    return lastKnown ? failed : -1;
}

// The file for reading, as it stands when its folder takes no write; null when it cannot be read.
sqlite3* openForReading(const std::string& path) {
    for (bool asItStands : {false, true}) {
        sqlite3* db = nullptr;
        std::string name = asItStands ? immutableUri(path) : path;
        int flags = SQLITE_OPEN_READONLY | (asItStands ? SQLITE_OPEN_URI : 0);
        if (sqlite3_open_v2(name.c_str(), &db, flags, nullptr) == SQLITE_OK) {
            int rc = SqliteStatement(db, "SELECT count(*) FROM sqlite_master").step();
            if (rc == SQLITE_ROW || (rc & 0xff) == SQLITE_CORRUPT || (rc & 0xff) == SQLITE_NOTADB) {
                return db;
            }
        }
        sqlite3_close(db);
    }
    return nullptr;
}

// The first MOST_BYTES_READ bytes of a file; empty when there is none.
std::string readStart(const std::string& path) {
    std::string bytes;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        return bytes;
    }
    char buffer[65536];
    for (size_t n; bytes.size() < MOST_BYTES_READ && (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) {
        bytes.append(buffer, std::min(n, MOST_BYTES_READ - bytes.size()));
    }
    std::fclose(file);
    return bytes;
}

// Rows read off the pages join those SQLite read, never replace them; of two copies of a key on
// the pages the later one (the larger row id) is taken.
void addRowsFromPages(std::vector<PageRow>& found, Rows& rows) {
    std::map<std::string, int64_t> taken;
    for (PageRow& row : found) {
        auto earlier = taken.find(row.key);
        if (earlier == taken.end() ? rows.count(row.key) != 0 : earlier->second >= row.rowid) {
            continue;
        }
        taken[row.key] = row.rowid;
        Row& kept = rows[row.key];
        kept = Row{std::move(row.key), std::move(row.type), std::move(row.value)};
    }
}

} // namespace

Salvage salvageRows(const std::string& path) {
    Salvage salvage;
    Rows rows;
    std::set<std::string> keys;
    bool indexWhole = false;
    bool tableWhole = false;
    int failedLookups = -1;
    if (sqlite3* db = openForReading(path)) {
        indexWhole = indexedKeys(db, keys);
        tableWhole = scanTable(db, rows);
        failedLookups = tableWhole ? 0 : lookUpEachRow(db, keys.size() + rows.size(), rows);
        sqlite3_close(db);
    }
    int damagedOnPages = -1;
    if (!tableWhole) {
        // Where the schema text or the table's root is hit, SQLite reaches no row (or names the
        // columns otherwise), yet each row is still on its leaf page.
        PageWalk walk = readRowsFromPages(readStart(path), readStart(path + "-wal"));
        addRowsFromPages(walk.rows, rows);
        damagedOnPages = walk.readable ? walk.damaged : -1;
    }

    if (indexWhole && !keys.empty()) {
        // The index names every row there was.
        salvage.lost = int(std::count_if(keys.begin(), keys.end(),
                                         [&rows](const std::string& key) { return rows.count(key) == 0; }));
    } else {
        salvage.lost = damagedOnPages >= 0 ? damagedOnPages : failedLookups;
    }
    for (auto& [key, row] : rows) {
        salvage.rows.push_back(std::move(row));
    }
    return salvage;
}

} // namespace eng::storefile
