// GET /v1/boards/level/W-L, /v1/boards/furthest, /v1/boards/daily/DAY (?scope=everyone|friends).
#include <ctime>

#include "api/BoardNames.h"
#include "api/HttpJson.h"
#include "api/Service.h"

namespace server {
namespace {

constexpr int64_t TOP_ROWS = 100;
constexpr int64_t AROUND_ROWS = 10;

// Writes one array member into the object the caller has open. No rows give an empty array rather
// than a missing key.
void writeRows(JsonWriter& w, const char* key, const std::vector<BoardRow>& rows) {
    w.Key(key);
    w.StartArray();
    for (const BoardRow& r : rows) {
        w.StartObject();
        w.Key("rank");
        w.Int64(r.rank);
        writeText(w, "id", r.player.id);
        writeText(w, "name", r.player.name);
        w.Key("value");
        w.Int64(r.value);
        w.Key("stars");
        w.Int(r.stars);
        w.Key("secondsLeft");
        w.Int(r.secondsLeft);
        w.EndObject();
    }
    w.EndArray();
}

} // namespace

void Service::addBoardRoutes(httplib::Server& server) {
    // The board routes share this function. Their handlers hold it by value because this local is
    // gone by the time a request is served; it carries the service's pointer, so the Service must
    // outlive the server's handlers.
    auto answer = [this](const std::string& board, const httplib::Request& req, httplib::Response& res) {
        std::string scope = req.has_param("scope") ? req.get_param_value("scope") : "everyone";
        if (scope != "everyone" && scope != "friends") {
            sendError(res, 400, "bad_scope", "\"scope\" is \"everyone\" or \"friends\"");
            return;
        }
        std::optional<Account> me;
        // The board for everyone can be read without an account, but an Authorization header that
        // is sent must still pass. The "friends" scope needs the account in any case, which is why
        // me can be dereferenced below. When authenticate gives nothing the handler just returns.
        if (req.has_header("Authorization") || scope == "friends") {
            me = authenticate(req, res);
            if (!me) {
                return;
            }
        }
        // Empty means all players. The same value goes to the rows, the rank and the size, so that
        // these numbers speak of the same set of players.
        std::optional<std::string> friendsOf;
        if (scope == "friends") {
            friendsOf = me->id;
        }
        std::vector<BoardRow> top = m_storage.board(board, 0, TOP_ROWS, friendsOf);
        std::vector<BoardRow> around;
        std::optional<int64_t> rank;
        if (me) {
            rank = m_storage.rankOf(board, me->id, friendsOf);
            if (rank) {
                // Ranks count from 1 and offsets from 0. Rank 42 gives 42 - 1 - 5 = 36, so five
                // rows stand before the player's own; rank 3 would give -3 and is held at 0, the
                // start of the board.
                around = m_storage.board(board, std::max<int64_t>(0, *rank - 1 - AROUND_ROWS / 2), AROUND_ROWS,
                                         friendsOf);
            }
        }
        int64_t size = m_storage.boardSize(board, friendsOf);
        sendObject(res, 200, [&](JsonWriter& w) {
            writeText(w, "board", board);
            writeText(w, "scope", scope);
            w.Key("size");
            w.Int64(size);
            writeRows(w, "top", top);
            writeRows(w, "around", around);
            w.Key("rank");
            // Null when the request came without an account or the player has no rank on this
            // board.
            rank ? w.Int64(*rank) : w.Null();
        });
    };
    server.Get(R"(/v1/boards/level/([1-3])-([0-9]{1,2}))",
               guarded([answer](const httplib::Request& req, httplib::Response& res) {
                   // The pattern lets through one or two digits, so stoi cannot fail or overflow,
                   // but 0 and 31 to 99 still need the check below. "1-07" and "1-7" reach the
                   // same board, since its name is built from the numbers.
                   int world = std::stoi(req.matches[1]), level = std::stoi(req.matches[2]);
                   if (level < 1 || level > 30) {
                       sendError(res, 404, "no_such_level", "levels run from 1-1 to 3-30");
                       return;
                   }
                   answer(levelBoard(world, level), req, res);
               }));
    server.Get("/v1/boards/furthest", guarded([answer](const httplib::Request& req, httplib::Response& res) {
                   answer(FURTHEST_BOARD, req, res);
               }));
    // Seven digits at most keep stoll within range.
    server.Get(R"(/v1/boards/daily/([0-9]{1,7}|today|yesterday))",
               guarded([this, answer](const httplib::Request& req, httplib::Response& res) {
                   const std::string which = req.matches[1];
                   int64_t today = now() / 86400;
                   // Whole days since 1970 in UTC: 1000000 seconds / 86400 is day 11, and
                   // yesterday is then 10.
                   int64_t day = which == "today" ? today : which == "yesterday" ? today - 1 : std::stoll(which);
                   if (day > today) {
                       sendError(res, 404, "no_such_day", "that day has not come yet");
                       return;
                   }
                   answer(dailyBoard(day), req, res);
               }));
}

} // namespace server
