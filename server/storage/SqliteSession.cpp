/*
 * Runs statements on one SQLite connection and turns its error codes into StorageError. The
 * constructor opens the file and sets the connection up; query() prepares, binds and steps a
 * single statement, while script() runs text without parameters and also carries the transaction
 * calls.
 */
#include "storage/SqliteSession.h"

#include <sqlite3.h>

#include "engine/platform/SqliteStatement.h"

namespace server {

SqliteSession::SqliteSession(const std::string& path) {
    if (sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        // A failed open usually still leaves a handle. Its error is read before it is closed, and
        // it is closed here because no destructor runs after a throwing constructor.
        std::string reason = eng::sqliteError(m_db);
        sqlite3_close(m_db);
        m_db = nullptr;
        throw StorageError("cannot open " + path + ": " + reason);
    }
    sqlite3_busy_timeout(m_db, 5000);
    // synchronous and foreign_keys hold for one connection only, so they are set at each opening.
    script("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON;");
}

SqliteSession::~SqliteSession() {
    sqlite3_close(m_db);
}

SqlRows SqliteSession::query(const std::string& sql, const std::vector<SqlValue>& params) {
    eng::SqliteStatement statement(m_db, sql.c_str());
    if (!statement.ok()) {
        throw StorageError("sqlite: " + statement.error());
    }
    for (size_t i = 0; i < params.size(); ++i) {
        if (const auto* text = std::get_if<std::string>(&params[i])) {
            // SQLite numbers placeholders from 1, so params[0] goes to the first "?".
            statement.bind(int(i + 1), *text);
        } else {
            statement.bind(int(i + 1), static_cast<sqlite3_int64>(std::get<int64_t>(params[i])));
        }
    }
    SqlRows rows;
    for (;;) {
        int code = statement.step();
        if (code == SQLITE_DONE) {
            return rows;
        }
        if (code != SQLITE_ROW) {
            throw StorageError("sqlite: " + statement.error());
        }
        std::vector<std::string> row;
        for (int c = 0; c < statement.columnCount(); ++c) {
            row.push_back(statement.column(c));
        }
        rows.push_back(std::move(row));
    }
}

void SqliteSession::begin() {
    // Takes the write lock at the start, so that a transaction which reads and then writes need
    // not upgrade its lock midway.
    script("BEGIN IMMEDIATE");
}

void SqliteSession::commit() {
    script("COMMIT");
}

void SqliteSession::rollback() {
    script("ROLLBACK");
}

void SqliteSession::script(const std::string& sql) {
    char* message = nullptr;
    if (sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
        std::string reason = message ? message : eng::sqliteError(m_db);
        // SQLite allocated the message, so SQLite frees it, after reason has copied it.
        sqlite3_free(message);
        throw StorageError("sqlite: " + reason);
    }
}

} // namespace server
