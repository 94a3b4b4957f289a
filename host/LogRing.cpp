#include "LogRing.h"

namespace host {

void LogRing::add(std::string line) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_bytes += line.size();
    m_lines.push_back(std::move(line));
    while (m_lines.size() > MAX_LINES || (m_bytes > MAX_BYTES && m_lines.size() > 1)) {
        m_bytes -= m_lines.front().size();
        m_lines.pop_front();
        ++m_dropped;
    }
}

std::vector<std::string> LogRing::lines() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return std::vector<std::string>(m_lines.begin(), m_lines.end());
}

size_t LogRing::dropped() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_dropped;
}

} // namespace host
