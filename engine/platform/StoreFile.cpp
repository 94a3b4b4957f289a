#include "engine/platform/StoreFile.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <vector>

#include "engine/platform/SqliteStatement.h"
#include "engine/scene/Label.h"

namespace eng::storefile {
namespace {

constexpr const char* SCHEMA =
    "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value TEXT NOT NULL)";

// Corruption is damage; a busy, full, read-only or missing disk is not, and must never cost the
// player the file.
Opened classify(int code) {
    int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB ? Opened::Damaged : Opened::Unavailable;
}

Opened exec(sqlite3* db, const char* sql, std::string& reason) {
    int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) {
        return Opened::Ready;
    }
    reason = sqliteError(db);
    return classify(rc);
}

// SQLite's full check, which unlike quick_check also holds every index against its table: a
// flipped byte in the key index passes quick_check while lookups miss keys that are on disk.
Opened integrityCheck(sqlite3* db, std::string& reason) {
    SqliteStatement check(db, "PRAGMA integrity_check(1)");
    int rc = check.step();
    if (rc != SQLITE_ROW) {
        reason = check.error();
        return classify(rc);
    }
    if (check.column(0) != "ok") {
        reason = oneLine(check.column(0));
        return Opened::Damaged;
    }
    return Opened::Ready;
}

// A key as the game writes one: UTF-8 text without control characters.
bool isKeyText(const std::string& key) {
    if (std::any_of(key.begin(), key.end(), [](char c) { return (unsigned char)c < 0x20 || c == 0x7f; })) {
        return false;
    }
    std::u32string points = decodeUtf8(key);
    return std::find(points.begin(), points.end(), U'\uFFFD') == points.end();
}

// The key index holds a copy of every key. Where a row's key and its copy differ, one of them was
// hit; when the row's is no key text and the copy is, the row's is the one hit. Row id -> key.
std::map<sqlite3_int64, std::string> keysToTakeFromIndex(sqlite3* db) {
    std::map<sqlite3_int64, std::string> copies, keys;
    SqliteStatement index(db, "SELECT rowid, key FROM kv INDEXED BY sqlite_autoindex_kv_1");
    while (index.step() == SQLITE_ROW) {
        copies[index.number(0)] = index.column(1);
    }
    SqliteStatement table(db, "SELECT rowid, key FROM kv NOT INDEXED");
    while (table.step() == SQLITE_ROW) {
        auto copy = copies.find(table.number(0));
        std::string key = table.column(1);
        if (copy != copies.end() && copy->second != key && !isKeyText(key) && isKeyText(copy->second)) {
            keys[copy->first] = copy->second;
        }
    }
    return keys;
}

// The key index is made from the table: where only the index is wrong, rebuilding it loses
// nothing, and a row key that was hit is put right from its copy in the index first. Kept only
// when the whole file passes the check afterwards.
bool rebuildIndex(sqlite3* db) {
    std::string ignored;
    if (exec(db, "BEGIN IMMEDIATE", ignored) != Opened::Ready) {
        return false;
    }
    std::map<sqlite3_int64, std::string> keys = keysToTakeFromIndex(db);
    bool rebuilt = exec(db, "REINDEX kv", ignored) == Opened::Ready;
    SqliteStatement update(db, "UPDATE kv SET key = ?1 WHERE rowid = ?2");
    for (auto row = keys.begin(); rebuilt && row != keys.end(); ++row) {
        update.bind(1, row->second);
        update.bind(2, row->first);
        rebuilt = update.step() == SQLITE_DONE;
        update.reset();
    }
    rebuilt = rebuilt && integrityCheck(db, ignored) == Opened::Ready &&
              exec(db, "COMMIT", ignored) == Opened::Ready;
    if (!sqlite3_get_autocommit(db)) {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    return rebuilt;
}

// The game's kv is a table of the columns key, type and value, keyed by key. Anything else named
// kv belongs to some other program. A file without kv gets the game's table when it may be written.
Opened checkTable(sqlite3* db, bool mayCreate, std::string& reason) {
    SqliteStatement kind(db, "SELECT type FROM sqlite_master WHERE name = 'kv'");
    int rc = kind.step();
    if (rc == SQLITE_DONE) {
        if (mayCreate) {
            return exec(db, SCHEMA, reason);
        }
        reason = "it holds no kv table";
        return Opened::Unavailable;
    }
    if (rc != SQLITE_ROW) {
        reason = kind.error();
        return classify(rc);
    }
    if (kind.column(0) != "table") {
        reason = "kv is a " + kind.column(0) + ", not a table";
        return Opened::Foreign;
    }
    SqliteStatement columns(db, "PRAGMA table_info(kv)");
    std::vector<std::string> names;
    // Column 5 is a column's place in the primary key, 0 when it is not part of it.
    bool keyedByKey = true;
    while ((rc = columns.step()) == SQLITE_ROW) {
        names.push_back(columns.column(1));
        keyedByKey = keyedByKey && columns.number(5) == (names.back() == "key" ? 1 : 0);
    }
    if (rc != SQLITE_DONE) {
        reason = columns.error();
        return classify(rc);
    }
    std::vector<std::string> sorted = names;
    std::sort(sorted.begin(), sorted.end());
    if (sorted != std::vector<std::string>{"key", "type", "value"}) {
        std::string list;
        for (const std::string& name : names) {
            list += (list.empty() ? "" : ", ") + name;
        }
        reason = "kv has the columns " + list + ", not key, type, value";
        return Opened::Foreign;
    }
    if (!keyedByKey) {
        reason = "kv has no primary key on key";
        return Opened::Foreign;
    }
    return Opened::Ready;
}

// Opens name with flags and runs the checks; db is set only when Ready.
Opened openChecked(const std::string& name, int flags, bool writable, sqlite3*& db, std::string& reason) {
    db = nullptr;
    sqlite3* handle = nullptr;
    int rc = sqlite3_open_v2(name.c_str(), &handle, flags, nullptr);
    if (rc != SQLITE_OK) {
        reason = handle ? sqliteError(handle) : "out of memory";
        sqlite3_close(handle);
        return classify(rc);
    }
    // Another process (the store command line) may hold the lock for a moment.
    sqlite3_busy_timeout(handle, LOCK_WAIT_MS);
    Opened result = Opened::Ready;
    // SQLite quietly opens a file it may not write for reading only; that is no writable store.
    if (writable && sqlite3_db_readonly(handle, "main") == 1) {
        reason = "the file is read-only";
        result = Opened::Unavailable;
    }
    bool repaired = false;
    if (result == Opened::Ready) {
        result = integrityCheck(handle, reason);
        if (result == Opened::Damaged && writable && rebuildIndex(handle)) {
            repaired = true;
            result = Opened::Ready;
        }
    }
    // WAL with full syncs: a set that has returned is on disk even if the process dies next.
    if (writable) {
        for (const char* sql : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=FULL"}) {
            if (result == Opened::Ready) {
                result = exec(handle, sql, reason);
            }
        }
    }
    if (result == Opened::Ready) {
        result = checkTable(handle, writable, reason);
    }
    if (result == Opened::Ready) {
        db = handle;
        return repaired ? Opened::Repaired : Opened::Ready;
    }
    sqlite3_close(handle);
    return result;
}

// A path as the path part of an SQLite file URI: every byte outside the plain ones escaped, so
// that no character of the path can act as a URI parameter.
std::string uriPath(const std::string& path) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : path) {
        if (std::isalnum(c) || std::strchr("/-._~", c)) {
            out += char(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// "<path>.<why>-20240131-235959", with "-2", "-3"... when that name is taken.
std::string asideName(const std::string& path, const char* why) {
    std::time_t now = std::time(nullptr);
    std::tm parts{};
    gmtime_r(&now, &parts);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &parts);
    std::string base = path + "." + why + "-" + stamp;
    std::string name = base;
    for (int n = 2; fileExists(name) || fileExists(name + "-wal"); ++n) {
        name = base + "-" + std::to_string(n);
    }
    return name;
}

// The files SQLite keeps beside a store while it is open or in the middle of a write.
constexpr const char* COMPANIONS[] = {"-wal", "-shm", "-journal"};

void moveCompanions(const std::string& path, const std::string& newPath) {
    for (const char* suffix : COMPANIONS) {
        std::string companion = path + suffix;
        if (fileExists(companion)) {
            std::rename(companion.c_str(), (newPath + suffix).c_str());
        }
    }
}

// A rename is only sure to survive a power cut once its folder is synced.
void syncFolder(const std::string& path) {
    size_t slash = path.find_last_of('/');
    std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Whether path holds a store whose one transaction was committed: opening it for writing rolls
// back what a process cut short left in its journal.
bool isFinishedStore(const std::string& path) {
    sqlite3* db = nullptr;
    bool finished = false;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        SqliteStatement table(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'kv'");
        finished = table.step() == SQLITE_ROW;
    }
    sqlite3_close(db);
    return finished;
}

} // namespace

Opened openWritable(const std::string& path, sqlite3*& db, std::string& reason) {
    return openChecked(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, true, db, reason);
}

Opened openReadOnly(const std::string& path, sqlite3*& db, std::string& reason) {
    Opened result = openChecked(path, SQLITE_OPEN_READONLY, false, db, reason);
    if (result != Opened::Unavailable || !fileExists(path)) {
        return result;
    }
    // Where the shared-memory file cannot be made, SQLite can still read the file as it stands.
    std::string asItStands;
    Opened read =
        openChecked(immutableUri(path), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, false, db, asItStands);
    if (read == Opened::Unavailable) {
        return result;
    }
    if (read != Opened::Ready) {
        reason = asItStands;
    }
    return read;
}

std::string immutableUri(const std::string& path) {
    return "file:" + uriPath(path) + "?immutable=1";
}

sqlite3* openInMemory() {
    sqlite3* db = nullptr;
    std::string ignored;
    if (sqlite3_open(":memory:", &db) != SQLITE_OK || exec(db, SCHEMA, ignored) != Opened::Ready) {
        sqlite3_close(db);
        return nullptr;
    }
    return db;
}

bool fileExists(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0;
}

bool moveAside(const std::string& path, Opened why, std::string& newPath, std::string& error) {
    return moveAside(path, why == Opened::Foreign ? "foreign" : "damaged", newPath, error);
}

bool moveAside(const std::string& path, const char* why, std::string& newPath, std::string& error) {
    newPath = asideName(path, why);
    // The store file first: should the process end between the renames, no file of the store is
    // left beside a WAL that is not its own.
    if (std::rename(path.c_str(), newPath.c_str()) != 0) {
        error = std::strerror(errno);
        return false;
    }
    moveCompanions(path, newPath);
    return true;
}

std::string freshName(const std::string& path) {
    return path + ".fresh";
}

bool writeFresh(const std::string& path, const std::vector<Row>& rows, std::string& reason) {
    const std::string fresh = freshName(path);
    removeStoreFiles(fresh);
    // Made here first, so that a folder that takes no file says why in the system's words.
    int fd = ::open(fresh.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        reason = std::strerror(errno);
        return false;
    }
    ::close(fd);
    sqlite3* db = nullptr;
    bool ok = sqlite3_open_v2(fresh.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK;
    // A rollback journal rather than WAL: once committed, the store is this one file.
    for (const char* sql : {"PRAGMA journal_mode=DELETE", "PRAGMA synchronous=FULL", "BEGIN", SCHEMA}) {
        ok = ok && exec(db, sql, reason) == Opened::Ready;
    }
    {
        SqliteStatement insert(db, "INSERT OR REPLACE INTO kv(key, type, value) VALUES(?1, ?2, ?3)");
        for (size_t i = 0; ok && i < rows.size(); ++i) {
            insert.bind(1, rows[i].key);
            insert.bind(2, rows[i].type);
            insert.bind(3, rows[i].value);
            if (insert.step() != SQLITE_DONE) {
                reason = insert.error();
                ok = false;
            }
            insert.reset();
        }
    }
    ok = ok && exec(db, "COMMIT", reason) == Opened::Ready;
    if (!ok && reason.empty()) {
        reason = db ? sqliteError(db) : "out of memory";
    }
    sqlite3_close(db);
    if (!ok) {
        removeStoreFiles(fresh);
    }
    return ok;
}

bool putFreshInPlace(const std::string& path, std::string& error) {
    if (std::rename(freshName(path).c_str(), path.c_str()) != 0) {
        error = std::strerror(errno);
        return false;
    }
    syncFolder(path);
    return true;
}

bool finishReplacement(const std::string& path) {
    const std::string fresh = freshName(path);
    if (!fileExists(fresh) && !fileExists(fresh + "-journal")) {
        return false;
    }
    if (fileExists(path) || !isFinishedStore(fresh)) {
        // Cut short before the damaged file went aside: that file is still there to be read again.
        removeStoreFiles(fresh);
        return false;
    }
    // The damaged file went aside; whatever of its companions stayed behind follows it.
    if (fileExists(path + "-wal") || fileExists(path + "-shm")) {
        moveCompanions(path, asideName(path, "damaged"));
    }
    std::string error;
    return putFreshInPlace(path, error);
}

void removeStoreFiles(const std::string& path) {
    ::unlink(path.c_str());
    for (const char* suffix : COMPANIONS) {
        ::unlink((path + suffix).c_str());
    }
}

std::string oneLine(std::string text) {
    for (char& c : text) {
        if (c == '\n' || c == '\r') {
            c = ' ';
        }
    }
    constexpr size_t LIMIT = 160;
    if (text.size() > LIMIT) {
        text = text.substr(0, LIMIT) + "...";
    }
    return text;
}

} // namespace eng::storefile
