// GET /v1/friends, POST /v1/friends, DELETE /v1/friends/ID.
#include "api/HttpJson.h"
#include "api/Service.h"
#include "engine/bridge/JsonMembers.h"

namespace server {
namespace {

// Writes a named array of players into the open object; a player without friends or requests gets
// empty arrays, not missing keys.
void writePlayers(JsonWriter& w, const char* key, const std::vector<Player>& players) {
    w.Key(key);
    w.StartArray();
    for (const Player& p : players) {
        w.StartObject();
        writeText(w, "id", p.id);
        writeText(w, "name", p.name);
        w.EndObject();
    }
    w.EndArray();
}

// Clients read these words in "status", so changing one changes the API. The switch has no
// default, which lets a compiler warn when an outcome is added without a word; the return after it
// serves only a value outside the enumeration.
const char* outcomeWord(FriendRequestOutcome outcome) {
    switch (outcome) {
    case FriendRequestOutcome::Requested:
        return "requested";
    case FriendRequestOutcome::NowFriends:
        return "friends";
    case FriendRequestOutcome::AlreadyFriends:
        return "already_friends";
    case FriendRequestOutcome::AlreadyRequested:
        return "already_requested";
    }
    return "";
}

// Digits only, blanks and dashes between groups allowed ("123 456 789").
std::string codeDigits(const std::string& text) {
    // "123-456 789" becomes "123456789". Another character, or a count of digits other than nine,
    // gives an empty text, which the caller answers with 400.
    std::string digits;
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            digits += c;
        } else if (c != ' ' && c != '-') {
            return "";
        }
    }
    return digits.size() == 9 ? digits : "";
}

} // namespace

void Service::addFriendRoutes(httplib::Server& server) {
    server.Get("/v1/friends", guarded([this](const httplib::Request& req, httplib::Response& res) {
                   std::optional<Account> me = authenticate(req, res);
                   if (!me) {
                       return;
                   }
                   // The lists are read before the answer is begun, so an exception from the
                   // storage cannot leave half a JSON body.
                   std::vector<Player> friends = m_storage.friends(me->id);
                   std::vector<Player> incoming = m_storage.requestsTo(me->id);
                   std::vector<Player> outgoing = m_storage.requestsFrom(me->id);
                   sendObject(res, 200, [&](JsonWriter& w) {
                       writePlayers(w, "friends", friends);
                       writePlayers(w, "incoming", incoming);
                       writePlayers(w, "outgoing", outgoing);
                   });
               }));

    // {"code": "123456789"} asks a player to be friends; {"id": ID} accepts a player's request.
    server.Post("/v1/friends", guarded([this](const httplib::Request& req, httplib::Response& res) {
                    std::optional<Account> me = authenticate(req, res);
                    rapidjson::Document body;
                    // The order matters: the body is parsed only for a known account. Both calls
                    // leave their own answer in res when they fail, so nothing is sent here.
                    if (!me || !readBody(req, res, body)) {
                        return;
                    }
                    std::string code, id;
                    std::optional<Account> other;
                    // When a body holds both members, "code" wins and "id" is not looked at.
                    if (eng::json::readString(body, "code", code)) {
                        std::string digits = codeDigits(code);
                        if (digits.empty()) {
                            sendError(res, 400, "bad_code", "a friend code has nine digits");
                            return;
                        }
                        other = m_storage.accountByCode(digits);
                        if (!other) {
                            sendError(res, 404, "no_such_code", "no player has that friend code");
                            return;
                        }
                    } else if (eng::json::readString(body, "id", id)) {
                        // By id only a request that player made can be accepted: ids are on the
                        // boards for everyone to see, codes are given by hand.
                        bool asked = false;
                        // Only requests addressed to the caller count, so an id seen on a board
                        // leads to 404 here. An accepted id then takes the same path through
                        // requestFriend as a code does.
                        for (const Player& p : m_storage.requestsTo(me->id)) {
                            asked = asked || p.id == id;
                        }
                        if (!asked) {
                            sendError(res, 404, "no_such_request", "that player has not asked to be friends");
                            return;
                        }
                        other = m_storage.accountById(id);
                    } else {
                        sendError(res, 400, "bad_request", "send {\"code\": \"123456789\"} or {\"id\": ID}");
                        return;
                    }
                    // A player cannot befriend themselves. The test for an empty account has to
                    // come first, because other is dereferenced from here on.
                    if (!other || other->id == me->id) {
                        sendError(res, 400, "own_code", "that is your own friend code");
                        return;
                    }
                    // Two players who are friends already skip the limits, so asking again with a
                    // full list still reaches requestFriend and gets a status instead of a 409.
                    if (!m_storage.areFriends(me->id, other->id)) {
                        // A friendship takes a place in both lists, so both players need room.
                        // With a limit of 50, a player with 49 friends passes and one with 50 does
                        // not.
                        if (m_storage.countFriends(me->id) >= m_limits.maxFriends ||
                            m_storage.countFriends(other->id) >= m_limits.maxFriends) {
                            sendError(res, 409, "too_many_friends",
                                      "a player has at most " + std::to_string(m_limits.maxFriends) + " friends");
                            return;
                        }
                        if (m_storage.countRequestsTo(other->id) >= m_limits.maxRequestsWaiting) {
                            sendError(res, 409, "too_many_requests_waiting",
                                      "that player has too many friend requests waiting");
                            return;
                        }
                    }
                    // The storage decides between a new request, a friendship and a repeat. The
                    // outcome changes only the "status" word; the HTTP status is 200 for each of
                    // them.
                    FriendRequestOutcome outcome = m_storage.requestFriend(me->id, other->id, now());
                    sendObject(res, 200, [&](JsonWriter& w) {
                        writeText(w, "status", outcomeWord(outcome));
                        w.Key("player");
                        w.StartObject();
                        writeText(w, "id", other->id);
                        writeText(w, "name", other->name);
                        w.EndObject();
                    });
                }));

    // Only an id of 32 lowercase hex digits matches, so a path with another form never enters this
    // handler.
    server.Delete(R"(/v1/friends/([0-9a-f]{32}))",
                  guarded([this](const httplib::Request& req, httplib::Response& res) {
                      std::optional<Account> me = authenticate(req, res);
                      if (!me) {
                          return;
                      }
                      // One call covers ending a friendship and dropping a request, and it is
                      // false when there was neither. DELETE /v1/messages uses the same call to
                      // decline a request, after its own check that the request is there.
                      if (!m_storage.removeFriend(me->id, req.matches[1])) {
                          sendError(res, 404, "not_friends", "that player is neither a friend nor asking");
                          return;
                      }
                      // 204 carries no body, so no JSON is written on success.
                      res.status = 204;
                  }));
}

} // namespace server
