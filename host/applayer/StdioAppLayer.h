#pragma once
#include <string>
#include <thread>

#include "applayer/AppLayer.h"

// Hands the bridge to another process over two file descriptors (stdin and stdout by default):
// every outgoing text is written as one line and flushed at once; a reader thread posts every
// non-empty line read as an incoming message. Input already waiting when the layer starts is
// posted by start() itself, so a peer that writes its messages ahead is heard from the first
// frame on. Lines longer than MAX_LINE are dropped with a log line. Logs never go to the output.
class StdioAppLayer : public AppLayer {
public:
    static constexpr size_t MAX_LINE = 1 << 20;

    StdioAppLayer(int inputFd, int outputFd);
    ~StdioAppLayer() override;

    bool start() override;
    void stop() override;

    // The outgoing sink: one bridge text, main thread.
    void writeLine(const std::string& json);

private:
    enum class ReadResult { Data, Nothing, Closed, Stopped };
    // Waits up to timeoutMs (-1: no limit) for input or the stop signal and takes what came.
    ReadResult readOnce(int timeoutMs);
    void readLoop();
    void takeLines();
    void finishInput();

    int m_input;
    int m_output;
    int m_wakeRead = -1;
    int m_wakeWrite = -1;
    bool m_outputBroken = false;
    // Reader state: start() uses it before the thread exists, then only the thread.
    std::string m_pending;
    bool m_discarding = false;
    bool m_inputClosed = false;
    std::thread m_reader;
};
