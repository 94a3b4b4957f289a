/*
 * Turns the service's operations into SQL and the text rows that come back into structs. A method
 * leases a connection for its own duration, runs its statements and lets the lease return the
 * connection at the end. Changes that must stand or fall together, such as a friendship's two rows
 * or a run and the bests it sets, go through inTransaction(). The boards read the best table,
 * which recordRun() fills, and share one ordering between listing and ranking.
 */
#include "storage/Storage.h"

#include "net/Sha256.h"
#include "storage/Migrations.h"

namespace server {
namespace {

// Result columns arrive as text. An empty one counts as 0, since std::stoll would throw on it.
int64_t number(const std::string& text) {
    return text.empty() ? 0 : std::stoll(text);
}

// Reads columns by position, so the SELECT lists in accountById() and accountByCode() must keep
// the order id, secret_hash, name, friend_code, created.
Account accountOf(const std::vector<std::string>& row) {
    return Account{row[0], row[1], row[2], row[3], number(row[4])};
}

// Expects the id in the first column and the name in the second, and keeps the order of the rows.
std::vector<Player> playersOf(const SqlRows& rows) {
    std::vector<Player> players;
    for (const auto& row : rows) {
        players.push_back(Player{row[0], row[1]});
    }
    return players;
}

// Narrows a board to a player and their friends: the statement's next two parameters.
const char* const FRIENDS_ONLY = " AND b.account IN (SELECT friend FROM friends WHERE owner = ? UNION SELECT ?)";

// FRIENDS_ONLY has two placeholders for the same player: one finds the friends, the other adds the
// player. Call this exactly where the clause falls among the statement's parameters, and append
// the clause under the same condition, or the later values bind to the wrong places.
void bindFriends(std::vector<SqlValue>& params, const std::optional<std::string>& friendsOf) {
    if (friendsOf) {
        params.push_back(*friendsOf);
        params.push_back(*friendsOf);
    }
}

// Inserts a first result, or replaces the stored one only when the new one is better: a higher
// value, or the same value with more seconds left. Against a stored 900 with 20 seconds, 900 with
// 25 replaces it, while 900 with 20 changes nothing and so keeps the earlier achieved time, which
// ranks higher. The comparison sits in the statement itself, so no separate read can go stale
// before the write.
const char* const KEEP_BETTER = R"(
INSERT INTO best (board, account, value, stars, seconds_left, achieved) VALUES (?, ?, ?, ?, ?, ?)
ON CONFLICT (board, account) DO UPDATE SET value = excluded.value, stars = excluded.stars,
  seconds_left = excluded.seconds_left, achieved = excluded.achieved
WHERE excluded.value > best.value OR (excluded.value = best.value AND excluded.seconds_left > best.seconds_left))";

} // namespace

Storage::Storage(std::unique_ptr<SessionPool> pool) : m_pool(std::move(pool)) {}

int Storage::migrate() {
    // The lease lasts until the method returns. Calling another Storage method while holding it
    // would take a second connection, and in a pool of one that wait would never end.
    auto session = m_pool->lease();
    return server::migrate(*session);
}

int Storage::schemaVersion() {
    auto session = m_pool->lease();
    // MAX over an empty table is NULL, which COALESCE turns into version 0.
    SqlRows rows = session->query("SELECT COALESCE(MAX(version), 0) FROM schema_version");
    return rows.empty() ? 0 : int(number(rows[0][0]));
}

bool Storage::insertAccount(const Account& account) {
    auto session = m_pool->lease();
    // RETURNING yields a row only when the insert took place, so an empty result means that a
    // conflict stopped it.
    SqlRows rows = session->query(
        "INSERT INTO accounts (id, secret_hash, name, friend_code, created) VALUES (?, ?, ?, ?, ?) "
        "ON CONFLICT DO NOTHING RETURNING id",
        {account.id, account.secretHash, account.name, account.code, account.created});
    return !rows.empty();
}

