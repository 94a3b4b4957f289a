#include "engine/base/Log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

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

// Cuts a line longer than MAX_LOG_LINE at a character boundary and says how much went.
void cutLongLine(std::string& line) {
    if (line.size() <= MAX_LOG_LINE) {
        return;
    }
    size_t keep = MAX_LOG_LINE;
    // Not inside a UTF-8 character: back over its continuation bytes.
    while (keep > 0 && (static_cast<unsigned char>(line[keep]) & 0xC0) == 0x80) {
        --keep;
    }
    size_t cut = line.size() - keep;
    line.resize(keep);
    line += format(" [%zu more bytes not logged]", cut);
}

void emit(const char* fmt, va_list args, bool warning) {
    std::string line = vformat(fmt, args);
    // Log texts may end in a newline of their own; the sink sees one line without it.
    while (!line.empty() && line.back() == '\n') {
        line.pop_back();
    }
    cutLongLine(line);
    std::lock_guard<std::recursive_mutex> lock(sinkMutex());
    if (currentSink()) {
        currentSink()(line);
    } else {
        std::fprintf(stderr, "%s\n", line.c_str());
    }
    if (warning && warningSink()) {
        warningSink()(line);
    }
}

} // namespace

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

std::string format(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    std::string out = vformat(fmt, args);
    va_end(args);
    return out;
}

} // namespace eng
