#include "engine/platform/UserDefault.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace eng {
namespace {

constexpr const char* kDefaultFileName = "UserDefault.sqlite";
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value TEXT NOT NULL)";

// One prepared statement; parameters are always bound, never spliced into the SQL text.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) : m_db(db) {
        if (db && sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr) != SQLITE_OK) {
            m_stmt = nullptr;
        }
    }
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool ok() const { return m_stmt != nullptr; }
    void bind(int index, const std::string& text) {
        sqlite3_bind_text(m_stmt, index, text.data(), int(text.size()), SQLITE_TRANSIENT);
    }
    // SQLITE_ROW, SQLITE_DONE or an error code.
    int step() { return m_stmt ? sqlite3_step(m_stmt) : SQLITE_ERROR; }
    std::string column(int index) const {
        const unsigned char* text = sqlite3_column_text(m_stmt, index);
        return text ? std::string(reinterpret_cast<const char*>(text),
                                  size_t(sqlite3_column_bytes(m_stmt, index)))
                    : std::string();
    }
    std::string error() const { return m_db ? sqlite3_errmsg(m_db) : "no database"; }

private:
    sqlite3* m_db;
    sqlite3_stmt* m_stmt = nullptr;
};

// SQLite's integrity reports run over several lines; the log wants one short line.
std::string oneLine(std::string text) {
    for (char& c : text) {
        if (c == '\n' || c == '\r') {
            c = ' ';
        }
    }
    constexpr size_t kLimit = 160;
    if (text.size() > kLimit) {
        text = text.substr(0, kLimit) + "...";
    }
    return text;
}

enum class Opened { Ready, Damaged, Unavailable };

// Corruption and foreign files are damage; a busy, full, read-only or missing disk is not, and
// must never cost the player the file.
Opened classify(int code) {
    int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB ? Opened::Damaged : Opened::Unavailable;
}

Opened exec(sqlite3* db, const char* sql, std::string& reason) {
    char* message = nullptr;
    int rc = sqlite3_exec(db, sql, nullptr, nullptr, &message);
    if (rc == SQLITE_OK) {
        return Opened::Ready;
    }
    reason = message ? message : sqlite3_errmsg(db);
    sqlite3_free(message);
    return classify(rc);
}

Opened quickCheck(sqlite3* db, std::string& reason) {
    Statement check(db, "PRAGMA quick_check");
    int rc = check.ok() ? check.step() : sqlite3_errcode(db);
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

// A table named kv that lacks our columns belongs to some other program: the file is foreign.
Opened probeTable(sqlite3* db, std::string& reason) {
    Statement probe(db, "SELECT key, type, value FROM kv LIMIT 1");
    int rc = probe.ok() ? probe.step() : sqlite3_errcode(db);
    if (rc == SQLITE_ROW || rc == SQLITE_DONE) {
        return Opened::Ready;
    }
    reason = probe.error();
    return (rc & 0xff) == SQLITE_ERROR ? Opened::Damaged : classify(rc);
}

// Opens path and proves it is a usable store: readable, passes the quick check, has (or can
// create) the kv table with the expected columns. db is set only when Ready.
Opened openAndCheck(const std::string& path, sqlite3*& db, std::string& reason) {
    db = nullptr;
    sqlite3* handle = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        reason = handle ? sqlite3_errmsg(handle) : "out of memory";
        sqlite3_close(handle);
        return classify(rc);
    }
    // Another process (the store command line) may hold the lock for a moment.
    sqlite3_busy_timeout(handle, 2000);
    Opened result = quickCheck(handle, reason);
    // WAL with full syncs: a set that has returned is on disk even if the process dies next.
    for (const char* sql : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=FULL", kSchema}) {
        if (result == Opened::Ready) {
            result = exec(handle, sql, reason);
        }
    }
    if (result == Opened::Ready) {
        result = probeTable(handle, reason);
    }
    if (result == Opened::Ready) {
        db = handle;
    } else {
        sqlite3_close(handle);
    }
    return result;
}

bool fileExists(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0;
}

// "<path>.damaged-20240131-235959", with "-2", "-3"... when that name is taken.
std::string asideName(const std::string& path) {
    std::time_t now = std::time(nullptr);
    std::tm parts{};
    gmtime_r(&now, &parts);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &parts);
    std::string base = path + ".damaged-" + stamp;
    std::string name = base;
    for (int n = 2; fileExists(name) || fileExists(name + "-wal"); ++n) {
        name = base + "-" + std::to_string(n);
    }
    return name;
}

// Moves the store and its WAL companions aside. Returns the new name of the main file.
bool moveAside(const std::string& path, std::string& newPath, std::string& error) {
    newPath = asideName(path);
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

bool parseInt(const std::string& text, int& out) {
    if (text.empty()) {
        return false;
    }
    errno = 0;
    char* end = nullptr;
    long long value = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || value < INT_MIN || value > INT_MAX) {
        return false;
    }
    out = int(value);
    return true;
}

bool parseBool(const std::string& text, bool& out) {
    if (text == "true" || text == "1") {
        out = true;
        return true;
    }
    if (text == "false" || text == "0") {
        out = false;
        return true;
    }
    return false;
}

UserDefault* g_userDefault = nullptr;

} // namespace

