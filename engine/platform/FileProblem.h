#pragma once
#include <string>

namespace eng {

// Reports what is wrong with a file a loader refuses, as one line: "<subsystem>: <file>: <what>"
// ("tmx: tmx/1-3.tmx: layer 2 has 79 tiles, expected 80").
class FileProblem {
public:
    FileProblem(const char* subsystem, const std::string& source)
        : m_subsystem(subsystem), m_source(source) {}
    // Logs the line and returns false, so a loader can `return report.fail(...)`.
    bool fail(const char* format, ...) const __attribute__((format(printf, 2, 3)));

private:
    const char* m_subsystem;
    const std::string& m_source;
};

} // namespace eng