std::optional<Account> Storage::accountById(const std::string& id) {
    auto session = m_pool->lease();
    SqlRows rows =
        session->query("SELECT id, secret_hash, name, friend_code, created FROM accounts WHERE id = ?", {id});
    if (rows.empty()) {
        return std::nullopt;
    }
    return accountOf(rows[0]);
}

std::optional<Account> Storage::accountByCode(const std::string& code) {
    auto session = m_pool->lease();
    SqlRows rows = session->query(
        "SELECT id, secret_hash, name, friend_code, created FROM accounts WHERE friend_code = ?", {code});
    if (rows.empty()) {
        return std::nullopt;
    }
    return accountOf(rows[0]);
}

void Storage::setName(const std::string& id, const std::string& name) {
    auto session = m_pool->lease();
    // An unknown id matches no row, and the call then ends without a sign of it.
    session->query("UPDATE accounts SET name = ? WHERE id = ?", {name, id});
}

// With players A and B: A asks B and gets Requested; A asks again and gets AlreadyRequested; B
// asks A and both become friends, NowFriends; a further request from either gives AlreadyFriends.
// The returns inside the lambda leave through inTransaction(), which commits before handing the
// outcome on.
FriendRequestOutcome Storage::requestFriend(const std::string& from, const std::string& to, int64_t now) {
    auto session = m_pool->lease();
    return inTransaction(*session, [&] {
        // The pair, whoever asks: two requests that cross wait for each other.
        const std::string pair = from < to ? from + to : to + from;
        // The lock takes a number, so the first eight bytes of the pair's digest are packed into
        // one, the first byte highest.
        const auto digest = net::sha256(pair);
        int64_t key = 0;
        for (int i = 0; i < 8; ++i) {
            key = key << 8 | digest[size_t(i)];
        }
        // The mask clears the top two bits, so the key is never negative. Two different pairs that
        // happened to share a key would only wait for each other. The lock comes before the first
        // read, so that the checks below see what a crossing request has left behind.
        session->lockKey(key & 0x3fffffffffffffff);
        if (!session->query("SELECT 1 FROM friends WHERE owner = ? AND friend = ?", {from, to}).empty()) {
            return FriendRequestOutcome::AlreadyFriends;
        }
        // The parameters are swapped on purpose: this looks for a request from the other player to
        // this one.
        bool asked = !session->query("SELECT 1 FROM friend_requests WHERE from_id = ? AND to_id = ?", {to, from})
                          .empty();
        if (asked) {
            // Clears requests in both directions, so that none outlives the friendship it led to.
            session->query("DELETE FROM friend_requests WHERE (from_id = ? AND to_id = ?) OR (from_id = ? AND to_id = ?)",
                           {to, from, from, to});
            // A friendship is two rows, one with each player as owner. friends(), areFriends() and
            // countFriends() look at the owner's side alone and rely on both being there.
            session->query("INSERT INTO friends (owner, friend, since) VALUES (?, ?, ?), (?, ?, ?) "
                           "ON CONFLICT DO NOTHING",
                           {from, to, now, to, from, now});
            return FriendRequestOutcome::NowFriends;
        }
        // No row back means the same request was already waiting; its first created time stays.
        SqlRows made = session->query("INSERT INTO friend_requests (from_id, to_id, created) VALUES (?, ?, ?) "
                                      "ON CONFLICT DO NOTHING RETURNING from_id",
                                      {from, to, now});
        return made.empty() ? FriendRequestOutcome::AlreadyRequested : FriendRequestOutcome::Requested;
    });
}

std::vector<Player> Storage::friends(const std::string& id) {
    auto session = m_pool->lease();
    return playersOf(session->query("SELECT a.id, a.name FROM friends f JOIN accounts a ON a.id = f.friend "
                                    "WHERE f.owner = ? ORDER BY a.name, a.id",
                                    {id}));
}

std::vector<Player> Storage::requestsTo(const std::string& id) {
    auto session = m_pool->lease();
    // Oldest request first, with the id to settle equal times. The name comes from accounts, so it
    // is the current one, not the one at the time of asking.
    return playersOf(session->query("SELECT a.id, a.name FROM friend_requests r JOIN accounts a ON a.id = r.from_id "
                                    "WHERE r.to_id = ? ORDER BY r.created, a.id",
                                    {id}));
}

