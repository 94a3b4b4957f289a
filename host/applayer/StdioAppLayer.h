#pragma once
#include <string>
#include <thread>

#include "applayer/AppLayer.h"

// Hands the bridge to another process over two file descriptors (stdin and stdout by default):
// every outgoing text is written as one line and flushed at once; a reader thread posts every
// non-empty line read as an incoming message. Lines longer than MAX_LINE are dropped with a log
// line. Logs never go to the output.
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
    void readLoop();
    void takeLines(std::string& pending, bool& discarding);

    int m_input;
    int m_output;
    int m_wakeRead = -1;
    int m_wakeWrite = -1;
    bool m_outputBroken = false;
    std::thread m_reader;
};
