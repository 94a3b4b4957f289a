#pragma once
#include <string>
#include <vector>

#include "LogRing.h"
#include "engine/base/Log.h"

namespace host {

// Keeps the recent engine log lines of a run (for dumps, in a LogRing) and still echoes them to
// stderr when asked; lines that repeat are counted rather than kept (eng::LogRepeats). Installs
// itself as the log sink for its lifetime and restores the previous sink after.
class LogCapture {
public:
    explicit LogCapture(bool echo);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // The lines kept, oldest first (a copy: lines may arrive from other threads meanwhile).
    std::vector<std::string> lines() const { return m_kept.lines(); }
    // Older lines no longer kept.
    size_t droppedLines() const { return m_kept.dropped(); }

private:
    LogRing m_kept;
    eng::LogSink m_previous;
};

} // namespace host
