/*
 * Answers the HTTP API: install() puts size limits, fallback errors, browser access and the routes
 * on the library's server. A health request passes through guarded(), which charges the client's
 * address and then runs the handler, turning a StorageError into a 503. authenticate() checks the
 * bearer token and charges the account as well. Both limiters take their time from now(), so a
 * replaced clock moves their windows too. The setters, above all allowOrigin(), have to be called
 * before install(), which looks at the origin once to decide whether to add the browser handlers.
 */
#include "api/Service.h"

#include <ctime>

#include "api/HttpJson.h"
#include "net/Sha256.h"

namespace server {
namespace {

// Exact length and lower-case digits only: with size 4, "ab12" passes while "AB12" and "ab1" fail.
// An empty text fails on its length, which authenticate() relies on for a missing header.
bool isHex(const std::string& text, size_t size) {
    if (text.size() != size) {
        return false;
    }
    for (char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
            return false;
        }
    }
    return true;
}

// The error code for answers that have a status but no body yet. Statuses not listed fall back on
// their range: 502 gives "server_error", 403 gives "error".
const char* statusWord(int status) {
    switch (status) {
    case 400:
        return "bad_request";
    case 404:
        return "not_found";
    case 405:
        return "method_not_allowed";
    case 413:
        return "too_large";
    case 414:
        return "uri_too_long";
    case 429:
        return "too_many_requests";
    case 503:
        return "unavailable";
    default:
        return status >= 500 ? "server_error" : "error";
    }
}

} // namespace

// The limiters' second argument is the window in seconds: a minute for requests, an hour for new
// accounts. The storage is held by reference and must outlive the service.
Service::Service(Storage& storage, ServiceLimits limits)
    : m_storage(storage), m_limits(limits), m_clock([] { return int64_t(std::time(nullptr)); }),
      m_perAddress(limits.requestsPerMinutePerAddress, 60), m_perAccount(limits.requestsPerMinutePerAccount, 60),
      m_accountsPerAddress(limits.accountsPerHourPerAddress, 3600) {}

// The verifier, catalog and daily levels are plain pointers that are not deleted here; their owner
// has to keep them alive while requests are served.
Service::~Service() = default;

std::string Service::clientAddress(const httplib::Request& req) const {
    // The header counts only when the peer is this machine. A client connecting directly can write
    // anything there, and would so choose the key it is limited by.
    if (m_trustProxy && (req.remote_addr == "127.0.0.1" || req.remote_addr == "::1") &&
        req.has_header("X-Forwarded-For")) {
        std::string hops = req.get_header_value("X-Forwarded-For");
        size_t comma = hops.rfind(',');
        std::string last = comma == std::string::npos ? hops : hops.substr(comma + 1);
        size_t begin = last.find_first_not_of(' ');
        size_t end = last.find_last_not_of(' ');
        if (begin != std::string::npos) {
            return last.substr(begin, end - begin + 1);
        }
    }
    return req.remote_addr;
}

std::optional<Account> Service::authenticate(const httplib::Request& req, httplib::Response& res) {
    const std::string header = req.get_header_value("Authorization");
    const std::string prefix = "Bearer ";
    std::string id, secret;
    // Searching backwards from position 0 can match only at the start, so this is a starts-with
    // test.
    if (header.rfind(prefix, 0) == 0) {
        std::string token = header.substr(prefix.size());
        // Splits at the first dot. Without a prefix or a dot both parts stay empty, and a second
        // dot ends up in the secret; either way the hex check below refuses the token.
        size_t dot = token.find('.');
        if (dot != std::string::npos) {
            id = token.substr(0, dot);
            secret = token.substr(dot + 1);
        }
    }
    if (!isHex(id, 32) || !isHex(secret, 64)) {
        sendError(res, 401, "unauthorized", "send \"Authorization: Bearer ID.SECRET\" of an account");
        return std::nullopt;
    }
    // The hash is made whether or not the account exists, so that the answer takes as long.
    const std::string hash = net::sha256Hex(secret);
    std::optional<Account> account = m_storage.accountById(id);
    // The missing account is tested first, since the comparison reads through the optional. Both
    // cases get the same answer, so it does not tell which ids exist.
    if (!account || !net::sameInConstantTime(hash, account->secretHash)) {
        sendError(res, 401, "unauthorized", "no account has that id and secret");
        return std::nullopt;
    }
    // Charged only after the secret has matched, so that requests with a wrong secret cannot use
    // up an account's allowance.
    if (!m_perAccount.allow(id, now())) {
        sendError(res, 429, "too_many_requests",
                  "more than " + std::to_string(m_limits.requestsPerMinutePerAccount) +
                      " requests a minute from this account");
        return std::nullopt;
    }
    return account;
}

