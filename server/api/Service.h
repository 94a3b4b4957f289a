#pragma once
#include <httplib.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "api/RateLimiter.h"
#include "storage/Storage.h"

namespace server {

class RunVerifier;
class DailyLevels;
class LevelCatalog;

// The limits of the service; every one is answered with a 4xx JSON error when reached.
struct ServiceLimits {
    size_t maxBodyBytes = 256 * 1024;
    int64_t requestsPerMinutePerAddress = 600;
    int64_t requestsPerMinutePerAccount = 300;
    int64_t accountsPerHourPerAddress = 20;
    int64_t maxFriends = 100;
    int64_t maxRequestsWaiting = 50;
    int64_t maxInbox = 100;
    int64_t messagesPerDay = 100;
    int64_t runsPerHour = 120;
};

// The HTTP API of the service (/v1/...) over the storage: accounts, friends, messages, runs,
// boards and the daily level. Every handler checks its input and answers a JSON error with a
// 4xx status for what the client got wrong, 503 when the database or the replays fail.
class Service {
public:
    Service(Storage& storage, ServiceLimits limits);
    ~Service();

    // The parts that runs and the daily level need; without them those paths answer 503.
    void setRunVerifier(RunVerifier* verifier, const LevelCatalog* catalog) {
        m_verifier = verifier;
        m_catalog = catalog;
    }
    void setDailyLevels(DailyLevels* daily) { m_daily = daily; }
    // Takes the client's address from the last X-Forwarded-For hop when the peer is this
    // machine (a reverse proxy in front).
    void trustProxy(bool on) { m_trustProxy = on; }
    // The origin of a page of the game elsewhere that may call the service from a browser.
    void allowOrigin(std::string origin) { m_allowOrigin = std::move(origin); }
    // Seconds since 1970 (tests move the clock).
    void setClock(std::function<int64_t()> clock) { m_clock = std::move(clock); }
    int64_t now() const { return m_clock(); }

    // Installs the routes, limits and error handling on server.
    void install(httplib::Server& server);

    Storage& storage() { return m_storage; }
    const ServiceLimits& limits() const { return m_limits; }

    // The account the request's "Authorization: Bearer ID.SECRET" names, or none after
    // answering 401 (or 429 when the account is over its request limit).
    std::optional<Account> authenticate(const httplib::Request& req, httplib::Response& res);
    // The client's address (see trustProxy).
    std::string clientAddress(const httplib::Request& req) const;

private:
    void addAccountRoutes(httplib::Server& server);
    void addFriendRoutes(httplib::Server& server);
    void addMessageRoutes(httplib::Server& server);
    void addRunRoutes(httplib::Server& server);
    void addBoardRoutes(httplib::Server& server);
    void addDailyRoutes(httplib::Server& server);
    // Wraps a handler: the address limit first, the database's failure as 503.
    httplib::Server::Handler guarded(httplib::Server::Handler handler);

    Storage& m_storage;
    const ServiceLimits m_limits;
    RunVerifier* m_verifier = nullptr;
    const LevelCatalog* m_catalog = nullptr;
    DailyLevels* m_daily = nullptr;
    bool m_trustProxy = false;
    std::string m_allowOrigin;
    std::function<int64_t()> m_clock;
    RateLimiter m_perAddress;
    RateLimiter m_perAccount;
    RateLimiter m_accountsPerAddress;
};

} // namespace server
