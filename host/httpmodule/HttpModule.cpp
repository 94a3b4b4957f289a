// The module that holds the HTTP library for the game service client (see HttpTransport.h): one
// transport over cpp-httplib, made through the one C entry point the program looks up.
#include <httplib.h>

#include "applayer/service/HttpTransport.h"

namespace {

using service::HttpHeaders;
using service::HttpResult;

// The library's header type is a multimap, so a name that occurs twice is sent twice.
httplib::Headers headersOf(const HttpHeaders& headers) {
    httplib::Headers out;
    for (const auto& [name, value] : headers) {
        out.emplace(name, value);
    }
    return out;
}

HttpResult resultOf(const httplib::Result& r) {
    // The result holds no response when the request itself failed, so this test must come before
    // status and body are read. An error status such as 404 still counts as an answer.
    if (!r) {
        return HttpResult::failed(httplib::to_string(r.error()));
    }
    return HttpResult::answered(r->status, r->body);
}

// Sends its requests through one client, whose timeouts are fixed at construction.
class LibraryTransport : public service::HttpTransport {
public:
    LibraryTransport(const std::string& url, const service::HttpTimeouts& timeouts) : m_client(url) {
        // The second argument is the microseconds part.
        m_client.set_connection_timeout(timeouts.connectSeconds, 0);
        m_client.set_read_timeout(timeouts.readSeconds, 0);
        m_client.set_write_timeout(timeouts.writeSeconds, 0);
        // Small requests go out at once instead of waiting to be joined with later data.
        m_client.set_tcp_nodelay(true);
    }
    HttpResult get(const std::string& path, const HttpHeaders& headers) override {
        return resultOf(m_client.Get(path, headersOf(headers)));
    }
    HttpResult post(const std::string& path, const HttpHeaders& headers, const std::string& body,
                    const std::string& contentType) override {
        return resultOf(m_client.Post(path, headersOf(headers), body, contentType));
    }
    HttpResult remove(const std::string& path, const HttpHeaders& headers) override {
        return resultOf(m_client.Delete(path, headersOf(headers)));
    }
    void stop() override { m_client.stop(); }

private:
    httplib::Client m_client;
};

} // namespace

// C linkage keeps the name unmangled for the lookup. Both pointers must be non-null, and the
// caller owns the returned object.
extern "C" __attribute__((visibility("default"))) service::HttpTransport*
match3_http_transport(const char* url, const service::HttpTimeouts* timeouts) {
    return new LibraryTransport(url, *timeouts);
}
