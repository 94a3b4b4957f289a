/*
 * Moves lines from its callers to one descriptor through a bounded queue and a single writer
 * thread. push only appends under the mutex and signals; run takes the lines out one at a time and
 * writes them with the mutex released, so a slow reader holds up that thread alone. The writer
 * waits in two places, on the condition variable when it has nothing to write and in poll when the
 * reader is slow, so stop has to reach both before it joins.
 */
#include "applayer/LineWriter.h"

#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

#include "engine/base/Log.h"

namespace {

void closeFd(int& fd) {
    if (fd >= 0) {
        close(fd);
        fd = -1;
    }
}

} // namespace

LineWriter::LineWriter(int fd, std::string what) : m_fd(fd), m_what(std::move(what)) {}

LineWriter::~LineWriter() {
    stop(std::chrono::milliseconds(0));
}

bool LineWriter::start() {
    if (m_thread.joinable()) {
        return true;
    }
    int wake[2];
    // Both ends are non-blocking, so the write in stop cannot hang on the pipe.
    if (pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) {
        eng::warn("app: stdio: cannot create a pipe: %s", std::strerror(errno));
        return false;
    }
    m_wakeRead = wake[0];
    m_wakeWrite = wake[1];
    // A reader that goes away must not kill the game through SIGPIPE; the write reports it.
    std::signal(SIGPIPE, SIG_IGN);
    m_thread = std::thread([this] { run(); });
    return true;
}

void LineWriter::push(std::string line) {
    line += '\n';
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_gone || m_stopping) {
            ++m_dropped;
            return;
        }
        size_t dropped = m_queue.push(std::move(line));
        if (dropped > 0) {
            // Zero means that no drop is waiting to be reported, so this warns once per backlog;
            // reportDropped sets it back to zero.
            if (m_droppedUnreported == 0) {
                eng::warn("app: stdio: %s is not reading; the oldest waiting messages are dropped",
                         m_what.c_str());
            }
            m_dropped += dropped;
            m_droppedUnreported += dropped;
        }
    }
    m_changed.notify_all();
}

void LineWriter::stop(std::chrono::milliseconds patience) {
    if (!m_thread.joinable()) {
        return;
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
        m_patience = patience;
    }
    m_changed.notify_all();
    char wake = 1;
    // Ends a poll that has no time limit, which the condition variable cannot reach. The byte is
    // never read back, so run stops watching the pipe once it has seen the stop; otherwise each
    // poll would return at once.
    while (write(m_wakeWrite, &wake, 1) < 0 && errno == EINTR) {
    }
    m_thread.join();
    closeFd(m_wakeRead);
    closeFd(m_wakeWrite);
    std::lock_guard<std::mutex> lock(m_mutex);
    // A line partly written counts as one lost line: 3 waiting and 10 of 25 bytes out make 4. When
    // the reader is gone, run has already counted the losses, so nothing is added below.
    size_t left = m_queue.size() + (m_written < m_current.size() ? 1 : 0);
    m_queue.clear();
    if (!m_gone) {
        m_dropped += left;
        m_droppedUnreported += left;
    }
    if (m_droppedUnreported > 0) {
        reportDropped();
    }
}

size_t LineWriter::droppedLines() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_dropped;
}

// Call with the mutex held, since it reads and resets the unreported count.
void LineWriter::reportDropped() {
    eng::warn("app: stdio: dropped %zu messages that %s did not read in time", m_droppedUnreported,
             m_what.c_str());
    m_droppedUnreported = 0;
}

// Runs without the mutex; m_current and m_written belong to the writer thread until it is joined.
// Blocked also covers a wake-up by stop and an interrupted call, and sends run back to look at its
// flags.
LineWriter::Wrote LineWriter::writeSome(int timeoutMs, bool watchWake) {
    pollfd fds[2] = {{m_fd, POLLOUT, 0}, {m_wakeRead, POLLIN, 0}};
    int ready = poll(fds, watchWake ? 2 : 1, timeoutMs);
    if (ready < 0 && errno != EINTR) {
        eng::warn("app: stdio: poll failed: %s", std::strerror(errno));
        return Wrote::Gone;
    }
    // A closed or broken descriptor is reported by the write below.
    if (ready <= 0 || !(fds[0].revents & (POLLOUT | POLLERR | POLLHUP | POLLNVAL))) {
        return Wrote::Blocked;
    }
    // With room for PIPE_BUF bytes reported, a write of no more than that never waits.
    size_t chunk = std::min<size_t>(m_current.size() - m_written, PIPE_BUF);
    ssize_t n = write(m_fd, m_current.data() + m_written, chunk);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
        return Wrote::Blocked;
    }
    if (n <= 0) {
        eng::warn("app: stdio: %s stopped reading (%s); later messages are not written", m_what.c_str(),
                 n < 0 ? std::strerror(errno) : "nothing written");
        return Wrote::Gone;
    }
    m_written += size_t(n);
    return Wrote::Some;
}

void LineWriter::run() {
    using Clock = std::chrono::steady_clock;
    Clock::time_point lastProgress = Clock::now();
    std::unique_lock<std::mutex> lock(m_mutex);
    while (true) {
        if (m_written >= m_current.size()) {
            if (m_queue.empty()) {
                if (m_droppedUnreported > 0) {
                    reportDropped();
                }
                if (m_stopping) {
                    return;
                }
                m_changed.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
                continue;
            }
            // The line leaves the queue before its first byte is written, so dropping the oldest
            // waiting lines never cuts one in half.
            m_current = m_queue.popFront();
            m_written = 0;
        }
        bool stopping = m_stopping;
        std::chrono::milliseconds patience = m_patience;
        lock.unlock();
        // With 500 ms of patience, a reader that takes bytes 400 ms after the stop has until 900
        // ms. The waits after a stop are 20 ms at most, so the limit is checked often.
        if (stopping && Clock::now() - lastProgress > patience) {
            lock.lock();
            return;
        }
        // Until the stop, wait for the reader as long as it takes (the stop wakes the wait); then
        // in short steps, to keep to the patience.
        Wrote wrote = stopping ? writeSome(20, false) : writeSome(-1, true);
        // The patience counts from the stop or from the last byte the reader took after it.
        if (wrote == Wrote::Some || !stopping) {
            lastProgress = Clock::now();
        }
        lock.lock();
        if (wrote == Wrote::Gone) {
            m_gone = true;
            // The one added is the line in hand, which has already left the queue.
            m_dropped += m_queue.size() + 1;
            m_queue.clear();
            m_current.clear();
            m_written = 0;
            return;
        }
    }
}
