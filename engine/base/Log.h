#pragma once
// The engine's printf-style log. Lines go to stderr unless a sink captures them. A line is a note
// of what happens (log) or a problem whoever runs the program should hear of (warn): a file that
// cannot be read, no sound device, a damaged store. The engine reports every problem as a warning.
#include <cstddef>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>

namespace eng {

// Receives finished log lines (without the trailing newline): every line, or, for a sink made
// with LogSink::countingRepeats (an output: a terminal, a file, the lines kept for dumps), the
// lines LogRepeats lets through and the lines that count the rest.
class LogSink {
public:
    LogSink() = default;
    template <class F, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, LogSink>>>
    LogSink(F take) : m_take(std::move(take)) {}
    static LogSink countingRepeats(std::function<void(const std::string&)> take) {
        LogSink sink(std::move(take));
        sink.m_countsRepeats = true;
        return sink;
    }

    explicit operator bool() const { return bool(m_take); }
    void operator()(const std::string& line) const { m_take(line); }
    bool countsRepeats() const { return m_countsRepeats; }

private:
    std::function<void(const std::string&)> m_take;
    bool m_countsRepeats = false;
};

// A longer line is cut to this many bytes and ends with a note of how many more there were (a
// message from outside can be a megabyte).
inline constexpr size_t MAX_LOG_LINE = 4096;

// Formats one line and hands it to the sink, or to stderr when no sink is set.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The same for a problem: the line goes to the sink like any other and, when a warning sink is
// set, to that as well.
void warn(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Replaces the sink; an empty one restores stderr, where repeats are counted. Returns the
// previous sink; when that one counted repeats, the bursts still counting are summed up to it
// first.
LogSink setLogSink(LogSink sink);
// Replaces the warning sink (none by default). Returns the previous one. It sees the warnings the
// sink sees: all of them, or only those let through when the sink counts repeats.
LogSink setWarningSink(LogSink sink);

// A frame of the game has ended: bursts of repeated lines that are over are summed up (the
// director calls it once per frame).
void logFrameEnded();

// A text from outside (a peer's message, a social record) as a log line shows it: the text when
// it is short, else its start and its size ("{\"to_group\":... [200,153 bytes]"), so that a
// flood of large messages cannot fill the terminal or the log file.
inline constexpr size_t LOGGED_PAYLOAD = 120;
std::string payloadExcerpt(const std::string& payload);

// text with every control character but the tab written out as \xHH (C1 controls, U+0080 to
// U+009F, as \u00HH): a text from outside (a map's layer name, a peer's message) cannot move a
// terminal's cursor, retitle it or forge a line of the log.
std::string visibleControls(const std::string& text);

// Formats like printf into a std::string.
std::string format(const char* format, ...) __attribute__((format(printf, 1, 2)));

} // namespace eng
