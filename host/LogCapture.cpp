#include "LogCapture.h"

#include <cstdio>

namespace host {

LogCapture::LogCapture(bool echo) {
    m_previous = eng::setLogSink([this, echo](const std::string& line) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_lines.push_back(line);
        }
        if (echo) {
            std::fprintf(stderr, "%s\n", line.c_str());
        }
    });
}

LogCapture::~LogCapture() {
    eng::setLogSink(std::move(m_previous));
}

std::vector<std::string> LogCapture::lines() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_lines;
}

} // namespace host
