/*
 * Keeps typed settings in the kv table of a SQLite file and goes on serving them when that file is
 * damaged, cannot be written or is gone. Each set, remove or reset is noted in memory first, and
 * writeUnsaved then commits all such changes in one transaction, forgetting them only once that
 * succeeds. Reads look at the unsaved changes before the table, so a change shows even while it
 * cannot be saved. The mode settled at opening decides whether changes reach the file, a database
 * in memory or neither.
 */
#include "engine/platform/UserDefault.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/SqliteStatement.h"
#include "engine/platform/StoreFile.h"
#include "engine/platform/StoreSalvage.h"

namespace eng {
namespace {

using storefile::Opened;

constexpr const char* DEFAULT_FILE_NAME = "UserDefault.sqlite";
// While writes fail, each later set tries again without holding the game up for long.
constexpr int RETRY_LOCK_WAIT_MS = 100;

// "1 change", "3 changes".
std::string changes(size_t count) {
    return std::to_string(count) + (count == 1 ? " change" : " changes");
}

// " with 179 rows saved, 1 lost", for the line that says a file was set aside.
std::string salvageSummary(const storefile::Salvage& salvage, bool foreign) {
    if (salvage.rows.empty() && (foreign || salvage.lost < 0)) {
        return foreign ? "" : "; no row could be read";
    }
    std::string lost = salvage.lost < 0 ? "an unknown number" : std::to_string(salvage.lost);
    return " with " + std::to_string(salvage.rows.size()) + " rows saved, " + lost + " lost";
}

// Takes the text only as a whole and only within int: "12x" stops at the x and "3000000000" is
// above INT_MAX, so both fail. out is written only on success.
bool parseInt(const std::string& text, int& out) {
    if (text.empty()) {
        return false;
    }
    // strtoll reports overflow through errno and does not clear it on success, so an older error
    // must go first.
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
std::function<void()> g_commitListener;

void committed() {
    if (g_commitListener) {
        g_commitListener();
    }
}

// Makes the folder that holds path, and the folders above it, where they are missing.
bool makeFolderOf(const std::string& path, std::string& error) {
    std::filesystem::path folder = std::filesystem::path(path).parent_path();
    std::error_code ec;
    if (folder.empty() || std::filesystem::is_directory(folder, ec)) {
        return true;
    }
    if (std::filesystem::exists(folder, ec)) {
        error = folder.string() + " is no longer a folder";
        return false;
    }
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        error = folder.string() + " cannot be made again (" + ec.message() + ")";
        return false;
    }
    return true;
}

} // namespace

UserDefault* UserDefault::getInstance() {
    if (!g_userDefault) {
        g_userDefault = new UserDefault();
    }
    return g_userDefault;
}

UserDefault* UserDefault::peekInstance() {
    return g_userDefault;
}

void UserDefault::setCommitListener(std::function<void()> listener) {
    g_commitListener = std::move(listener);
}

void UserDefault::destroyInstance() {
    delete g_userDefault;
    g_userDefault = nullptr;
}

UserDefault::~UserDefault() {
    close();
}

// Tries the ways to a store from best to worst: the file for writing, a fresh file with the
// salvaged rows, the file for reading, a database in memory. True means the settings come from a
// file, even one that takes no writes; false means they last only for the session.
bool UserDefault::open(const std::string& path) {
    // Comes before m_path changes, so that changes left from an earlier store are still written to
    // its own file.
    close();
    m_path = path;
    if (storefile::finishReplacement(path)) {
        warn("UserDefault: %s was set aside as damaged by a run that ended before its fresh store was in "
             "place; "
             "the fresh store, with every row saved from it, is put in place now",
             path.c_str());
    }
    std::string reason;
    Opened result = storefile::openWritable(path, m_db, reason);
    if (result == Opened::Repaired) {
        warn("UserDefault: %s failed its check (%s); its key index is rebuilt and every row kept",
             path.c_str(), reason.c_str());
    }
    if (result == Opened::Ready || result == Opened::Repaired) {
        useFile();
        if (result == Opened::Repaired) {
            committed();
        }
        return true;
    }
    if ((result == Opened::Damaged || result == Opened::Foreign) && storefile::fileExists(path)) {
        return startFresh(result == Opened::Foreign, reason);
    }
    std::string readReason;
    Opened read = storefile::openReadOnly(path, m_db, readReason);
    if (read == Opened::Ready) {
        m_mode = Mode::ReadOnly;
        warn("UserDefault: %s cannot be written (%s); its progress is read, new progress is not saved",
             path.c_str(), reason.c_str());
        savingFailed(reason);
        return true;
    }
    if (read == Opened::Damaged || read == Opened::Foreign) {
        // Damage found only by reading: its rows are still worth carrying, at least for the session.
        return startFresh(read == Opened::Foreign, readReason);
    }
    useMemory(reason);
    return false;
}

// Takes the file for reading, or else an empty database in memory, with no salvage and no moving
// aside. Sets still hold for the session: over a read-only file they stay in m_unsaved.
void UserDefault::openForReading(const std::string& path) {
    close();
    m_path = path;
    // Has to follow close, which clears it; it keeps the next close from warning about changes
    // that were not saved.
    m_sessionOnly = true;
    std::string reason;
    Opened read =
        storefile::fileExists(path) ? storefile::openReadOnly(path, m_db, reason) : Opened::Unavailable;
    if (read == Opened::Ready) {
        m_mode = Mode::ReadOnly;
        return;
    }
    if (read != Opened::Unavailable) {
        log("UserDefault: %s cannot be read (%s); this session starts from an empty store", path.c_str(),
            reason.c_str());
    }
    m_db = storefile::openInMemory();
    m_mode = Mode::Memory;
}

// Salvages the rows, writes them to a second file, moves the old file aside and puts the second in
// its place. True once that file is open for writing; when a step fails, the salvaged rows go on
// in memory and the result is false.
bool UserDefault::startFresh(bool foreign, const std::string& reason) {
    const char* what = foreign ? "is not the game's store" : "is damaged";
    // Whatever still reads is carried over, into the fresh file or at least into this session.
    storefile::Salvage salvage = storefile::salvageRows(m_path);
    std::string summary = salvageSummary(salvage, foreign);
    // The fresh store is whole before the damaged file moves: a process killed at any moment
    // leaves the damaged file to salvage again or the fresh one to put in place.
    std::string aside, error;
    bool written = storefile::writeFresh(m_path, salvage.rows, error);
    bool moved =
        written && storefile::moveAside(m_path, foreign ? Opened::Foreign : Opened::Damaged, aside, error);
    if (written && !moved) {
        storefile::removeStoreFiles(storefile::freshName(m_path));
    }
    std::string freshReason = "it cannot be moved aside: " + error;
    if (moved) {
        warn("UserDefault: %s %s (%s); moved aside to %s, starting fresh%s", m_path.c_str(), what,
             reason.c_str(), aside.c_str(), summary.c_str());
        if (storefile::putFreshInPlace(m_path, freshReason)) {
            Opened fresh = storefile::openWritable(m_path, m_db, freshReason);
            if (fresh == Opened::Ready || fresh == Opened::Repaired) {
                useFile();
                committed();
                return true;
            }
        }
    } else {
        warn("UserDefault: %s %s (%s) and cannot be moved aside (%s); this session goes on%s", m_path.c_str(),
             what, reason.c_str(), error.c_str(), summary.c_str());
    }
    // The rows reach the database in memory as unsaved changes: useMemory must open it and set the
    // mode before writeUnsaved can commit them there.
    for (storefile::Row& row : salvage.rows) {
        m_unsaved[row.key] = Value{std::move(row.type), std::move(row.value)};
    }
    useMemory(freshReason);
    writeUnsaved();
    return false;
}

// Notes the device and inode of the file just opened for stillAtPath, since the path may come to
// name another file while the connection stays on the old one.
void UserDefault::useFile() {
    m_mode = Mode::Writable;
    struct stat info;
    m_fileKnown = ::stat(m_path.c_str(), &info) == 0;
    m_fileDevice = m_fileKnown ? uint64_t(info.st_dev) : 0;
    m_fileInode = m_fileKnown ? uint64_t(info.st_ino) : 0;
}

// When stat failed at opening there is nothing to compare, and the file counts as still in place;
// a path that is gone or names another inode does not.
bool UserDefault::stillAtPath() const {
    struct stat info;
    return !m_fileKnown || (::stat(m_path.c_str(), &info) == 0 && uint64_t(info.st_dev) == m_fileDevice &&
                            uint64_t(info.st_ino) == m_fileInode);
}

// Makes the store again after its file was removed or replaced. The rows are gathered in
// m_unsaved, which writeUnsaved commits next; the old connection stays in use until the new file
// is open, so a failed attempt can be repeated.
bool UserDefault::remakeAtPath(std::string& reason) {
    if (!m_unsavedReset) {
        // What the file held still reads through the open connection; it goes into the new file.
        SqliteStatement select(m_db, "SELECT key, type, value FROM kv");
        while (select.step() == SQLITE_ROW) {
            // try_emplace lets this session's changes win: a key set to 5 stays 5 over an old 3,
            // and a removed key keeps its empty value and does not come back.
            m_unsaved.try_emplace(select.column(0), Value{select.column(1), select.column(2)});
        }
    }
    std::string replaced;
    sqlite3* db = nullptr;
    if ((storefile::fileExists(m_path) && !storefile::moveAside(m_path, "replaced", replaced, reason)) ||
        !makeFolderOf(m_path, reason)) {
        return false;
    }
    Opened opened = storefile::openWritable(m_path, db, reason);
    if (opened != Opened::Ready && opened != Opened::Repaired) {
        return false;
    }
    // SQLite sees that the old file has moved and leaves the WAL of that name alone.
    sqlite3_close(m_db);
    m_db = db;
    m_unsavedReset = false;
    useFile();
    size_t keys = size_t(std::count_if(m_unsaved.begin(), m_unsaved.end(),
                                       [](const auto& change) { return change.second.has_value(); }));
    const char* noun = keys == 1 ? "key" : "keys";
    if (replaced.empty()) {
        warn("UserDefault: %s was removed while the game ran; it is made again with the %zu %s this session "
             "holds",
             m_path.c_str(), keys, noun);
    } else {
        warn("UserDefault: %s was replaced while the game ran; the file found there is kept as %s, and the "
             "store is made again with the %zu %s this session holds",
             m_path.c_str(), replaced.c_str(), keys, noun);
    }
    if (m_remadeListener) {
        m_remadeListener();
    }
    return true;
}

void UserDefault::useMemory(const std::string& reason) {
    // The game still runs; settings last until it ends, and the file is left as it is.
    warn("UserDefault: cannot open %s (%s); settings will not be saved", m_path.c_str(), reason.c_str());
    m_db = storefile::openInMemory();
    m_mode = Mode::Memory;
    savingFailed(reason);
}

// Gives unsaved changes a last try, then clears the state tied to this store; whatever could not
// be written is gone after this.
void UserDefault::close() {
    if (m_mode == Mode::Writable) {
        writeUnsaved();
    }
    size_t unsaved = m_unsaved.size() + (m_unsavedReset ? 1 : 0);
    if (unsaved > 0 && m_mode != Mode::Memory && !m_sessionOnly) {
        warn("UserDefault: %s could not be saved to %s (%s)", changes(unsaved).c_str(), m_path.c_str(),
             m_savingProblem.c_str());
    }
    sqlite3_close(m_db);
    m_db = nullptr;
    m_mode = Mode::Closed;
    m_fileKnown = false;
    m_unsaved.clear();
    m_unsavedReset = false;
    m_savingProblem.clear();
    m_sessionOnly = false;
}

// Only a closed store is opened here; in read-only or memory mode later calls keep what the first
// open settled on.
bool UserDefault::ensureOpen() {
    if (m_mode == Mode::Closed) {
        open(FileUtils::getInstance()->getWritablePath() + DEFAULT_FILE_NAME);
    }
    return m_db != nullptr;
}

// An empty m_savingProblem stands for saving that works, so an empty reason is replaced. The
// listener hears the first failure only, until a successful write clears the problem.
void UserDefault::savingFailed(const std::string& reason) {
    bool onset = m_savingProblem.empty();
    m_savingProblem = reason.empty() ? "unknown error" : reason;
    if (onset && m_listener) {
        m_listener(m_savingProblem);
    }
}

// Commits all unsaved changes or keeps them all. True means none are left waiting, which a commit
// to memory achieves too, so callers that report a saved file check the mode as well.
bool UserDefault::writeUnsaved() {
    if (m_unsaved.empty() && !m_unsavedReset) {
        return true;
    }
    if (!m_db || (m_mode != Mode::Writable && m_mode != Mode::Memory)) {
        return false;
    }
    std::string error;
    // A commit through the old connection would not reach the file the path names now, so the
    // store is made again first.
    if (m_mode == Mode::Writable && !stillAtPath()) {
        remakeAtPath(error);
    }
    if (error.empty()) {
        error = commitUnsaved();
    }
    if (!error.empty()) {
        bool onset = m_savingProblem.empty();
        savingFailed(error);
        if (onset) {
            warn("UserDefault: cannot save to %s (%s); progress is kept for this session and saved with the "
                 "next write that succeeds",
                 m_path.c_str(), error.c_str());
            sqlite3_busy_timeout(m_db, RETRY_LOCK_WAIT_MS);
        }
        return false;
    }
    // In memory mode the problem stands, since a commit there saves nothing beyond the session.
    if (!m_savingProblem.empty() && m_mode == Mode::Writable) {
        warn("UserDefault: saving to %s again; %s kept for this session written", m_path.c_str(),
             changes(m_unsaved.size() + (m_unsavedReset ? 1 : 0)).c_str());
        m_savingProblem.clear();
        sqlite3_busy_timeout(m_db, storefile::LOCK_WAIT_MS);
    }
    m_unsaved.clear();
    m_unsavedReset = false;
    if (m_mode == Mode::Writable) {
        committed();
    }
    return true;
}

// After the first error run skips every later statement, so COMMIT is reached only when all before
// it succeeded. Returns that first error, or an empty text on success.
std::string UserDefault::commitUnsaved() {
    std::string error;
    auto run = [&error](SqliteStatement& statement) {
        if (error.empty() && statement.step() != SQLITE_DONE) {
            error = statement.error();
        }
        statement.reset();
    };
    // One transaction: the changes kept from failed sets reach the file together with this one.
    SqliteStatement begin(m_db, "BEGIN IMMEDIATE");
    run(begin);
    if (m_unsavedReset) {
        SqliteStatement clear(m_db, "DELETE FROM kv");
        run(clear);
    }
    SqliteStatement upsert(m_db,
                           "INSERT INTO kv(key, type, value) VALUES(?1, ?2, ?3) "
                           "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value");
    SqliteStatement remove(m_db, "DELETE FROM kv WHERE key = ?1");
    for (const auto& [key, value] : m_unsaved) {
        if (value) {
            upsert.bind(1, key);
            upsert.bind(2, value->type);
            upsert.bind(3, value->value);
            run(upsert);
        } else {
            remove.bind(1, key);
            run(remove);
        }
    }
    SqliteStatement commit(m_db, "COMMIT");
    run(commit);
    // Autocommit is off only inside a transaction: a BEGIN that failed on a lock leaves nothing to
    // roll back, and after some errors SQLite has already rolled back by itself.
    if (!error.empty() && !sqlite3_get_autocommit(m_db)) {
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    return error;
}

// Answers from the unsaved changes first, then from the table. False covers a missing key, a
// removed one and a failed read alike, so the getters give their default for each.
bool UserDefault::readValue(const char* key, std::string& type, std::string& value) {
    if (!key || !ensureOpen()) {
        return false;
    }
    auto unsaved = m_unsaved.find(key);
    if (unsaved != m_unsaved.end()) {
        if (!unsaved->second) {
            return false;
        }
        type = unsaved->second->type;
        value = unsaved->second->value;
        return true;
    }
    // The table may still hold rows that the reset has yet to delete; they must not show.
    if (m_unsavedReset) {
        return false;
    }
    SqliteStatement select(m_db, "SELECT type, value FROM kv WHERE key = ?1");
    select.bind(1, key);
    int rc = select.step();
    if (rc == SQLITE_ROW) {
        type = select.column(0);
        value = select.column(1);
        return true;
    }
    if (rc != SQLITE_DONE) {
        warn("UserDefault: cannot read %s (%s)", key, select.error().c_str());
    }
    return false;
}

// Sets and removals both come through here, a removal as an empty value. True only if the change
// reached the file: in memory mode the write succeeds, yet the result is false.
bool UserDefault::change(const char* key, std::optional<Value> value) {
    if (!key) {
        warn("UserDefault: set without a key ignored");
        return false;
    }
    // Must come before the change is noted, because open starts with close, which clears
    // m_unsaved.
    ensureOpen();
    m_unsaved[key] = std::move(value);
    return writeUnsaved() && m_mode == Mode::Writable;
}

// The text decides, not the stored type: "42" gives 42, "true" gives 1 and "abc" gives the
// default.
int UserDefault::getIntegerForKey(const char* key, int defaultValue) {
    std::string type, value;
    int result = defaultValue;
    if (readValue(key, type, value) && !parseInt(value, result)) {
        bool flag = false;
        result = parseBool(value, flag) ? int(flag) : defaultValue;
    }
    return result;
}

// Text that is no bool is tried as a number, so "7" is true, "00" is false and "abc" gives the
// default.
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

// Numbers and bools come back as their stored text, such as "true"; a stored empty string is
// returned as it is, not replaced by the default.
std::string UserDefault::getStringForKey(const char* key, const std::string& defaultValue) {
    std::string type, value;
    return readValue(key, type, value) ? value : defaultValue;
}

bool UserDefault::setIntegerForKey(const char* key, int value) {
    return change(key, Value{"int", std::to_string(value)});
}

bool UserDefault::setBoolForKey(const char* key, bool value) {
    return change(key, Value{"bool", value ? "true" : "false"});
}

bool UserDefault::setStringForKey(const char* key, const std::string& value) {
    return change(key, Value{"string", value});
}

// Lays the unsaved changes over the table's rows, so the list agrees with readValue while saving
// fails. The map keeps it sorted by key, and a listing that breaks off still returns the rows read
// so far.
std::vector<UserDefault::Entry> UserDefault::entries() {
    std::map<std::string, Entry> byKey;
    if (ensureOpen() && !m_unsavedReset) {
        SqliteStatement select(m_db, "SELECT key, type, value FROM kv ORDER BY key");
        int rc;
        while ((rc = select.step()) == SQLITE_ROW) {
            byKey[select.column(0)] = {select.column(0), select.column(1), select.column(2)};
        }
        if (rc != SQLITE_DONE) {
            warn("UserDefault: cannot list keys (%s)", select.error().c_str());
        }
    }
    for (const auto& [key, value] : m_unsaved) {
        if (value) {
            byKey[key] = {key, value->type, value->value};
        } else {
            byKey.erase(key);
        }
    }
    std::vector<Entry> result;
    for (auto& [key, entry] : byKey) {
        result.push_back(std::move(entry));
    }
    return result;
}

bool UserDefault::removeKey(const char* key) {
    return change(key, std::nullopt);
}

// Earlier unsaved changes are dropped, as the reset would clear them anyway. Keys set afterwards
// survive a reset still waiting to be saved, because commitUnsaved deletes the old rows before it
// writes the new ones.
bool UserDefault::reset() {
    ensureOpen();
    m_unsaved.clear();
    m_unsavedReset = true;
    return writeUnsaved() && m_mode == Mode::Writable;
}

} // namespace eng