std::vector<Player> Storage::requestsFrom(const std::string& id) {
    auto session = m_pool->lease();
    return playersOf(session->query("SELECT a.id, a.name FROM friend_requests r JOIN accounts a ON a.id = r.to_id "
                                    "WHERE r.from_id = ? ORDER BY r.created, a.id",
                                    {id}));
}

bool Storage::areFriends(const std::string& a, const std::string& b) {
    auto session = m_pool->lease();
    // One direction is enough, since requestFriend() and removeFriend() write and delete the two
    // rows together.
    return !session->query("SELECT 1 FROM friends WHERE owner = ? AND friend = ?", {a, b}).empty();
}

bool Storage::removeFriend(const std::string& a, const std::string& b) {
    auto session = m_pool->lease();
    return inTransaction(*session, [&] {
        // Both deletes always run, and either one finding a row makes the result true. The pair is
        // given in both orders, so it does not matter which player calls or who asked first.
        SqlRows gone = session->query(
            "DELETE FROM friends WHERE (owner = ? AND friend = ?) OR (owner = ? AND friend = ?) RETURNING owner",
            {a, b, b, a});
        SqlRows asked = session->query("DELETE FROM friend_requests WHERE (from_id = ? AND to_id = ?) OR "
                                       "(from_id = ? AND to_id = ?) RETURNING from_id",
                                       {a, b, b, a});
        return !gone.empty() || !asked.empty();
    });
}

int64_t Storage::countFriends(const std::string& id) {
    auto session = m_pool->lease();
    // COUNT gives one row even when nothing matches, so [0][0] exists and reads 0.
    return number(session->query("SELECT COUNT(*) FROM friends WHERE owner = ?", {id})[0][0]);
}

int64_t Storage::countRequestsTo(const std::string& id) {
    auto session = m_pool->lease();
    return number(session->query("SELECT COUNT(*) FROM friend_requests WHERE to_id = ?", {id})[0][0]);
}

void Storage::insertMessage(const Message& m) {
    auto session = m_pool->lease();
    // The sender's name is not stored; messagesTo() takes it from accounts when the list is read,
    // so fromName is ignored here.
    session->query("INSERT INTO messages (rid, to_id, from_id, action, heart, created) VALUES (?, ?, ?, ?, ?, ?)",
                   {m.rid, m.toId, m.fromId, m.action, m.heart, m.created});
}

std::vector<Message> Storage::messagesTo(const std::string& id, int64_t limit) {
    auto session = m_pool->lease();
    // Oldest first, so when there are more than limit messages it is the newest that are left out.
    // The rid settles equal times and keeps the order stable between calls.
    SqlRows rows = session->query("SELECT m.rid, m.to_id, m.from_id, a.name, m.action, m.heart, m.created "
                                  "FROM messages m JOIN accounts a ON a.id = m.from_id WHERE m.to_id = ? "
                                  "ORDER BY m.created, m.rid LIMIT ?",
                                  {id, limit});
    std::vector<Message> list;
    for (const auto& r : rows) {
        list.push_back(Message{r[0], r[1], r[2], r[3], r[4], r[5], number(r[6])});
    }
    return list;
}

int64_t Storage::countMessagesTo(const std::string& id) {
    auto session = m_pool->lease();
    return number(session->query("SELECT COUNT(*) FROM messages WHERE to_id = ?", {id})[0][0]);
}

int64_t Storage::countMessagesFromSince(const std::string& id, int64_t since) {
    auto session = m_pool->lease();
    // The bound is inclusive: a message created exactly at since counts.
    return number(
        session->query("SELECT COUNT(*) FROM messages WHERE from_id = ? AND created >= ?", {id, since})[0][0]);
}

