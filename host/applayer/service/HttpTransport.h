#pragma once
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace service {

// The HTTP side of the game service client. The HTTP library (and the TLS library it brings)
// lives in a module of its own that is loaded only when a game service is configured: loaded
// with the program, it held 4 MB of every run's memory, most players never using the service.

struct HttpAnswer {
    int status = 0;
    std::string body;
};

// An answer, or why there is none (the service could not be reached, the module not loaded).
class HttpResult {
public:
    static HttpResult answered(int status, std::string body) {
        HttpResult r;
        r.m_answered = true;
        r.m_answer.status = status;
        r.m_answer.body = std::move(body);
        return r;
    }
    static HttpResult failed(std::string problem) {
        HttpResult r;
        r.m_problem = std::move(problem);
        return r;
    }
    explicit operator bool() const { return m_answered; }
    const HttpAnswer* operator->() const { return &m_answer; }
    const std::string& problem() const { return m_problem; }

private:
    bool m_answered = false;
    HttpAnswer m_answer;
    std::string m_problem;
};

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

struct HttpTimeouts {
    int connectSeconds = 3;
    int readSeconds = 45;
    int writeSeconds = 10;
};

class HttpTransport {
public:
    virtual ~HttpTransport() = default;
    virtual HttpResult get(const std::string& path, const HttpHeaders& headers) = 0;
    virtual HttpResult post(const std::string& path, const HttpHeaders& headers, const std::string& body,
                            const std::string& contentType) = 0;
    virtual HttpResult remove(const std::string& path, const HttpHeaders& headers) = 0;
    // Ends a request under way (from another thread): it fails.
    virtual void stop() = 0;
};

// A transport to url (http:// or https://) from the HTTP module, loaded on the first call. When
// the module cannot be loaded (logged once), one whose every request fails with the reason.
std::unique_ptr<HttpTransport> openHttpTransport(const std::string& url, const HttpTimeouts& timeouts);

// The module's one entry point, looked up by this name.
using HttpTransportMaker = HttpTransport* (*)(const char* url, const HttpTimeouts* timeouts);
constexpr const char* HTTP_TRANSPORT_MAKER = "match3_http_transport";

} // namespace service
