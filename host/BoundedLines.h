#pragma once
#include <cstddef>
#include <deque>
#include <string>

namespace host {

// Lines in arrival order, within a count and a size in bytes: a line that does not fit lets go
// of the oldest ones (the newest line is always kept). Not thread-safe: its owner locks.
class BoundedLines {
public:
    BoundedLines(size_t maxLines, size_t maxBytes) : m_maxLines(maxLines), m_maxBytes(maxBytes) {}

    // Adds line; returns how many of the oldest lines went to make room.
    size_t push(std::string line) {
        m_bytes += line.size();
        m_lines.push_back(std::move(line));
        size_t dropped = 0;
        while (m_lines.size() > m_maxLines || (m_bytes > m_maxBytes && m_lines.size() > 1)) {
            m_bytes -= m_lines.front().size();
            m_lines.pop_front();
            ++dropped;
        }
        return dropped;
    }
    std::string popFront() {
        std::string line = std::move(m_lines.front());
        m_lines.pop_front();
        m_bytes -= line.size();
        return line;
    }
    void clear() {
        m_lines.clear();
        m_bytes = 0;
    }
    bool empty() const { return m_lines.empty(); }
    size_t size() const { return m_lines.size(); }
    const std::deque<std::string>& lines() const { return m_lines; }

private:
    size_t m_maxLines;
    size_t m_maxBytes;
    std::deque<std::string> m_lines;
    size_t m_bytes = 0;
};

} // namespace host
