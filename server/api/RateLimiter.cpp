/*
 * Counts an event only while its key is below the limit; the first call in another window clears
 * all counts.
 */
#include "api/RateLimiter.h"

namespace server {

bool RateLimiter::allow(const std::string& key, int64_t now) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // With a window of 60, time 125 belongs to the window that starts at 120.
    int64_t start = now - now % m_window;
    if (start != m_windowStart) {
        m_windowStart = start;
        m_counts.clear();
    }
    int64_t& count = m_counts[key];
    if (count >= m_limit) {
        return false;
    }
    ++count;
    return true;
}

} // namespace server
