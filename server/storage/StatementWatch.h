#pragma once
// Cuts a database connection whose statement goes unanswered for too long: a stalled or
// unreachable PostgreSQL would otherwise hold each request thread that asks it for as long as it
// stalls (the kernel still acknowledges a stopped server's packets, so no TCP timeout ends the
// wait). The watch shuts the connection's socket; libpq then reports the connection broken, the
// request fails with a StorageError (503), and the pool makes a new connection for the next one.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <thread>

namespace server {

class StatementWatch {
public:
    using Clock = std::chrono::steady_clock;

    // The one watch of the process, started on first use.
    static StatementWatch& shared();
    ~StatementWatch();

    // While a Watched lives, its socket is shut once the time given has passed.
    class Watched {
    public:
        Watched(StatementWatch& watch, int sock, std::chrono::milliseconds limit);
        ~Watched();
        Watched(const Watched&) = delete;
        Watched& operator=(const Watched&) = delete;

    private:
        StatementWatch& m_watch;
        uint64_t m_ticket;
    };

private:
    StatementWatch();
    void run();

    struct Entry {
        int sock;
        Clock::time_point deadline;
    };
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::map<uint64_t, Entry> m_watched;
    uint64_t m_next = 0;
    bool m_stopping = false;
    std::thread m_thread;
};

} // namespace server