bool Storage::deleteMessage(const std::string& toId, const std::string& rid) {
    auto session = m_pool->lease();
    // Matching to_id as well as rid means a player can delete only messages addressed to them.
    return !session->query("DELETE FROM messages WHERE to_id = ? AND rid = ? RETURNING rid", {toId, rid}).empty();
}

// Stores the run and then the bests it may improve, in one transaction: if a later statement
// fails, the run is not kept either.
void Storage::recordRun(const RunRecord& run, int furthestValue) {
    auto session = m_pool->lease();
    inTransaction(*session, [&] {
        // Flags and ints are widened to int64_t because a SqlValue holds only text or an int64_t.
        session->query("INSERT INTO runs (id, account, board, won, stars, score, seconds_left, time_limit, ranked, "
                       "digest, created) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                       {run.id, run.account, run.board, int64_t(run.won), int64_t(run.stars), run.score,
                        int64_t(run.secondsLeft), int64_t(run.timeLimit), int64_t(run.ranked), run.digest,
                        run.created});
        // Returning from the lambda is not a rollback: inTransaction() still commits, so a lost or
        // unranked run is kept without touching the boards.
        if (!run.won || !run.ranked) {
            return;
        }
        session->query(KEEP_BETTER, {run.board, run.account, run.score, int64_t(run.stars),
                                     int64_t(run.secondsLeft), run.created});
        // A value of 0 or less leaves the furthest board alone. By the formula beside
        // FURTHEST_BOARD, world 2 level 5 is 65. Seconds left are stored as 0, so a tie never
        // counts as better: winning 65 again, or 64 later, leaves the row as it was, and 66
        // replaces it.
        if (furthestValue > 0) {
            session->query(KEEP_BETTER, {std::string(FURTHEST_BOARD), run.account, int64_t(furthestValue),
                                         int64_t(run.stars), int64_t(0), run.created});
        }
    });
}

int64_t Storage::countRunsSince(const std::string& account, int64_t since) {
    auto session = m_pool->lease();
    return number(
        session->query("SELECT COUNT(*) FROM runs WHERE account = ? AND created >= ?", {account, since})[0][0]);
}

namespace {

// runOf() reads these columns by position, so a change to the list or its order must be made in
// both. The trailing space lets a WHERE clause follow directly.
const char* const RUN_COLUMNS =
    "SELECT id, account, board, won, stars, score, seconds_left, time_limit, ranked, digest, created FROM runs ";

RunRecord runOf(const std::vector<std::string>& r) {
    return RunRecord{r[0], r[1], r[2], number(r[3]) != 0, int(number(r[4])), number(r[5]),
                     int(number(r[6])), int(number(r[7])), number(r[8]) != 0, r[9], number(r[10])};
}

} // namespace

std::vector<RunRecord> Storage::runsOf(const std::string& account) {
    auto session = m_pool->lease();
    // Oldest run first, with the id as tie-break.
    SqlRows rows = session->query(std::string(RUN_COLUMNS) + "WHERE account = ? ORDER BY created, id", {account});
    std::vector<RunRecord> runs;
    for (const auto& r : rows) {
        runs.push_back(runOf(r));
    }
    return runs;
}

std::optional<RunRecord> Storage::runById(const std::string& id) {
    auto session = m_pool->lease();
    SqlRows rows = session->query(std::string(RUN_COLUMNS) + "WHERE id = ?", {id});
    if (rows.empty()) {
        return std::nullopt;
    }
    return runOf(rows[0]);
}