UserDefault* UserDefault::getInstance() {
    if (!g_userDefault) {
        g_userDefault = new UserDefault();
    }
    return g_userDefault;
}

void UserDefault::destroyInstance() {
    delete g_userDefault;
    g_userDefault = nullptr;
}

UserDefault::~UserDefault() {
    close();
}

bool UserDefault::open(const std::string& path) {
    close();
    m_path = path;
    std::string reason;
    Opened result = openAndCheck(path, m_db, reason);
    if (result == Opened::Ready) {
        return true;
    }
    if (result == Opened::Damaged && fileExists(path)) {
        std::string newPath, error;
        if (moveAside(path, newPath, error)) {
            log("UserDefault: %s is damaged (%s); moved aside to %s, starting fresh", path.c_str(),
                reason.c_str(), newPath.c_str());
            result = openAndCheck(path, m_db, reason);
            if (result == Opened::Ready) {
                return true;
            }
        } else {
            log("UserDefault: %s is damaged (%s) and cannot be moved aside (%s)", path.c_str(),
                reason.c_str(), error.c_str());
        }
    }
    // The game still runs; settings last until it ends, and the file is left as it is.
    log("UserDefault: cannot open %s (%s); settings will not be saved", path.c_str(), reason.c_str());
    std::string ignored;
    openAndCheck(":memory:", m_db, ignored);
    return false;
}

void UserDefault::close() {
    if (m_db) {
        sqlite3_close(m_db);
        m_db = nullptr;
    }
}

bool UserDefault::ensureOpen() {
    if (!m_db) {
        open(FileUtils::getInstance()->getWritablePath() + kDefaultFileName);
    }
    return m_db != nullptr;
}

bool UserDefault::readValue(const char* key, std::string& type, std::string& value) {
    if (!key || !ensureOpen()) {
        return false;
    }
    Statement select(m_db, "SELECT type, value FROM kv WHERE key = ?1");
    select.bind(1, key);
    int rc = select.step();
    if (rc == SQLITE_ROW) {
        type = select.column(0);
        value = select.column(1);
        return true;
    }
    if (rc != SQLITE_DONE) {
        log("UserDefault: cannot read %s (%s)", key, select.error().c_str());
    }
    return false;
}

void UserDefault::writeValue(const char* key, const char* type, const std::string& value) {
    if (!key) {
        log("UserDefault: set without a key ignored");
        return;
    }
    if (!ensureOpen()) {
        return;
    }
    // Outside an explicit transaction each statement commits on its own.
    Statement upsert(m_db, "INSERT INTO kv(key, type, value) VALUES(?1, ?2, ?3) "
                           "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value");
    upsert.bind(1, key);
    upsert.bind(2, type);
    upsert.bind(3, value);
    if (upsert.step() != SQLITE_DONE) {
        log("UserDefault: cannot save %s (%s)", key, upsert.error().c_str());
    }
}

int UserDefault::getIntegerForKey(const char* key, int defaultValue) {
    std::string type, value;
    int result = defaultValue;
    if (readValue(key, type, value) && !parseInt(value, result)) {
        bool flag = false;
        result = parseBool(value, flag) ? int(flag) : defaultValue;
    }
    return result;
}

bool UserDefault::getBoolForKey(const char* key, bool defaultValue) {
    std::string type, value;
    bool result = defaultValue;
    if (readValue(key, type, value) && !parseBool(value, result)) {
        int number = 0;
        result = parseInt(value, number) ? number != 0 : defaultValue;
    }
    return result;
}

bool UserDefault::getBoolForKey(const char* key) {
    return getBoolForKey(key, false);
}

std::string UserDefault::getStringForKey(const char* key, const std::string& defaultValue) {
    std::string type, value;
    return readValue(key, type, value) ? value : defaultValue;
}

void UserDefault::setIntegerForKey(const char* key, int value) {
    writeValue(key, "int", std::to_string(value));
}

void UserDefault::setBoolForKey(const char* key, bool value) {
    writeValue(key, "bool", value ? "true" : "false");
}

void UserDefault::setStringForKey(const char* key, const std::string& value) {
    writeValue(key, "string", value);
}

std::vector<UserDefault::Entry> UserDefault::entries() {
    std::vector<Entry> result;
    if (!ensureOpen()) {
        return result;
    }
    Statement select(m_db, "SELECT key, type, value FROM kv ORDER BY key");
    int rc;
    while ((rc = select.step()) == SQLITE_ROW) {
        result.push_back({select.column(0), select.column(1), select.column(2)});
    }
    if (rc != SQLITE_DONE) {
        log("UserDefault: cannot list keys (%s)", select.error().c_str());
    }
    return result;
}

void UserDefault::removeKey(const char* key) {
    if (!key || !ensureOpen()) {
        return;
    }
    Statement remove(m_db, "DELETE FROM kv WHERE key = ?1");
    remove.bind(1, key);
    if (remove.step() != SQLITE_DONE) {
        log("UserDefault: cannot remove %s (%s)", key, remove.error().c_str());
    }
}

void UserDefault::reset() {
    if (!ensureOpen()) {
        return;
    }
    Statement clear(m_db, "DELETE FROM kv");
    if (clear.step() != SQLITE_DONE) {
        log("UserDefault: cannot reset (%s)", clear.error().c_str());
    }
}

} // namespace eng
