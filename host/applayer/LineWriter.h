#pragma once
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>

#include "BoundedLines.h"

// Writes lines to a file descriptor from a thread of its own, so that whoever hands it a line
// never waits for the reader at the other end. Lines wait in a queue of at most MAX_LINES lines
// and MAX_BYTES bytes; when the reader falls so far behind that a new line finds the queue full,
// the oldest waiting lines are dropped, and the log says so once when dropping begins and gives
// the count once the reader has caught up (or at stop). A reader that is gone (EPIPE) ends the
// writing with one log line. The descriptor stays open and its flags unchanged.
class LineWriter {
public:
    static constexpr size_t MAX_LINES = 1000;
    static constexpr size_t MAX_BYTES = 4 << 20;

    // what names the reader in log lines ("the peer").
    LineWriter(int fd, std::string what);
    ~LineWriter();
    LineWriter(const LineWriter&) = delete;
    LineWriter& operator=(const LineWriter&) = delete;

    // Starts the thread; false, with a log line, when it cannot.
    bool start();
    // Queues one line (without its newline). Any thread; never blocks on the reader.
    void push(std::string line);
    // Gives the reader what is queued while it keeps taking it (at most patience without
    // progress), then ends the thread. Safe to call twice.
    void stop(std::chrono::milliseconds patience);
    // Lines dropped so far because the reader fell behind or went away.
    size_t droppedLines() const;

private:
    enum class Wrote { Some, Blocked, Gone };
    void run();
    // Writes some of m_current when the descriptor can take it, waiting at most timeoutMs (-1:
    // no limit) and, with watchWake, no longer than until stop() is called.
    Wrote writeSome(int timeoutMs, bool watchWake);
    void reportDropped();

    int m_fd;
    std::string m_what;
    int m_wakeRead = -1;
    int m_wakeWrite = -1;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    host::BoundedLines m_queue{MAX_LINES, MAX_BYTES};
    size_t m_dropped = 0;
    size_t m_droppedUnreported = 0;
    bool m_stopping = false;
    std::chrono::milliseconds m_patience{0};
    bool m_gone = false;
    // The writer thread's own: the line being written and how much of it is out.
    std::string m_current;
    size_t m_written = 0;
    std::thread m_thread;
};
