#pragma once
// The engine's printf-style log. Lines go to stderr unless a sink captures them.
#include <functional>
#include <string>

namespace eng {

// Receives every finished log line (without the trailing newline).
using LogSink = std::function<void(const std::string& line)>;

// Formats one line and hands it to the sink, or to stderr when no sink is set.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Replaces the sink; an empty function restores stderr. Returns the previous sink.
LogSink setLogSink(LogSink sink);

// Formats like printf into a std::string.
std::string format(const char* format, ...) __attribute__((format(printf, 1, 2)));

} // namespace eng
