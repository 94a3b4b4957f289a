#pragma once
#include <cstdint>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace server {

// A value bound to a statement's placeholder: text or a whole number.
using SqlValue = std::variant<std::string, int64_t>;
// The rows of a result, every column as text (whole numbers in decimal).
using SqlRows = std::vector<std::vector<std::string>>;

// The database failed or could not be reached; the request that met it answers 503.
class StorageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One connection to the database, used by one thread at a time. Statements are written once for
// both databases, with "?" for each parameter; parameters are always bound, never spliced into
// the text. Every call throws StorageError when the database fails.
class SqlSession {
public:
    virtual ~SqlSession() = default;
    virtual SqlRows query(const std::string& sql, const std::vector<SqlValue>& params = {}) = 0;
    // A transaction that other sessions' writes cannot interleave with where both write the
    // same rows.
    virtual void begin() = 0;
    virtual void commit() = 0;
    virtual void rollback() = 0;
    // The connection still works (a lost PostgreSQL connection is made again by the pool).
    virtual bool healthy() = 0;
    // Several statements without parameters (migrations).
    virtual void script(const std::string& sql) = 0;
    // Takes the lock that lets one process at a time migrate the schema, until commit.
    virtual void lockForMigration() = 0;
    // Inside a transaction: waits for any other transaction holding the same key, until commit
    // (two players asking each other at once become friends once).
    virtual void lockKey(int64_t key) = 0;
};

// Runs body in a transaction: committed when it returns, rolled back when it throws.
template <class Body>
auto inTransaction(SqlSession& session, Body body) -> decltype(body()) {
    session.begin();
    try {
        if constexpr (std::is_void_v<decltype(body())>) {
            body();
            session.commit();
        } else {
            auto result = body();
            session.commit();
            return result;
        }
    } catch (...) {
        try {
            session.rollback();
        } catch (...) {
        }
        throw;
    }
}

} // namespace server
