#include "applayer/StdioAppLayer.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/bridge/Bridge.h"

namespace {

constexpr size_t READ_CHUNK = 64 * 1024;

void closeFd(int& fd) {
    if (fd >= 0) {
        close(fd);
        fd = -1;
    }
}

} // namespace

StdioAppLayer::StdioAppLayer(int inputFd, int outputFd) : m_input(inputFd), m_output(outputFd) {}

StdioAppLayer::~StdioAppLayer() {
    stop();
}

bool StdioAppLayer::start() {
    if (m_reader.joinable()) {
        return true;
    }
    int wake[2];
    if (pipe(wake) != 0) {
        eng::warn("app: stdio: cannot create a pipe: %s", std::strerror(errno));
        return false;
    }
    m_wakeRead = wake[0];
    m_wakeWrite = wake[1];
    // A peer that goes away must not kill the game through SIGPIPE; the write reports it instead.
    std::signal(SIGPIPE, SIG_IGN);
    eng::Bridge::getInstance()->setOutgoingSink([this](const std::string& json) { writeLine(json); });
    // What the peer wrote ahead is taken now, so it reaches the first frame.
    for (ReadResult result = ReadResult::Data; result == ReadResult::Data && !m_inputClosed;) {
        result = readOnce(0);
        if (result == ReadResult::Closed) {
            finishInput();
        }
    }
    m_reader = std::thread([this] { readLoop(); });
    return true;
}

void StdioAppLayer::stop() {
    if (!m_reader.joinable()) {
        return;
    }
    eng::Bridge::getInstance()->setOutgoingSink(nullptr);
    char wake = 1;
    while (write(m_wakeWrite, &wake, 1) < 0 && errno == EINTR) {
    }
    m_reader.join();
    closeFd(m_wakeRead);
    closeFd(m_wakeWrite);
}

void StdioAppLayer::writeLine(const std::string& json) {
    if (m_outputBroken) {
        return;
    }
    std::string line = json + "\n";
    size_t written = 0;
    while (written < line.size()) {
        ssize_t n = write(m_output, line.data() + written, line.size() - written);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            eng::warn("app: stdio: the peer stopped reading (%s); later messages are not written",
                      std::strerror(errno));
            m_outputBroken = true;
            return;
        }
        written += static_cast<size_t>(n);
    }
}

StdioAppLayer::ReadResult StdioAppLayer::readOnce(int timeoutMs) {
    pollfd fds[2] = {{m_input, POLLIN, 0}, {m_wakeRead, POLLIN, 0}};
    int ready = poll(fds, 2, timeoutMs);
    if (ready < 0) {
        if (errno == EINTR) {
            return ReadResult::Data;
        }
        eng::warn("app: stdio: poll failed: %s", std::strerror(errno));
        return ReadResult::Stopped;
    }
    if (fds[1].revents != 0) {
        return ReadResult::Stopped;
    }
    if (ready == 0) {
        return ReadResult::Nothing;
    }
    char chunk[READ_CHUNK];
    ssize_t n = read(m_input, chunk, sizeof chunk);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
        return ReadResult::Data;
    }
    if (n <= 0) {
        return ReadResult::Closed;
    }
    m_pending.append(chunk, static_cast<size_t>(n));
    takeLines();
    return ReadResult::Data;
}

void StdioAppLayer::readLoop() {
    while (!m_inputClosed) {
        ReadResult result = readOnce(-1);
        if (result == ReadResult::Stopped) {
            return;
        }
        if (result == ReadResult::Closed) {
            finishInput();
        }
    }
}

void StdioAppLayer::finishInput() {
    // A last line without its newline still counts.
    if (!m_discarding && !m_pending.empty()) {
        m_pending += '\n';
        takeLines();
    }
    m_inputClosed = true;
    eng::log("app: stdio: input closed");
}

void StdioAppLayer::takeLines() {
    size_t start = 0;
    for (size_t end; (end = m_pending.find('\n', start)) != std::string::npos; start = end + 1) {
        if (m_discarding) {
            m_discarding = false;
            continue;
        }
        std::string line = m_pending.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (line.size() > MAX_LINE) {
            eng::warn("app: stdio: dropped an input line longer than %zu bytes", MAX_LINE);
        } else if (!line.empty()) {
            eng::Bridge::getInstance()->postIncoming(std::move(line));
        }
    }
    m_pending.erase(0, start);
    if (m_pending.size() > MAX_LINE) {
        eng::warn("app: stdio: dropped an input line longer than %zu bytes", MAX_LINE);
        m_pending.clear();
        m_discarding = true;
    }
}

std::unique_ptr<AppLayer> makeStdioAppLayer() {
    return std::make_unique<StdioAppLayer>(STDIN_FILENO, STDOUT_FILENO);
}
