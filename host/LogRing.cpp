/*
 * Puts one mutex around a bounded line buffer, so that threads can add lines, copy them out and
 * read the running drop count.
 */
#include "LogRing.h"

namespace host {

void LogRing::add(std::string line) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_dropped += m_lines.push(std::move(line));
}

std::vector<std::string> LogRing::lines() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return std::vector<std::string>(m_lines.lines().begin(), m_lines.lines().end());
}

size_t LogRing::dropped() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_dropped;
}

} // namespace host
