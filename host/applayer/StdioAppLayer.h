#pragma once
#include <string>
#include <thread>

#include "applayer/AppLayer.h"
#include "applayer/LineWriter.h"

// Hands the bridge to another process over two file descriptors (stdin and stdout by default):
// every outgoing text is one line, written by a thread of its own through a bounded queue, so a
// peer that stops reading never holds the game up (see LineWriter); a reader thread posts every
// non-empty line read as an incoming message. Input already waiting when the layer starts is
// posted by start() itself, so a peer that writes its messages ahead is heard from the first
// frame on. A line longer than MAX_LINE is dropped with one log line. Logs never go to the output.
class StdioAppLayer : public AppLayer {
public:
    static constexpr size_t MAX_LINE = MAX_INCOMING_MESSAGE_BYTES;

    StdioAppLayer(int inputFd, int outputFd);
    ~StdioAppLayer() override;

    bool start() override;
    void stop() override;

    // The outgoing sink: queues one bridge text; never waits for the peer. Main thread.
    void writeLine(const std::string& json);

private:
    enum class ReadResult { Data, Nothing, Closed, Stopped };
    // Waits up to timeoutMs (-1: no limit) for input or the stop signal and takes what came.
    ReadResult readOnce(int timeoutMs);
    void readLoop();
    void takeLines();
    void finishInput();

    int m_input;
    LineWriter m_writer;
    int m_wakeRead = -1;
    int m_wakeWrite = -1;
    // Reader state: start() uses it before the thread exists, then only the thread.
    std::string m_pending;
    bool m_discarding = false;
    bool m_inputClosed = false;
    std::thread m_reader;
};