// The returned handler keeps this and its own copy of the wrapped one, so the service must live as
// long as the server may call it.
httplib::Server::Handler Service::guarded(httplib::Server::Handler handler) {
    return [this, handler](const httplib::Request& req, httplib::Response& res) {
        if (!m_perAddress.allow(clientAddress(req), now())) {
            sendError(res, 429, "too_many_requests",
                      "more than " + std::to_string(m_limits.requestsPerMinutePerAddress) +
                          " requests a minute from this address");
            return;
        }
        try {
            // Only StorageError is caught around this call; other exceptions go on to the handler
            // set in install() and become a 500.
            handler(req, res);
        } catch (const StorageError& e) {
            std::fprintf(stderr, "match3-server: %s %s: %s\n", req.method.c_str(), req.path.c_str(), e.what());
            sendError(res, 503, "storage_unavailable", "the service's database failed; try again later");
        }
    };
}

void Service::install(httplib::Server& server) {
    server.set_payload_max_length(m_limits.maxBodyBytes);
    // The library calls this for error statuses set by the handlers too, so the check for an empty
    // body keeps the JSON they have already written.
    server.set_error_handler([](const httplib::Request&, httplib::Response& res) {
        if (res.body.empty()) {
            sendError(res, res.status, statusWord(res.status),
                      res.status == 413 ? "the request's body is too large"
                      : res.status == 404 ? "no such path; the service's paths begin with /v1/"
                                          : "the request could not be served");
        }
    });
    server.set_exception_handler([](const httplib::Request& req, httplib::Response& res, std::exception_ptr ep) {
        std::string what = "unknown";
        // Rethrowing is how the exception behind the pointer is reached; one that is not a
        // std::exception is logged as "unknown".
        try {
            std::rethrow_exception(ep);
        } catch (const std::exception& e) {
            what = e.what();
        } catch (...) {
        }
        std::fprintf(stderr, "match3-server: %s %s failed: %s\n", req.method.c_str(), req.path.c_str(),
                     what.c_str());
        sendError(res, 500, "server_error", "the request failed on the server");
    });
    if (!m_allowOrigin.empty()) {
        // A browser asks first whether the page's origin may send the account's header.
        server.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
            // OPTIONS is answered here, before routing, and so is not charged by guarded().
            // Unhandled lets the other methods go on to their routes.
            if (req.method != "OPTIONS") {
                return httplib::Server::HandlerResponse::Unhandled;
            }
            // The origin itself is added below, as to every answer.
            res.status = 204;
            res.set_header("Access-Control-Allow-Methods", "GET, POST, PUT, DELETE");
            res.set_header("Access-Control-Allow-Headers", "Authorization, Content-Type");
            res.set_header("Access-Control-Max-Age", "600");
            return httplib::Server::HandlerResponse::Handled;
        });
        // Runs for error answers as well, so a page can read those too. Vary tells caches that the
        // answer depends on the asking origin.
        server.set_post_routing_handler([this](const httplib::Request&, httplib::Response& res) {
            res.set_header("Access-Control-Allow-Origin", m_allowOrigin);
            res.set_header("Vary", "Origin");
        });
    }
    server.Get("/v1/health", guarded([this](const httplib::Request&, httplib::Response& res) {
                   // Read before the answer is begun, so that a StorageError here leaves guarded()
                   // an untouched response for its 503.
                   int schema = m_storage.schemaVersion();
                   sendObject(res, 200, [&](JsonWriter& w) {
                       writeText(w, "status", "ok");
                       writeText(w, "version", MATCH3_VERSION);
                       writeText(w, "storage", m_storage.kind());
                       w.Key("schema");
                       w.Int(schema);
                   });
               }));
    addAccountRoutes(server);
    addFriendRoutes(server);
    addMessageRoutes(server);
    addRunRoutes(server);
    addBoardRoutes(server);
    addDailyRoutes(server);
}

} // namespace server
