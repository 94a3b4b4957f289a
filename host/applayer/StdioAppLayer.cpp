#include "applayer/StdioAppLayer.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/bridge/Bridge.h"

namespace {

constexpr size_t READ_CHUNK = 64 * 1024;
// At the end, a peer that keeps reading gets every message still waiting; one that has taken
// nothing for this long gets no more.
constexpr std::chrono::milliseconds STOP_PATIENCE{1000};
// Messages read but not yet delivered to the game hold at most this much; the peer waits for the
// game to take them before more is read.
constexpr size_t MAX_WAITING_BYTES = MAX_WAITING_INCOMING_BYTES;

void closeFd(int& fd) {
    if (fd >= 0) {
        close(fd);
        fd = -1;
    }
}

} // namespace

StdioAppLayer::StdioAppLayer(int inputFd, int outputFd) : m_input(inputFd), m_writer(outputFd, "the peer") {}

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
    if (!m_writer.start()) {
        closeFd(m_wakeRead);
        closeFd(m_wakeWrite);
        return false;
    }
    eng::Bridge::getInstance()->setOutgoingSink([this](const std::string& json) { writeLine(json); });
    // What the peer wrote ahead is taken now, so it reaches the first frame.
    eng::Bridge* bridge = eng::Bridge::getInstance();
    for (ReadResult result = ReadResult::Data;
         result == ReadResult::Data && !m_inputClosed && bridge->waitForRoom(MAX_WAITING_BYTES, {});) {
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
    m_writer.stop(STOP_PATIENCE);
}

void StdioAppLayer::writeLine(const std::string& json) {
    m_writer.push(json);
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
        // The game has not taken what was read yet: the peer waits (the stop still ends the wait).
        while (!eng::Bridge::getInstance()->waitForRoom(MAX_WAITING_BYTES, std::chrono::milliseconds(50))) {
            pollfd wake = {m_wakeRead, POLLIN, 0};
            if (poll(&wake, 1, 0) > 0) {
                return;
            }
        }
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
            // The rest of a line already reported.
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
    if (m_discarding) {
        // Still inside the dropped line: nothing of it is kept.
        m_pending.clear();
    } else if (m_pending.size() > MAX_LINE) {
        eng::warn("app: stdio: dropped an input line longer than %zu bytes", MAX_LINE);
        m_pending.clear();
        m_discarding = true;
    }
}

std::unique_ptr<AppLayer> makeStdioAppLayer() {
    return std::make_unique<StdioAppLayer>(STDIN_FILENO, STDOUT_FILENO);
}
