#pragma once
// The service's HTTP server: the library's, with each connection read through a stream that
// gives a request a deadline and a budget of bytes in all (line, headers and body). The
// library's own timeout holds for each read alone, so a client sending a byte a second kept a
// request thread for ever, and headers had no bound in number: a few such clients took every
// thread of the pool, or the process's memory.
#include <httplib.h>

#include <chrono>

namespace server {

class TimedServer : public httplib::Server {
public:
    // Each request is read within time, and no more than bytes of it.
    void setRequestLimits(std::chrono::milliseconds time, size_t bytes) {
        m_requestTime = time;
        m_requestBytes = bytes;
    }

private:
    bool process_and_close_socket(socket_t sock) override;

    std::chrono::milliseconds m_requestTime{5000};
    size_t m_requestBytes = 1 << 20;
};

} // namespace server
