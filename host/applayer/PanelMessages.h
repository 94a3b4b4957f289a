#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "applayer/LocalLeaderboard.h"

// The requests that have the game show its own panels, in the envelope the game routes by (see
// Classes/app/PanelRequests.h for the group and the handler names).
namespace panelmessages {

// showExitPrompt with empty params.
std::string exitPrompt();
// showLeaderboard with {"entries":[{"value":V,"date":D}, ...]} in the board's order.
std::string leaderboard(const std::vector<LocalLeaderboard::Entry>& board);
// showNotice with {"text":text}.
std::string notice(const std::string& text);

// One board of the game service for the leaderboard panel.
struct Board {
    std::string title;
    // "furthest" (values are world * 30 + level) or "score".
    std::string kind;
    struct Row {
        int64_t rank = 0;
        std::string name;
        int64_t value = 0;
        bool me = false;
    };
    std::vector<Row> rows;
};
// showLeaderboard with {"boards":[{"title":T,"kind":K,"rows":[{"rank","name","value","me"}]}]}:
// the panel shows the first board and switches between them.
std::string boards(const std::vector<Board>& boards);

// showFriends: the player's code and name, friends' names, the messages (rid, uid, uname,
// action) that can be accepted, and a note (what the last action did), or an empty note.
struct FriendsPanel {
    std::string code, name, note;
    struct Friend {
        std::string id, name;
    };
    std::vector<Friend> friends;
    struct Message {
        std::string rid, uid, uname, action;
    };
    std::vector<Message> messages;
};
std::string friends(const FriendsPanel& panel);

// showDaily: the day's level ready to play from path, with its seconds and the day's board.
struct DailyPanel {
    int64_t day = 0;
    std::string date;
    int seconds = 0;
    std::string path;
    Board board;
};
std::string daily(const DailyPanel& panel);

} // namespace panelmessages
