#pragma once
#include <memory>
#include <string>

#include "storage/SqlSession.h"

namespace server {

// A connection to PostgreSQL through libpqxx. "?" placeholders become $1, $2, ... .
class PostgresSession : public SqlSession {
public:
    // Connects; throws StorageError when it cannot (the address is never logged whole: it may
    // hold a password).
    explicit PostgresSession(const std::string& url);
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

private:
    // libpqxx's connection and the open transaction, kept out of this header.
    struct Connection;
    std::unique_ptr<Connection> m_db;
};

} // namespace server
