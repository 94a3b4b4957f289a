#pragma once
// The engine's printf-style log. Lines go to stderr unless a sink captures them. A line is a note
// of what happens (log) or a problem whoever runs the program should hear of (warn): a file that
// cannot be read, no sound device, a damaged store. The engine reports every problem as a warning.
#include <cstddef>
#include <functional>
#include <string>

namespace eng {

// Receives every finished log line (without the trailing newline).
using LogSink = std::function<void(const std::string& line)>;

// A longer line is cut to this many bytes and ends with a note of how many more there were (a
// message from outside can be a megabyte).
inline constexpr size_t MAX_LOG_LINE = 4096;

// Formats one line and hands it to the sink, or to stderr when no sink is set.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The same for a problem: the line goes to the sink like any other and, when a warning sink is
// set, to that as well.
void warn(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Replaces the sink; an empty function restores stderr. Returns the previous sink.
LogSink setLogSink(LogSink sink);
// Replaces the warning sink (none by default). Returns the previous one.
LogSink setWarningSink(LogSink sink);

// Formats like printf into a std::string.
std::string format(const char* format, ...) __attribute__((format(printf, 1, 2)));

} // namespace eng
