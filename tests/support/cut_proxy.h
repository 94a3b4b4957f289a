#pragma once
// A proxy on 127.0.0.1 between a game and the service that can cut a submission in the middle:
// with cut() on, a POST /v1/runs goes to the service whole, but its answer never comes back (the
// connection closes), as when the network goes away while the service is working on it.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>

namespace cutproxy {

class Proxy {
public:
    explicit Proxy(int upstreamPort) : m_upstream(upstreamPort) {
        m_listener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t size = sizeof address;
        getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &size);
        m_port = ntohs(address.sin_port);
        listen(m_listener, 16);
        m_thread = std::thread([this] { serve(); });
    }
    ~Proxy() {
        m_stopping = true;
        shutdown(m_listener, SHUT_RDWR);
        close(m_listener);
        m_thread.join();
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(m_port); }
    void cut(bool on) { m_cut = on; }
    int cutSubmissions() const { return m_cutSubmissions; }

private:
    // One request from the client: its head and its body (by Content-Length).
    static bool readRequest(int fd, std::string& request) {
        char buffer[65536];
        size_t headEnd = std::string::npos;
        size_t length = 0;
        while (headEnd == std::string::npos || request.size() < headEnd + 4 + length) {
            ssize_t n = read(fd, buffer, sizeof buffer);
            if (n <= 0) {
                return false;
            }
            request.append(buffer, size_t(n));
            if (headEnd == std::string::npos && (headEnd = request.find("\r\n\r\n")) != std::string::npos) {
                std::string head = request.substr(0, headEnd);
                for (auto& c : head) {
                    c = char(std::tolower(static_cast<unsigned char>(c)));
                }
                size_t at = head.find("content-length:");
                length = at == std::string::npos ? 0 : std::stoul(head.substr(at + 15));
            }
        }
        return true;
    }

    void serve() {
        while (!m_stopping) {
            int client = accept(m_listener, nullptr, nullptr);
            if (client < 0) {
                continue;
            }
            std::string request;
            if (readRequest(client, request)) {
                // The service closes after answering, so the whole answer is what it sends.
                size_t headEnd = request.find("\r\n");
                request.insert(headEnd + 2, "Connection: close\r\n");
                int server = socket(AF_INET, SOCK_STREAM, 0);
                sockaddr_in address{};
                address.sin_family = AF_INET;
                address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
                address.sin_port = htons(uint16_t(m_upstream));
                std::string answer;
                if (connect(server, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                    write(server, request.data(), request.size()) == ssize_t(request.size())) {
                    char buffer[65536];
                    ssize_t n;
                    while ((n = read(server, buffer, sizeof buffer)) > 0) {
                        answer.append(buffer, size_t(n));
                    }
                }
                close(server);
                if (m_cut && request.rfind("POST /v1/runs", 0) == 0) {
                    ++m_cutSubmissions;
                } else {
                    (void)!write(client, answer.data(), answer.size());
                }
            }
            close(client);
        }
    }

    int m_upstream;
    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_cut{false};
    std::atomic<bool> m_stopping{false};
    std::atomic<int> m_cutSubmissions{0};
    std::thread m_thread;
};

} // namespace cutproxy
