/*
 * Serves one accepted connection, request after request, until it is closed.
 * process_and_close_socket() waits for a request's first bytes, starts a new deadline and byte
 * budget on the DeadlineStream, and hands the stream to the library, whose reads then go through
 * read() and fill(). The buffer outlives a request, so bytes of the next one that came early are
 * kept. Writes have a wait of their own and do not count against the deadline.
 */
#include "api/TimedServer.h"

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace server {
namespace {

using Clock = std::chrono::steady_clock;

// True for whatever poll reports, a hang-up or socket error included; the recv or send that
// follows then finds out which. A timeout and a failed poll both give false.
bool waitFor(socket_t sock, short events, std::chrono::milliseconds wait) {
    pollfd p{sock, events, 0};
    int ready;
    do {
        // A negative timeout would make poll wait without end, so a deadline already past is
        // turned into 0: one look without waiting.
        ready = ::poll(&p, 1, int(std::max<int64_t>(0, wait.count())));
    } while (ready < 0 && errno == EINTR);
    return ready > 0;
}

// NI_NUMERICHOST writes the address in digits without a name lookup. If that fails, ip keeps its
// old value; a family other than IPv4 or IPv6 gives port 0.
void addressOf(const sockaddr_storage& address, socklen_t size, std::string& ip, int& port) {
    port = address.ss_family == AF_INET    ? ntohs(reinterpret_cast<const sockaddr_in&>(address).sin_port)
           : address.ss_family == AF_INET6 ? ntohs(reinterpret_cast<const sockaddr_in6&>(address).sin6_port)
                                           : 0;
    char host[NI_MAXHOST] = "";
    if (getnameinfo(reinterpret_cast<const sockaddr*>(&address), size, host, sizeof host, nullptr, 0,
                    NI_NUMERICHOST) == 0) {
        ip = host;
    }
}

// One connection's socket, read through a buffer; each request starts a new deadline and budget.
class DeadlineStream : public httplib::Stream {
public:
    DeadlineStream(socket_t sock, std::chrono::milliseconds writeWait) : m_sock(sock), m_writeWait(writeWait) {}

    // Leaves the buffer alone: unread bytes belong to the request now starting, and were charged
    // to the budget under which they were received.
    void beginRequest(Clock::time_point deadline, size_t budget) {
        m_deadline = deadline;
        m_budget = budget;
    }
    bool holdsUnread() const { return m_begin < m_end; }

    bool is_readable() const override {
        // The buffer is asked first because poll sees only the socket; a request already wholly
        // buffered would otherwise wait for bytes that need not come.
        return holdsUnread() || waitFor(m_sock, POLLIN, remaining());
    }
    bool is_writable() const override { return waitFor(m_sock, POLLOUT, m_writeWait); }

    // Hands out at most what is buffered, often less than size. With 10 bytes buffered and 4 asked
    // for, it copies 4 and the next read gets the other 6. A closed peer gives -1 like an error.
    ssize_t read(char* ptr, size_t size) override {
        if (!holdsUnread() && !fill()) {
            return -1;
        }
        size_t n = std::min(size, m_end - m_begin);
        std::memcpy(ptr, m_buffer + m_begin, n);
        m_begin += n;
        return ssize_t(n);
    }

    // May send only part of the data and returns how much. MSG_NOSIGNAL makes a closed peer an
    // error here instead of a SIGPIPE for the process.
    ssize_t write(const char* ptr, size_t size) override {
        if (!is_writable()) {
            return -1;
        }
        ssize_t sent;
        do {
            sent = ::send(m_sock, ptr, size, MSG_NOSIGNAL);
        } while (sent < 0 && errno == EINTR);
        return sent;
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override {
        sockaddr_storage address{};
        socklen_t size = sizeof address;
        if (getpeername(m_sock, reinterpret_cast<sockaddr*>(&address), &size) == 0) {
            addressOf(address, size, ip, port);
        }
    }
    void get_local_ip_and_port(std::string& ip, int& port) const override {
        sockaddr_storage address{};
        socklen_t size = sizeof address;
        if (getsockname(m_sock, reinterpret_cast<sockaddr*>(&address), &size) == 0) {
            addressOf(address, size, ip, port);
        }
    }
    socket_t socket() const override { return m_sock; }

private:
    // Negative once the deadline has passed; waitFor() turns that into 0.
    std::chrono::milliseconds remaining() const {
        return std::chrono::duration_cast<std::chrono::milliseconds>(m_deadline - Clock::now());
    }

    // Reads what has come, waiting no longer than the request's deadline; false past the deadline
    // or the budget, on an error, or when the peer has closed.
    bool fill() {
        // Called only with an empty buffer, since recv writes from its start. A budget of 5000
        // allows a recv of up to 4096 bytes, then up to 904, and at 0 the request can read no
        // more.
        if (m_budget == 0 || !waitFor(m_sock, POLLIN, remaining())) {
            return false;
        }
        ssize_t got;
        do {
            got = ::recv(m_sock, m_buffer, std::min(sizeof m_buffer, m_budget), 0);
        } while (got < 0 && errno == EINTR);
        if (got <= 0) {
            return false;
        }
        m_begin = 0;
        m_end = size_t(got);
        m_budget -= size_t(got);
        return true;
    }

    socket_t m_sock;
    std::chrono::milliseconds m_writeWait;
    Clock::time_point m_deadline{};
    // Zero until beginRequest(), so fill() refuses to read before a request has been started.
    size_t m_budget = 0;
    char m_buffer[4096];
    size_t m_begin = 0, m_end = 0;
};

} // namespace

bool TimedServer::process_and_close_socket(socket_t sock) {
    // Joins the library's seconds and microseconds into milliseconds: 5 and 0 give 5000, and less
    // than 1000 microseconds adds nothing.
    DeadlineStream stream(sock, std::chrono::seconds(write_timeout_sec_) +
                                    std::chrono::duration_cast<std::chrono::milliseconds>(
                                        std::chrono::microseconds(write_timeout_usec_)));
    bool served = false;
    // The library's listening socket becomes invalid when the server stops, so a connection then
    // ends after the request in hand.
    for (size_t left = keep_alive_max_count_; left > 0 && svr_sock_ != INVALID_SOCKET; --left) {
        // A connection waits for its next request no longer than the keep-alive time.
        if (!stream.holdsUnread() && !waitFor(sock, POLLIN, std::chrono::seconds(keep_alive_timeout_sec_))) {
            break;
        }
        // The clock starts once bytes have come, so idle time between requests is not taken from
        // the request's own time.
        stream.beginRequest(Clock::now() + m_requestTime, m_requestBytes);
        bool closed = false;
        // On the last permitted request, left == 1 tells the library to announce that the
        // connection closes.
        served = process_request(stream, left == 1, closed, nullptr);
        if (!served || closed) {
            break;
        }
    }
    ::shutdown(sock, SHUT_RDWR);
    ::close(sock);
    return served;
}

} // namespace server
