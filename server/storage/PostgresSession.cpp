/*
 * Carries SQL to PostgreSQL and returns rows as text. Statements go through the open pqxx::work
 * between begin() and commit() or rollback(), and outside of that through a short-lived
 * nontransaction, where each takes effect at once. They run inside guarded(), which turns
 * libpqxx's errors into StorageError, with a watch on the connection's socket set up first.
 */
#include "storage/PostgresSession.h"

#include <pqxx/pqxx>

namespace server {

struct PostgresSession::Connection {
    explicit Connection(const std::string& url) : connection(url) {}
    pqxx::connection connection;
    // Declared after the connection so that it is destroyed first; an open transaction needs its
    // connection.
    std::unique_ptr<pqxx::work> work;
};

namespace {

template <class Run>
auto guarded(Run run) -> decltype(run()) {
    try {
        return run();
    } catch (const pqxx::failure& e) {
        throw StorageError(std::string("postgresql: ") + e.what());
    } catch (const pqxx::usage_error& e) {
        // usage_error is a std::logic_error and not a pqxx::failure, hence its own handler.
        throw StorageError(std::string("postgresql: ") + e.what());
    }
}

SqlRows rowsOf(const pqxx::result& result) {
    SqlRows rows;
    rows.reserve(result.size());
    for (const pqxx::row& r : result) {
        std::vector<std::string> row;
        row.reserve(r.size());
        for (const pqxx::field& f : r) {
            // NULL and an empty text look the same to the caller.
            row.push_back(f.is_null() ? std::string() : f.c_str());
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

} // namespace

PostgresSession::PostgresSession(const std::string& url, std::chrono::milliseconds wait) : m_wait(wait) {
    guarded([&] {
        m_db = std::make_unique<Connection>(withConnectTimeout(url, wait));
        return 0;
    });
}

StatementWatch::Watched PostgresSession::watching() {
    return StatementWatch::Watched(StatementWatch::shared(), m_db->connection.sock(), m_wait);
}

std::string PostgresSession::withConnectTimeout(const std::string& url, std::chrono::milliseconds wait) {
    if (url.find("connect_timeout=") != std::string::npos) {
        return url;
    }
    // Rounds up to whole seconds, the unit of connect_timeout: 2500 ms gives 3, and 500 ms gives
    // 1, raised to 2.
    const long long seconds = std::max<long long>(2, (wait.count() + 999) / 1000);
    return url + (url.find('?') == std::string::npos ? "?" : "&") + "connect_timeout=" + std::to_string(seconds);
}

PostgresSession::~PostgresSession() = default;

std::string PostgresSession::numbered(const std::string& sql) {
    std::string out;
    int next = 1;
    bool quoted = false;
    for (char c : sql) {
        // A doubled quote inside a literal flips the flag twice and so changes nothing: a = ? AND
        // b = 'it''s ?' AND c = ? becomes a = $1 AND b = 'it''s ?' AND c = $2.
        if (c == '\'') {
            quoted = !quoted;
        }
        if (c == '?' && !quoted) {
            out += "$" + std::to_string(next++);
        } else {
            out += c;
        }
    }
    return out;
}

SqlRows PostgresSession::query(const std::string& sql, const std::vector<SqlValue>& params) {
    std::vector<std::string> texts;
    texts.reserve(params.size());
    for (const SqlValue& p : params) {
        texts.push_back(std::holds_alternative<std::string>(p) ? std::get<std::string>(p)
                                                                : std::to_string(std::get<int64_t>(p)));
    }
    const std::string text = numbered(sql);
    return guarded([&] {
        StatementWatch::Watched watched = watching();
        if (m_db->work) {
            return rowsOf(m_db->work->exec_params(text, pqxx::prepare::make_dynamic_params(texts)));
        }
        pqxx::nontransaction once(m_db->connection);
        return rowsOf(once.exec_params(text, pqxx::prepare::make_dynamic_params(texts)));
    });
}

void PostgresSession::begin() {
    guarded([&] {
        StatementWatch::Watched watched = watching();
        m_db->work = std::make_unique<pqxx::work>(m_db->connection);
        return 0;
    });
}

void PostgresSession::commit() {
    guarded([&] {
        StatementWatch::Watched watched = watching();
        if (m_db->work) {
            m_db->work->commit();
        }
        // If commit() throws, this is not reached and work stays set until rollback() clears it.
        m_db->work.reset();
        return 0;
    });
}

void PostgresSession::rollback() {
    guarded([&] {
        StatementWatch::Watched watched = watching();
        if (m_db->work) {
            m_db->work->abort();
        }
        m_db->work.reset();
        return 0;
    });
}

bool PostgresSession::healthy() {
    return m_db && m_db->connection.is_open();
}

void PostgresSession::script(const std::string& sql) {
    guarded([&] {
        StatementWatch::Watched watched = watching();
        if (m_db->work) {
            // Without parameters exec() takes several statements separated by semicolons, which
            // the migration steps need.
            m_db->work->exec(sql);
        } else {
            pqxx::nontransaction once(m_db->connection);
            once.exec(sql);
        }
        return 0;
    });
}

void PostgresSession::lockForMigration() {
    // Servers starting together migrate one after another; the lock ends with the transaction.
    script("SELECT pg_advisory_xact_lock(2727270001)");
}

void PostgresSession::lockKey(int64_t key) {
    // The lock ends with the transaction, so this has to be called after begin(); outside one it
    // would be released at once.
    query("SELECT pg_advisory_xact_lock(?::bigint)", {key});
}

} // namespace server
