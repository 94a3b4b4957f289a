/*
 * Shuts sockets whose time has run out, from one background thread. A Watched adds its socket and
 * deadline to a shared map when built and removes them when destroyed, while run() sleeps until
 * the nearest deadline. One mutex guards the map and the stop flag.
 */
#include "storage/StatementWatch.h"

#include <sys/socket.h>

namespace server {

StatementWatch& StatementWatch::shared() {
    static StatementWatch watch;
    return watch;
}

// m_thread is the last field, so the mutex, map and flag exist before run() touches them.
StatementWatch::StatementWatch() : m_thread([this] { run(); }) {}

StatementWatch::~StatementWatch() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

StatementWatch::Watched::Watched(StatementWatch& watch, int sock, std::chrono::milliseconds limit)
    : m_watch(watch) {
    std::lock_guard<std::mutex> lock(watch.m_mutex);
    // The key is a ticket, not the socket, because the system reuses socket numbers.
    m_ticket = watch.m_next++;
    watch.m_watched[m_ticket] = Entry{sock, Clock::now() + limit};
    // The new deadline may come before the one run() is sleeping towards.
    watch.m_wake.notify_all();
}

StatementWatch::Watched::~Watched() {
    // Under the lock: once this returns the socket is never shut for this statement.
    std::lock_guard<std::mutex> lock(m_watch.m_mutex);
    m_watch.m_watched.erase(m_ticket);
}

void StatementWatch::run() {
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_stopping) {
        Clock::time_point next = Clock::time_point::max();
        const Clock::time_point now = Clock::now();
        for (auto it = m_watched.begin(); it != m_watched.end();) {
            if (it->second.deadline <= now) {
                ::shutdown(it->second.sock, SHUT_RDWR);
                // Removed so that it is shut only once; ~Watched then erases a ticket that is
                // gone, which does nothing.
                it = m_watched.erase(it);
            } else {
                // With deadlines 3 and 8 seconds away, the thread sleeps for 3.
                next = std::min(next, it->second.deadline);
                ++it;
            }
        }
        if (next == Clock::time_point::max()) {
            m_wake.wait(lock);
        } else {
            m_wake.wait_until(lock, next);
        }
    }
}

} // namespace server
