/*
 * Stands between the engine's log and the sink set before: a line goes to a size-limited file, to
 * stderr when verbose, and on to the earlier sink. The constructor opens the file before it
 * installs the sinks, and the destructor undoes this in reverse. m_bytes follows the file's size
 * so that write() can rotate before a line would pass the limit; with no file open, write() does
 * nothing and the sinks still work.
 */
#include "SessionLog.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "engine/platform/UserFolders.h"

namespace host {
namespace {

void printLine(const std::string& line) {
    std::fprintf(stderr, "%s\n", line.c_str());
}

} // namespace

std::string defaultLogPath() {
    const std::string folder = eng::userStateFolder();
    return folder.empty() ? folder : folder + "match3.log";
}

SessionLog::SessionLog(std::string path, bool verbose, size_t maxBytes)
    : m_path(std::move(path)), m_maxBytes(maxBytes) {
    if (!m_path.empty()) {
        std::error_code ec;
        const std::filesystem::path folder = std::filesystem::path(m_path).parent_path();
        if (!folder.empty() && !std::filesystem::exists(folder, ec)) {
            // The state folder is the user's alone.
            std::filesystem::create_directories(folder, ec);
            std::filesystem::permissions(folder, std::filesystem::perms::owner_all, ec);
        }
        // For a file that is not there yet this fails and sets ec, so open("a") creates it and the
        // count starts at 0.
        const std::uintmax_t size = std::filesystem::file_size(m_path, ec);
        if (!ec && size >= m_maxBytes) {
            rotate();
        } else if (open("a")) {
            m_bytes = ec ? 0 : size_t(size);
        }
    }
    if (m_path.empty()) {
        std::fprintf(stderr,
                     "match3: no folder for the log: HOME is not set to a folder (nor XDG_STATE_HOME); "
                     "the session runs without it\n");
    } else if (!m_file) {
        std::fprintf(stderr, "match3: cannot write the log %s (%s); the session runs without it\n",
                     m_path.c_str(), std::strerror(errno));
    }
    if (m_file) {
        char started[32] = "";
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        if (localtime_r(&now, &local)) {
            std::strftime(started, sizeof started, "%Y-%m-%d %H:%M:%S", &local);
        }
        // Written before the sink is installed, so this line reaches the file alone.
        write(std::string("match3 " MATCH3_VERSION ": a window session starts at ") + started);
    }
    m_previous = eng::setLogSink(eng::LogSink::countingRepeats([this, verbose](const std::string& line) {
        write(line);
        if (verbose) {
            printLine(line);
        }
        if (m_previous) {
            m_previous(line);
        }
    }));
    // With verbose every line is on stderr already.
    m_previousWarning = eng::setWarningSink(verbose ? eng::LogSink() : eng::LogSink(printLine));
}

SessionLog::~SessionLog() {
    // The log sink captures this object, so it must be replaced before the file closes.
    eng::setWarningSink(std::move(m_previousWarning));
    eng::setLogSink(std::move(m_previous));
    if (m_file) {
        std::fclose(m_file);
    }
}

bool SessionLog::open(const char* mode) {
    m_file = std::fopen(m_path.c_str(), mode);
    if (m_file) {
        // Whole lines reach the file at once, so a crash loses nothing written before it.
        std::setvbuf(m_file, nullptr, _IOLBF, 0);
    }
    m_bytes = 0;
    return m_file != nullptr;
}

void SessionLog::rotate() {
    if (m_file) {
        std::fclose(m_file);
        m_file = nullptr;
    }
    std::error_code ec;
    std::filesystem::rename(m_path, m_path + ".1", ec);
    // Mode "w" empties the file even when the rename failed, so the limit still holds.
    open("w");
}

void SessionLog::write(const std::string& line) {
    if (!m_file) {
        return;
    }
    // With a limit of 100 and 90 bytes written, a line of 9 characters and its newline just fits,
    // while one of 10 rotates first. An empty file is not rotated, so a line longer than the limit
    // is written whole.
    if (m_bytes + line.size() + 1 > m_maxBytes && m_bytes > 0) {
        rotate();
        if (!m_file) {
            return;
        }
    }
    std::fputs(line.c_str(), m_file);
    std::fputc('\n', m_file);
    m_bytes += line.size() + 1;
}

} // namespace host