std::vector<BoardRow> Storage::board(const std::string& board, int64_t offset, int64_t limit,
                                     const std::optional<std::string>& friendsOf) {
    auto session = m_pool->lease();
    // Values are added in the order of the placeholders in the finished text: the board, the two
    // for the friends clause if it is used, then limit before offset.
    std::vector<SqlValue> params{board};
    bindFriends(params, friendsOf);
    params.push_back(limit);
    params.push_back(offset);
    std::string sql = "SELECT b.account, a.name, b.value, b.stars, b.seconds_left, b.achieved FROM best b "
                      "JOIN accounts a ON a.id = b.account WHERE b.board = ?";
    if (friendsOf) {
        sql += FRIENDS_ONLY;
    }
    // Higher value first, then more seconds left, then the earlier result. The account comes last
    // so that no two rows tie, which keeps pages from overlapping. rankOf() spells out the same
    // order as conditions, and the two must change together.
    sql += " ORDER BY b.value DESC, b.seconds_left DESC, b.achieved, b.account LIMIT ? OFFSET ?";
    SqlRows rows = session->query(sql, params);
    std::vector<BoardRow> out;
    for (size_t i = 0; i < rows.size(); ++i) {
        const auto& r = rows[i];
        // The rank follows from the position: with offset 20, the third row (i = 2) has rank 23.
        // With friendsOf set, it is the rank among those players only.
        out.push_back(BoardRow{offset + int64_t(i) + 1, Player{r[0], r[1]}, number(r[2]), int(number(r[3])),
                               int(number(r[4])), number(r[5])});
    }
    return out;
}

// Finds a rank by counting the results that come ahead of the player's own and adding 1, without
// reading the board. With results of 900 and 25 seconds, 900 and 20, and 800 and 40, the second
// has one ahead and ranks 2, and the third has two ahead and ranks 3.
std::optional<int64_t> Storage::rankOf(const std::string& board, const std::string& account,
                                       const std::optional<std::string>& friendsOf) {
    auto session = m_pool->lease();
    SqlRows mine = session->query("SELECT value, seconds_left, achieved FROM best WHERE board = ? AND account = ?",
                                  {board, account});
    if (mine.empty()) {
        return std::nullopt;
    }
    int64_t value = number(mine[0][0]), left = number(mine[0][1]), achieved = number(mine[0][2]);
    // After the board, the values follow the four cases of the condition: higher value; same
    // value, more seconds; both the same, earlier result; three the same, smaller account. Each
    // case repeats the values it holds equal, which is why they recur here.
    std::vector<SqlValue> params{board, value, value, left, value, left, achieved, value, left, achieved, account};
    bindFriends(params, friendsOf);
    std::string sql = "SELECT COUNT(*) FROM best b WHERE b.board = ? AND (b.value > ? OR (b.value = ? AND "
                      "b.seconds_left > ?) OR (b.value = ? AND b.seconds_left = ? AND b.achieved < ?) OR "
                      "(b.value = ? AND b.seconds_left = ? AND b.achieved = ? AND b.account < ?))";
    if (friendsOf) {
        sql += FRIENDS_ONLY;
    }
    return number(session->query(sql, params)[0][0]) + 1;
}

int64_t Storage::boardSize(const std::string& board, const std::optional<std::string>& friendsOf) {
    auto session = m_pool->lease();
    std::vector<SqlValue> params{board};
    // Uses the same filter as board(), so the size matches the number of rows that paging through
    // it would give.
    bindFriends(params, friendsOf);
    std::string sql = "SELECT COUNT(*) FROM best b WHERE b.board = ?";
    if (friendsOf) {
        sql += FRIENDS_ONLY;
    }
    return number(session->query(sql, params)[0][0]);
}

std::optional<DailyLevel> Storage::daily(int64_t day) {
    auto session = m_pool->lease();
    SqlRows rows = session->query("SELECT day, recipe, map, seconds FROM daily_levels WHERE day = ?", {day});
    if (rows.empty()) {
        return std::nullopt;
    }
    return DailyLevel{number(rows[0][0]), rows[0][1], rows[0][2], int(number(rows[0][3]))};
}

void Storage::insertDaily(const DailyLevel& level, int64_t now) {
    auto session = m_pool->lease();
    // When another server has stored a level for the day first, this one is dropped without
    // notice; daily() then returns the level that was kept.
    session->query("INSERT INTO daily_levels (day, recipe, map, seconds, created) VALUES (?, ?, ?, ?, ?) "
                   "ON CONFLICT DO NOTHING",
                   {level.day, level.recipe, level.map, int64_t(level.seconds), now});
}

} // namespace server
