#pragma once
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "storage/SqlSession.h"

namespace server {

// A fixed number of connections shared by the request threads: a request leases one for its
// work and gives it back. A connection found broken is made again on the next lease.
class SessionPool {
public:
    using Maker = std::function<std::unique_ptr<SqlSession>()>;

    // "sqlite" or "postgresql"; size connections made as they are first needed.
    SessionPool(std::string kind, Maker maker, size_t size);

    class Lease {
    public:
        Lease(SessionPool& pool, std::unique_ptr<SqlSession> session) : m_pool(pool), m_session(std::move(session)) {}
        ~Lease() { m_pool.giveBack(std::move(m_session)); }
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        SqlSession& operator*() { return *m_session; }
        SqlSession* operator->() { return m_session.get(); }

    private:
        SessionPool& m_pool;
        std::unique_ptr<SqlSession> m_session;
    };

    // Waits for a free connection; throws StorageError when none can be made.
    Lease lease();
    const std::string& kind() const { return m_kind; }

private:
    void giveBack(std::unique_ptr<SqlSession> session);

    const std::string m_kind;
    Maker m_maker;
    std::mutex m_mutex;
    std::condition_variable m_free;
    std::vector<std::unique_ptr<SqlSession>> m_idle;
    size_t m_outstanding = 0;
    const size_t m_size;
};

// The pool for a --database address (postgresql://... or postgres://...) or, when it is empty,
// for the file store.sqlite in dataDir. Throws StorageError when the database cannot be opened.
// PostgreSQL is waited for at most `wait` to connect and for each statement.
constexpr std::chrono::seconds DATABASE_WAIT{15};
std::unique_ptr<SessionPool> openPool(const std::string& databaseUrl, const std::string& dataDir, size_t size,
                                      std::chrono::milliseconds wait = DATABASE_WAIT);

} // namespace server
