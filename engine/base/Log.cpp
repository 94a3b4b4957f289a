#include "engine/base/Log.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "engine/base/LogRepeats.h"
#include "engine/base/Utf8.h"

namespace eng {
namespace {

std::recursive_mutex& sinkMutex() {
    static std::recursive_mutex m;
    return m;
}

LogSink& currentSink() {
    static LogSink sink;
    return sink;
}

LogSink& warningSink() {
    static LogSink sink;
    return sink;
}

LogRepeats& repeats() {
    static LogRepeats counter;
    return counter;
}

// stderr, with no sink set, counts repeats like any output.
bool countingRepeats() {
    return !currentSink() || currentSink().countsRepeats();
}

void deliver(const std::string& line, bool warning) {
    if (currentSink()) {
        currentSink()(line);
    } else {
        std::fprintf(stderr, "%s\n", line.c_str());
    }
    if (warning && warningSink()) {
        warningSink()(line);
    }
}

void deliverAll(const std::vector<LogRepeats::Summary>& summaries) {
    for (const LogRepeats::Summary& summary : summaries) {
        deliver(summary.line, summary.warning);
    }
}

// A program that ends while lines are being counted still says how many.
void endCountingAtExit() {
    std::lock_guard<std::recursive_mutex> lock(sinkMutex());
    if (countingRepeats()) {
        deliverAll(repeats().endAll());
    }
}

std::string vformat(const char* fmt, va_list args) {
    // Most texts (frame names, log lines) are short: one pass into a buffer on the stack.
    char buffer[256];
    va_list copy;
    va_copy(copy, args);
    int size = std::vsnprintf(buffer, sizeof buffer, fmt, copy);
    va_end(copy);
    if (size <= 0) {
        return {};
    }
    if (size_t(size) < sizeof buffer) {
        return std::string(buffer, size_t(size));
    }
    std::string out(static_cast<size_t>(size), '\0');
    std::vsnprintf(out.data(), out.size() + 1, fmt, args);
    return out;
}

// Where to cut text to at most limit bytes: not inside a UTF-8 character.
size_t cutPoint(const std::string& text, size_t limit) {
    size_t keep = limit;
    while (keep > 0 && (static_cast<unsigned char>(text[keep]) & 0xC0) == 0x80) {
        --keep;
    }
    return keep;
}

// The line as it is logged: cut to MAX_LOG_LINE at a character boundary, saying how much of it
// went, with bytes that are no UTF-8 as U+FFFD and control characters written out. The text is cut
// before it is read, so a megabyte from outside costs no more than a line's length.
void makeLoggable(std::string& line) {
    const size_t whole = line.size();
    size_t kept = whole;
    if (whole > MAX_LOG_LINE) {
        kept = cutPoint(line, MAX_LOG_LINE);
        line.resize(kept);
    }
    // Bytes that are no UTF-8 (a raw 0x9B is a terminal's CSI in its 8-bit mode) show as U+FFFD.
    line = visibleControls(validUtf8(line));
    if (line.size() > MAX_LOG_LINE) {
        // Written-out controls made it longer: the rest of it goes too.
        line.resize(cutPoint(line, MAX_LOG_LINE));
        kept = std::min(kept, line.size());
    }
    if (kept < whole) {
        line += format(" [%zu more bytes not logged]", whole - kept);
    }
}

void emit(const char* fmt, va_list args, bool warning) {
    std::string line = vformat(fmt, args);
    // Log texts may end in a newline of their own; the sink sees one line without it.
    while (!line.empty() && line.back() == '\n') {
        line.pop_back();
    }
    makeLoggable(line);
    std::lock_guard<std::recursive_mutex> lock(sinkMutex());
    if (countingRepeats() && !repeats().admit(fmt, line, warning)) {
        static const bool registered = std::atexit(endCountingAtExit) == 0;
        (void)registered;
        return;
    }
    deliver(line, warning);
}

} // namespace

std::string visibleControls(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        const auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
        if ((c < 0x20 && c != '\t') || c == 0x7f) {
            out += format("\\x%02X", c);
        } else if (c == 0xC2 && next >= 0x80 && next <= 0x9F) {
            out += format("\\u%04X", next);
            ++i;
        } else {
            out += char(c);
        }
    }
    return out;
}

void log(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    emit(fmt, args, false);
    va_end(args);
}

void warn(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    emit(fmt, args, true);
    va_end(args);
}

LogSink setLogSink(LogSink sink) {
    std::lock_guard<std::recursive_mutex> lock(sinkMutex());
    if (countingRepeats()) {
        deliverAll(repeats().endAll());
    }
    LogSink previous = std::move(currentSink());
    currentSink() = std::move(sink);
    return previous;
}

LogSink setWarningSink(LogSink sink) {
    std::lock_guard<std::recursive_mutex> lock(sinkMutex());
    LogSink previous = std::move(warningSink());
    warningSink() = std::move(sink);
    return previous;
}

std::string payloadExcerpt(const std::string& payload) {
    if (payload.size() <= LOGGED_PAYLOAD) {
        return payload;
    }
    return payload.substr(0, cutPoint(payload, LOGGED_PAYLOAD)) + "... [" + withThousands(payload.size()) +
           " bytes]";
}

void logFrameEnded() {
    std::lock_guard<std::recursive_mutex> lock(sinkMutex());
    std::vector<LogRepeats::Summary> summaries = repeats().frameEnded();
    if (countingRepeats()) {
        deliverAll(summaries);
    }
}

std::string format(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    std::string out = vformat(fmt, args);
    va_end(args);
    return out;
}

} // namespace eng
