#pragma once
#include <cstdio>
#include <string>

#include "engine/base/Log.h"

namespace host {

// Where a window session keeps its log: $XDG_STATE_HOME/match3/match3.log, or
// ~/.local/state/match3/match3.log when XDG_STATE_HOME is unset or not an absolute path; empty
// when there is no home either.
std::string defaultLogPath();

// The log of a window session. Every line goes to the log file, then on to the sink that was set
// before (the capture for dumps); with verbose every line is also printed on stderr, without it
// only warnings are. The file is kept under maxBytes: when it would grow past that it is moved
// to "<file>.1" (replacing the one there) and started afresh, at opening and while the session
// runs. A file that cannot be written is said once on stderr and the session runs without it.
// Restores the previous sinks when destroyed.
class SessionLog {
public:
    static constexpr size_t MAX_BYTES = 1 << 20;

    SessionLog(std::string path, bool verbose, size_t maxBytes = MAX_BYTES);
    ~SessionLog();
    SessionLog(const SessionLog&) = delete;
    SessionLog& operator=(const SessionLog&) = delete;

    bool isWriting() const { return m_file != nullptr; }

private:
    bool open(const char* mode);
    void rotate();
    void write(const std::string& line);

    std::string m_path;
    size_t m_maxBytes;
    std::FILE* m_file = nullptr;
    size_t m_bytes = 0;
    eng::LogSink m_previous;
    eng::LogSink m_previousWarning;
};

} // namespace host
