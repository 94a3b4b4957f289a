// GET /v1/messages, POST /v1/messages, DELETE /v1/messages/RID.
#include "api/HttpJson.h"
#include "api/Service.h"
#include "engine/bridge/JsonMembers.h"
#include "net/Sha256.h"

namespace server {
namespace {

// A friend request shows in the list as a message of this action, its rid the asker's id after
// the prefix; deleting it declines the request.
constexpr const char* FRIEND_ACTION = "friend";
// The GET puts this before the asker's id and the DELETE cuts it off again, so both must use the
// same text.
constexpr const char* FRIEND_RID_PREFIX = "friend-";

// Requests and stored messages go through here, so a client reads one shape for both. The values
// are all texts, "heart" included.
void writeMessage(JsonWriter& w, const std::string& rid, const std::string& uid, const std::string& uname,
                  const std::string& action, const std::string& heart) {
    w.StartObject();
    writeText(w, "rid", rid);
    writeText(w, "uid", uid);
    writeText(w, "uname", uname);
    writeText(w, "action", action);
    writeText(w, "heart", heart);
    w.EndObject();
}

} // namespace

void Service::addMessageRoutes(httplib::Server& server) {
    server.Get("/v1/messages", guarded([this](const httplib::Request& req, httplib::Response& res) {
                   std::optional<Account> me = authenticate(req, res);
                   if (!me) {
                       return;
                   }
                   // maxInbox bounds only the stored messages. The friend requests come on top, so
                   // the list can be longer than that.
                   std::vector<Message> list = m_storage.messagesTo(me->id, m_limits.maxInbox);
                   std::vector<Player> asking = m_storage.requestsTo(me->id);
                   sendObject(res, 200, [&](JsonWriter& w) {
                       w.Key("list");
                       w.StartArray();
                       for (const Player& p : asking) {
                           // This entry is made up from the pending request for each answer and is
                           // not stored as a message. Requests stand before the messages in the
                           // list.
                           writeMessage(w, FRIEND_RID_PREFIX + p.id, p.id, p.name, FRIEND_ACTION, "0");
                       }
                       for (const Message& m : list) {
                           writeMessage(w, m.rid, m.fromId, m.fromName, m.action, m.heart);
                       }
                       w.EndArray();
                   });
               }));

    // {"action": "heart", "to": ID} gives a friend a heart; {"action": "askLives"} asks every
    // friend for lives ({"to": ID} asks one).
    server.Post("/v1/messages", guarded([this](const httplib::Request& req, httplib::Response& res) {
                    std::optional<Account> me = authenticate(req, res);
                    rapidjson::Document body;
                    if (!me || !readBody(req, res, body)) {
                        return;
                    }
                    std::string action, to;
                    // The result is not tested: without a text "action" the variable stays empty
                    // and fails the check of the two allowed words below.
                    eng::json::readString(body, "action", action);
                    // True only when "to" is a text. {"to": 5} leaves it false while findMember
                    // still finds the member, which is the case refused next.
                    bool hasTo = eng::json::readString(body, "to", to);
                    // A "to" that is no id must not turn into asking every friend.
                    if (!hasTo && eng::json::findMember(body, "to")) {
                        sendError(res, 400, "no_friend", "\"to\" is a friend's id");
                        return;
                    }
                    if (action != "heart" && action != "askLives") {
                        sendError(res, 400, "bad_action", "\"action\" is \"heart\" or \"askLives\"");
                        return;
                    }
                    if (action == "heart" && !hasTo) {
                        sendError(res, 400, "no_friend", "a heart goes to one friend: send \"to\": ID");
                        return;
                    }
                    std::vector<std::string> targets;
                    if (hasTo) {
                        // Needed only for a "to" from the client; in the other branch the targets
                        // come from the friends list itself.
                        if (!m_storage.areFriends(me->id, to)) {
                            sendError(res, 403, "not_friends", "messages go to friends only");
                            return;
                        }
                        targets.push_back(to);
                    } else {
                        for (const Player& p : m_storage.friends(me->id)) {
                            targets.push_back(p.id);
                        }
                    }
                    // A window that slides with the clock, not a calendar day: a message stops
                    // counting 24 hours after it was made.
                    const int64_t since = now() - 24 * 3600;
                    // The whole batch is weighed before anything is sent, so it goes through or is
                    // refused as one. With a limit of 50 and 45 sent, five friends still fit (50)
                    // and six do not (51). Friends whose lists are full are counted here too,
                    // though they are skipped below.
                    if (m_storage.countMessagesFromSince(me->id, since) + int64_t(targets.size()) >
                        m_limits.messagesPerDay) {
                        sendError(res, 429, "too_many_messages",
                                  "at most " + std::to_string(m_limits.messagesPerDay) + " messages a day");
                        return;
                    }
                    int sent = 0;
                    for (const std::string& target : targets) {
                        // A full list is an error when one friend was named. When every friend is
                        // asked it only skips that friend, so that one full list does not stop the
                        // others from being asked.
                        if (m_storage.countMessagesTo(target) >= m_limits.maxInbox) {
                            if (hasTo) {
                                sendError(res, 409, "inbox_full", "that friend's message list is full");
                                return;
                            }
                            continue;
                        }
                        Message m;
                        m.rid = net::randomHex(12);
                        m.toId = target;
                        m.fromId = me->id;
                        m.action = action;
                        // Both actions store "1"; the "0" in the list comes from friend requests.
                        m.heart = "1";
                        m.created = now();
                        m_storage.insertMessage(m);
                        ++sent;
                    }
                    // The count can be lower than the number of friends, even 0 when there are
                    // none or all their lists are full; the status is 201 all the same.
                    sendObject(res, 201, [&](JsonWriter& w) {
                        w.Key("sent");
                        w.Int(sent);
                    });
                }));

    // The pattern has to admit both kinds of rid. A friend request's is the prefix and a 32-digit
    // id, 39 characters, which fits in the 64.
    server.Delete(R"(/v1/messages/([A-Za-z0-9-]{1,64}))",
                  guarded([this](const httplib::Request& req, httplib::Response& res) {
                      std::optional<Account> me = authenticate(req, res);
                      if (!me) {
                          return;
                      }
                      const std::string rid = req.matches[1];
                      bool gone = false;
                      // Searching backwards from position 0 can match only at the start, so this
                      // is a test for the prefix.
                      if (rid.rfind(FRIEND_RID_PREFIX, 0) == 0) {
                          std::string from = rid.substr(std::string(FRIEND_RID_PREFIX).size());
                          bool asked = false;
                          // removeFriend also ends a friendship that exists, so the pending
                          // request must be found first. Without this check, deleting "friend-ID"
                          // with a friend's id would end that friendship; with it the answer is
                          // 404.
                          for (const Player& p : m_storage.requestsTo(me->id)) {
                              asked = asked || p.id == from;
                          }
                          gone = asked && m_storage.removeFriend(me->id, from);
                      } else {
                          // The caller's id goes along with the rid, so the deletion is asked for
                          // in the caller's own list.
                          gone = m_storage.deleteMessage(me->id, rid);
                      }
                      if (!gone) {
                          sendError(res, 404, "no_such_message", "you have no message with that rid");
                          return;
                      }
                      res.status = 204;
                  }));
}

} // namespace server
