#pragma once
#include <sqlite3.h>

#include <cstring>
#include <string>

namespace eng {

// SQLite's message for the last error on db, with the system's reason where the disk or a file
// failed ("disk I/O error (No space left on device)").
inline std::string sqliteError(sqlite3* db) {
    if (!db) {
        return "no database";
    }
    std::string text = sqlite3_errmsg(db);
    int primary = sqlite3_errcode(db) & 0xff;
    int system = sqlite3_system_errno(db);
    if ((primary == SQLITE_IOERR || primary == SQLITE_CANTOPEN || primary == SQLITE_FULL) && system != 0) {
        text += std::string(" (") + std::strerror(system) + ")";
    }
    return text;
}

// One prepared SQLite statement; parameters are always bound, never spliced into the SQL text.
class SqliteStatement {
public:
    SqliteStatement(sqlite3* db, const char* sql) : m_db(db) {
        if (db && sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr) != SQLITE_OK) {
            m_stmt = nullptr;
        }
    }
    ~SqliteStatement() { sqlite3_finalize(m_stmt); }
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    bool ok() const { return m_stmt != nullptr; }
    void bind(int index, const std::string& text) {
        sqlite3_bind_text(m_stmt, index, text.data(), int(text.size()), SQLITE_TRANSIENT);
    }
    void bind(int index, sqlite3_int64 number) { sqlite3_bind_int64(m_stmt, index, number); }
    // SQLITE_ROW, SQLITE_DONE or an error code (the preparation's when it failed).
    int step() { return m_stmt ? sqlite3_step(m_stmt) : (m_db ? sqlite3_errcode(m_db) : SQLITE_ERROR); }
    // Makes the statement ready to run again with new parameters.
    void reset() { sqlite3_reset(m_stmt); }
    int columnCount() const { return sqlite3_column_count(m_stmt); }
    bool isNull(int index) const { return sqlite3_column_type(m_stmt, index) == SQLITE_NULL; }
    sqlite3_int64 number(int index) const { return sqlite3_column_int64(m_stmt, index); }
    std::string column(int index) const {
        const unsigned char* text = sqlite3_column_text(m_stmt, index);
        return text ? std::string(reinterpret_cast<const char*>(text),
                                  size_t(sqlite3_column_bytes(m_stmt, index)))
                    : std::string();
    }
    std::string error() const { return sqliteError(m_db); }

private:
    sqlite3* m_db;
    sqlite3_stmt* m_stmt = nullptr;
};

} // namespace eng
