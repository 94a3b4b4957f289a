// POST /v1/accounts, GET /v1/me, PUT /v1/me.
#include "api/HttpJson.h"
#include "api/PlayerNames.h"
#include "api/Service.h"
#include "engine/bridge/JsonMembers.h"
#include "net/Sha256.h"

namespace server {
namespace {

// Nine digits: easy to read out and to key in on the game's number pad.
std::string newFriendCode() {
    std::string hex = net::randomHex(8);
    if (hex.empty()) {
        return "";
    }
    uint64_t n = std::stoull(hex, nullptr, 16) % 1000000000ull;
    char text[16];
    std::snprintf(text, sizeof text, "%09llu", static_cast<unsigned long long>(n));
    return text;
}

void writeAccount(JsonWriter& w, const Account& account) {
    writeText(w, "id", account.id);
    writeText(w, "name", account.name);
    writeText(w, "code", account.code);
}

} // namespace

void Service::addAccountRoutes(httplib::Server& server) {
    server.Post("/v1/accounts", guarded([this](const httplib::Request& req, httplib::Response& res) {
                    rapidjson::Document body;
                    if (!readBody(req, res, body, true)) {
                        return;
                    }
                    std::string name;
                    if (eng::json::findMember(body, "name")) {
                        std::string raw, reason;
                        if (!eng::json::readString(body, "name", raw) || (name = checkedName(raw, reason)).empty()) {
                            sendError(res, 400, "bad_name", reason.empty() ? "\"name\" must be a text" : reason);
                            return;
                        }
                    }
                    if (!m_accountsPerAddress.allow(clientAddress(req), now())) {
                        sendError(res, 429, "too_many_accounts",
                                  "more than " + std::to_string(m_limits.accountsPerHourPerAddress) +
                                      " new accounts an hour from this address");
                        return;
                    }
                    Account account;
                    std::string secret = net::randomHex(32);
                    account.id = net::randomHex(16);
                    if (secret.empty() || account.id.empty()) {
                        sendError(res, 503, "no_randomness", "the server has no random numbers to give");
                        return;
                    }
                    account.secretHash = net::sha256Hex(secret);
                    account.created = now();
                    // A code already given out is drawn again.
                    for (int attempt = 0; attempt < 8; ++attempt) {
                        account.code = newFriendCode();
                        account.name = name.empty() ? "Player " + account.code.substr(5) : name;
                        if (!account.code.empty() && m_storage.insertAccount(account)) {
                            sendObject(res, 201, [&](JsonWriter& w) {
                                writeAccount(w, account);
                                writeText(w, "secret", secret);
                            });
                            return;
                        }
                    }
                    sendError(res, 503, "no_code", "no free friend code was found; try again");
                }));

    server.Get("/v1/me", guarded([this](const httplib::Request& req, httplib::Response& res) {
                   std::optional<Account> me = authenticate(req, res);
                   if (!me) {
                       return;
                   }
                   std::optional<int64_t> furthest = m_storage.rankOf(FURTHEST_BOARD, me->id);
                   std::vector<BoardRow> mine;
                   if (furthest) {
                       mine = m_storage.board(FURTHEST_BOARD, *furthest - 1, 1);
                   }
                   sendObject(res, 200, [&](JsonWriter& w) {
                       writeAccount(w, *me);
                       w.Key("furthest");
                       w.Int64(mine.empty() ? 0 : mine[0].value);
                   });
               }));

    server.Put("/v1/me", guarded([this](const httplib::Request& req, httplib::Response& res) {
                   std::optional<Account> me = authenticate(req, res);
                   rapidjson::Document body;
                   if (!me || !readBody(req, res, body)) {
                       return;
                   }
                   std::string raw, reason, name;
                   if (!eng::json::readString(body, "name", raw) || (name = checkedName(raw, reason)).empty()) {
                       sendError(res, 400, "bad_name", reason.empty() ? "send {\"name\": TEXT}" : reason);
                       return;
                   }
                   m_storage.setName(me->id, name);
                   me->name = name;
                   sendObject(res, 200, [&](JsonWriter& w) { writeAccount(w, *me); });
               }));
}

} // namespace server
