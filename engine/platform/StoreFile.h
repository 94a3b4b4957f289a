#pragma once
#include <string>
#include <vector>

struct sqlite3;

// Opening the key-value store's SQLite file and proving it is the game's store.
namespace eng::storefile {

enum class Opened {
    Ready,
    // Ready after its key index, which disagreed with the table, was rebuilt from the table.
    Repaired,
    // Corrupt or not an SQLite file at all.
    Damaged,
    // An SQLite file whose kv is not the game's table (a view, other columns, no primary key).
    Foreign,
    // Busy, full, read-only, missing or not openable: no fault of the file, which is left alone.
    Unavailable,
};

// How long a set waits for another process's write lock before it fails, in milliseconds.
inline constexpr int LOCK_WAIT_MS = 2000;

// Opens path for reading and writing (creating it when missing), in WAL mode with full syncs,
// with the kv table made when absent. db is set only when Ready or Repaired; reason says why
// otherwise (for Repaired: what the check found).
Opened openWritable(const std::string& path, sqlite3*& db, std::string& reason);

// Opens an existing store for reading only: for a folder or disk that takes no write. Falls back to
// reading the file as it is (without its write-ahead log) when not even SQLite's shared-memory
// file can be made next to it.
Opened openReadOnly(const std::string& path, sqlite3*& db, std::string& reason);

// The URI that opens path as it stands, without its write-ahead log or shared memory, for a file
// in a folder that takes no write.
std::string immutableUri(const std::string& path);

// An empty store in memory, for a session whose store file cannot be opened at all.
sqlite3* openInMemory();

bool fileExists(const std::string& path);

// Renames the store and its WAL companions to "<path>.damaged-20240131-235959" (or ".foreign-...",
// with "-2", "-3"... when taken). False, with the system's reason, when the rename failed.
bool moveAside(const std::string& path, Opened why, std::string& newPath, std::string& error);
// The same with another word in the name ("replaced").
bool moveAside(const std::string& path, const char* why, std::string& newPath, std::string& error);

struct Row {
    std::string key, type, value;
};

// A damaged store is replaced without a moment in which its readable rows are only in the file
// set aside: the fresh store is written whole under "<path>.fresh" first, then the damaged file
// is moved aside and the fresh one renamed into its place.
std::string freshName(const std::string& path);
// Writes rows into a new store at freshName(path) in one transaction, a single file when done.
// False, with the reason, when it cannot be made (nothing is left behind then).
bool writeFresh(const std::string& path, const std::vector<Row>& rows, std::string& reason);
// Renames the fresh store to path and makes the renames last.
bool putFreshInPlace(const std::string& path, std::string& error);
// What a process that ended during a replacement left: a finished fresh store where the store
// file is missing is put in place (true); an unfinished one is removed.
bool finishReplacement(const std::string& path);
// Removes path and its WAL companions, where they exist.
void removeStoreFiles(const std::string& path);

// SQLite's reports can run over several lines; the log wants one short line.
std::string oneLine(std::string text);

} // namespace eng::storefile
