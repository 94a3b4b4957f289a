/*
 * Hands database connections to threads and takes them back, keeping idle and leased ones together
 * within a fixed size. lease() waits for a place, then reuses an idle connection or makes one; the
 * Lease returns it through giveBack(), which wakes one waiter. openPool() picks the database from
 * the address and supplies the maker that the pool calls.
 */
#include "storage/SessionPool.h"

#include "storage/PostgresSession.h"
#include "storage/SqliteSession.h"

namespace server {

// A size of 0 becomes 1, as lease() would otherwise wait forever.
SessionPool::SessionPool(std::string kind, Maker maker, size_t size)
    : m_kind(std::move(kind)), m_maker(std::move(maker)), m_size(size ? size : 1) {}

SessionPool::Lease SessionPool::lease() {
    std::unique_ptr<SqlSession> session;
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_free.wait(lock, [this] { return !m_idle.empty() || m_outstanding < m_size; });
        if (!m_idle.empty()) {
            session = std::move(m_idle.back());
            m_idle.pop_back();
        }
        // Counted before the connection is made, so that making it needs no lock and other threads
        // already see the place as taken.
        ++m_outstanding;
    }
    try {
        if (!session || !session->healthy()) {
            session = m_maker();
        }
    } catch (...) {
        // The place is given up again, or each failed attempt would shrink the pool for good.
        std::lock_guard<std::mutex> lock(m_mutex);
        --m_outstanding;
        m_free.notify_one();
        throw;
    }
    return Lease(*this, std::move(session));
}

void SessionPool::giveBack(std::unique_ptr<SqlSession> session) {
    std::lock_guard<std::mutex> lock(m_mutex);
    --m_outstanding;
    if (session) {
        m_idle.push_back(std::move(session));
    }
    m_free.notify_one();
}

std::unique_ptr<SessionPool> openPool(const std::string& databaseUrl, const std::string& dataDir, size_t size,
                                      std::chrono::milliseconds wait) {
    std::unique_ptr<SessionPool> pool;
    if (databaseUrl.rfind("postgresql://", 0) == 0 || databaseUrl.rfind("postgres://", 0) == 0) {
        pool = std::make_unique<SessionPool>(
            "postgresql", [databaseUrl, wait] { return std::make_unique<PostgresSession>(databaseUrl, wait); }, size);
    } else if (databaseUrl.empty()) {
        std::string path = dataDir + "/store.sqlite";
        pool = std::make_unique<SessionPool>(
            "sqlite", [path] { return std::make_unique<SqliteSession>(path); }, size);
    } else {
        throw StorageError("--database takes a postgresql:// address");
    }
    // The first connection is made now, so that a wrong address stops the start.
    pool->lease();
    return pool;
}

} // namespace server
