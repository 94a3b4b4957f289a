#pragma once
#include <memory>
#include <string>

#include "storage/SqlSession.h"

struct sqlite3;

namespace server {

// A connection to the embedded database file (WAL journal, waits up to five seconds for a writer).
class SqliteSession : public SqlSession {
public:
    // Opens or creates the file; throws StorageError when it cannot.
    explicit SqliteSession(const std::string& path);
    ~SqliteSession() override;

    SqlRows query(const std::string& sql, const std::vector<SqlValue>& params) override;
    void begin() override;
    void commit() override;
    void rollback() override;
    bool healthy() override { return m_db != nullptr; }
    void script(const std::string& sql) override;
    // BEGIN IMMEDIATE already keeps other writers out.
    void lockForMigration() override {}
    void lockKey(int64_t) override {}

private:
    sqlite3* m_db = nullptr;
};

} // namespace server
