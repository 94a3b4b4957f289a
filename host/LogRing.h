#pragma once
#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

#include "BoundedLines.h"

namespace host {

// The most recent log lines of a run, kept for dumps: at most MAX_LINES lines and MAX_BYTES bytes
// of text. Older lines are let go of and counted, so that a run that logs for hours, or a peer
// that floods the game with messages, cannot make the game keep ever more. Any thread.
class LogRing {
public:
    static constexpr size_t MAX_LINES = 10000;
    static constexpr size_t MAX_BYTES = 4 << 20;

    void add(std::string line);
    // A copy, oldest first.
    std::vector<std::string> lines() const;
    // How many lines were let go of since the start.
    size_t dropped() const;

private:
    mutable std::mutex m_mutex;
    BoundedLines m_lines{MAX_LINES, MAX_BYTES};
    size_t m_dropped = 0;
};

} // namespace host
