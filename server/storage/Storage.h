#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "storage/SessionPool.h"

namespace server {

struct Account {
    std::string id;
    // SHA-256 of the secret, hexadecimal; the secret itself is never stored.
    std::string secretHash;
    std::string name;
    std::string code;
    int64_t created = 0;
};

// What other players see of an account.
struct Player {
    std::string id;
    std::string name;
};

// One message in a player's list: the game's message record (rid, uid, uname, action, heart).
struct Message {
    std::string rid;
    std::string toId;
    std::string fromId;
    std::string fromName;
    std::string action;
    std::string heart;
    int64_t created = 0;
};

// An accepted run, as the replay ended it.
struct RunRecord {
    std::string id;
    std::string account;
    // "level:W-L" or "daily:DAY".
    std::string board;
    bool won = false;
    int stars = 0;
    int64_t score = 0;
    int secondsLeft = 0;
    int timeLimit = 0;
    // Played on the level's own clock: only such runs reach the boards.
    bool ranked = false;
    std::string digest;
    int64_t created = 0;
};

// One row of a board: a player's best.
struct BoardRow {
    int64_t rank = 0;
    Player player;
    int64_t value = 0;
    int stars = 0;
    int secondsLeft = 0;
    int64_t achieved = 0;
};

struct DailyLevel {
    int64_t day = 0;
    std::string recipe;
    std::string map;
    int seconds = 0;
};

enum class FriendRequestOutcome { Requested, NowFriends, AlreadyFriends, AlreadyRequested };

// The board of the furthest level reached: its value is world * 30 + level.
inline constexpr const char* FURTHEST_BOARD = "furthest";

// Everything the service keeps, over either database. Every member throws StorageError when
// the database fails; none keeps state of its own, so several servers may share one database.
class Storage {
public:
    explicit Storage(std::unique_ptr<SessionPool> pool);

    // Runs the migrations; returns the schema version.
    int migrate();
    const std::string& kind() const { return m_pool->kind(); }
    int schemaVersion();

    // False when the id or the friend code is taken already.
    bool insertAccount(const Account& account);
    std::optional<Account> accountById(const std::string& id);
    std::optional<Account> accountByCode(const std::string& code);
    void setName(const std::string& id, const std::string& name);

    // A request from one player to another; when the other had asked already, they become
    // friends (both ways) and the request goes.
    FriendRequestOutcome requestFriend(const std::string& from, const std::string& to, int64_t now);
    std::vector<Player> friends(const std::string& id);
    std::vector<Player> requestsTo(const std::string& id);
    std::vector<Player> requestsFrom(const std::string& id);
    bool areFriends(const std::string& a, const std::string& b);
    // Ends a friendship (both ways) or a request either way; false when there was none.
    bool removeFriend(const std::string& a, const std::string& b);
    int64_t countFriends(const std::string& id);
    int64_t countRequestsTo(const std::string& id);

    void insertMessage(const Message& message);
    std::vector<Message> messagesTo(const std::string& id, int64_t limit);
    int64_t countMessagesTo(const std::string& id);
    int64_t countMessagesFromSince(const std::string& id, int64_t since);
    // False when the player has no message with that rid.
    bool deleteMessage(const std::string& toId, const std::string& rid);

    // Keeps an accepted run; a ranked win also becomes the player's best on its board when it
    // beats it, and a won level of the worlds moves the player's furthest level on.
    void recordRun(const RunRecord& run, int furthestValue);
    int64_t countRunsSince(const std::string& account, int64_t since);
    std::vector<RunRecord> runsOf(const std::string& account);
    std::optional<RunRecord> runById(const std::string& id);

    // The board's rows from offset (rank offset + 1), best first; with friendsOf set, only that
    // player and their friends.
    std::vector<BoardRow> board(const std::string& board, int64_t offset, int64_t limit,
                                const std::optional<std::string>& friendsOf = std::nullopt);
    // The player's rank on the board, or none without a result there.
    std::optional<int64_t> rankOf(const std::string& board, const std::string& account,
                                  const std::optional<std::string>& friendsOf = std::nullopt);
    int64_t boardSize(const std::string& board, const std::optional<std::string>& friendsOf = std::nullopt);

    std::optional<DailyLevel> daily(int64_t day);
    // Keeps the first level stored for a day (servers making it together store one).
    void insertDaily(const DailyLevel& level, int64_t now);

private:
    std::unique_ptr<SessionPool> m_pool;
};

} // namespace server
