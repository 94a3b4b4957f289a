/*
 * Installs a sink that keeps lines, echoing them to stderr on request, and hands the previous sink
 * back at the end.
 */
#include "LogCapture.h"

#include <cstdio>

namespace host {

LogCapture::LogCapture(bool echo) {
    m_previous = eng::setLogSink(eng::LogSink::countingRepeats([this, echo](const std::string& line) {
        if (echo) {
            std::fprintf(stderr, "%s\n", line.c_str());
        }
        m_kept.add(line);
    }));
}

LogCapture::~LogCapture() {
    eng::setLogSink(std::move(m_previous));
}

} // namespace host
