#include "engine/platform/StoreFile.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

#include "engine/platform/SqliteStatement.h"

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

Opened quickCheck(sqlite3* db, std::string& reason) {
    SqliteStatement check(db, "PRAGMA quick_check");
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
    if (result == Opened::Ready) {
        result = quickCheck(handle, reason);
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
    } else {
        sqlite3_close(handle);
    }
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
    newPath = asideName(path, why == Opened::Foreign ? "foreign" : "damaged");
    if (std::rename(path.c_str(), newPath.c_str()) != 0) {
        error = std::strerror(errno);
        return false;
    }
    for (const char* suffix : {"-wal", "-shm"}) {
        std::string companion = path + suffix;
        if (fileExists(companion)) {
            std::rename(companion.c_str(), (newPath + suffix).c_str());
        }
    }
    return true;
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
