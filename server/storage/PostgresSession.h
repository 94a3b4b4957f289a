#pragma once
#include <chrono>
#include <memory>
#include <string>

#include "storage/SqlSession.h"
#include "storage/StatementWatch.h"

namespace server {

// A connection to PostgreSQL through libpqxx. "?" placeholders become $1, $2, ... . Connecting
// and each statement wait at most `wait` for the database (StatementWatch), then fail.
class PostgresSession : public SqlSession {
public:
    // Connects; throws StorageError when it cannot (the address is never logged whole: it may
    // hold a password).
    PostgresSession(const std::string& url, std::chrono::milliseconds wait);
    ~PostgresSession() override;

    SqlRows query(const std::string& sql, const std::vector<SqlValue>& params) override;
    void begin() override;
    void commit() override;
    void rollback() override;
    bool healthy() override;
    void script(const std::string& sql) override;
    void lockForMigration() override;
    void lockKey(int64_t key) override;

    // "?" placeholders outside quotes numbered for PostgreSQL.
    static std::string numbered(const std::string& sql);
    // The address with libpq's connect_timeout of wait (at least 2 s) unless it names one.
    static std::string withConnectTimeout(const std::string& url, std::chrono::milliseconds wait);

private:
    // libpqxx's connection and the open transaction, kept out of this header.
    struct Connection;
    // The statement about to run is cut after m_wait.
    StatementWatch::Watched watching();
    std::unique_ptr<Connection> m_db;
    std::chrono::milliseconds m_wait;
};

} // namespace server
