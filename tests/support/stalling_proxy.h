#pragma once
// A TCP proxy on 127.0.0.1 in front of a server (a database) that can stall: with stall(true) it
// passes nothing either way and closes nothing, as a stopped server or a network gone quiet does.
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <thread>
#include <vector>

namespace stallingproxy {

class Proxy {
public:
    explicit Proxy(int upstreamPort) : m_upstream(upstreamPort) {
        m_listener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address = loopback(0);
        bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t size = sizeof address;
        getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &size);
        m_port = ntohs(address.sin_port);
        listen(m_listener, 16);
        m_acceptor = std::thread([this] { accept(); });
    }
    ~Proxy() {
        m_stopping = true;
        shutdown(m_listener, SHUT_RDWR);
        // The passing threads are all known once the acceptor has ended.
        m_acceptor.join();
        for (std::thread& t : m_threads) {
            t.join();
        }
        close(m_listener);
    }
    int port() const { return m_port; }
    void stall(bool on) { m_stalled = on; }

private:
    static sockaddr_in loopback(int port) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(uint16_t(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return address;
    }
    void accept() {
        for (;;) {
            int client = ::accept(m_listener, nullptr, nullptr);
            if (client < 0 || m_stopping) {
                if (client >= 0) {
                    close(client);
                }
                return;
            }
            int server = socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in address = loopback(m_upstream);
            if (connect(server, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
                close(client);
                close(server);
                continue;
            }
            m_threads.emplace_back([this, client, server] { pass(client, server); });
        }
    }
    // Copies both ways until either side closes or the proxy goes; while stalled, reads nothing.
    void pass(int a, int b) {
        char buffer[16384];
        while (!m_stopping) {
            pollfd fds[2] = {{a, POLLIN, 0}, {b, POLLIN, 0}};
            if (m_stalled || poll(fds, 2, 50) <= 0) {
                if (m_stalled) {
                    poll(nullptr, 0, 50);
                }
                continue;
            }
            bool open = true;
            for (int i = 0; i < 2 && open; ++i) {
                if (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) {
                    ssize_t n = recv(fds[i].fd, buffer, sizeof buffer, 0);
                    open = n > 0 && send(fds[1 - i].fd, buffer, size_t(n), MSG_NOSIGNAL) == n;
                }
            }
            if (!open) {
                break;
            }
        }
        close(a);
        close(b);
    }

    int m_upstream;
    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stopping{false};
    std::atomic<bool> m_stalled{false};
    std::thread m_acceptor;
    std::vector<std::thread> m_threads;
};

} // namespace stallingproxy
