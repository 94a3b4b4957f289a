#pragma once
#include <mutex>
#include <string>
#include <vector>

#include "engine/base/Log.h"

namespace host {

// Keeps every engine log line of a run (for dumps) and still echoes it to stderr when asked.
// Installs itself as the log sink for its lifetime and restores the previous sink after.
class LogCapture {
public:
    explicit LogCapture(bool echo);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // A copy: lines may arrive from other threads (the app layer's worker) meanwhile.
    std::vector<std::string> lines() const;

private:
    mutable std::mutex m_mutex;
    std::vector<std::string> m_lines;
    eng::LogSink m_previous;
};

} // namespace host
