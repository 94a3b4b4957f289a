#pragma once
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

namespace server {

// Counts events per key in fixed windows of time: allow() is false once a key has had limit
// events in the current window. Held in the process (a window's counts are worth nothing after
// it), so with several server processes each counts for itself; a reverse proxy in front
// limits all of them together. Old windows are forgotten as new ones start, so the table
// holds one window of keys at most.
class RateLimiter {
public:
    RateLimiter(int64_t limit, int64_t windowSeconds) : m_limit(limit), m_window(windowSeconds) {}

    // Counts one event for key at time now (seconds); false when it is over the limit.
    bool allow(const std::string& key, int64_t now);
    int64_t limit() const { return m_limit; }
    int64_t windowSeconds() const { return m_window; }

private:
    const int64_t m_limit;
    const int64_t m_window;
    std::mutex m_mutex;
    int64_t m_windowStart = 0;
    std::unordered_map<std::string, int64_t> m_counts;
};

} // namespace server
