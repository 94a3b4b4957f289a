#pragma once
// The leaderboard in the game's own panel, for hosts whose app layer shows none of its own.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace eng {
class Node;
}

// Tags of the panel (a child of the screen) and of its button.
constexpr int TAG_LEADERBOARD = 7003;
constexpr int TAG_LEADERBOARD_CLOSE = 7012;

// One result on the board: the value the game submits for a won level (world * 30 + level) and
// the day it was first reached ("2026-12-24", shown in the language's form; may be empty).
struct LeaderboardEntry {
    int value = 0;
    std::string date;
};

// How a submitted value reads on the board: "World 1 · Level 4" for 34.
std::string levelReachedText(int value);

// Opens the board over screen, replacing one already open: the best results first, at most
// LEADERBOARD_ROWS of them. Close, Back and a tap outside the panel close it.
constexpr size_t LEADERBOARD_ROWS = 10;
void showLeaderboard(eng::Node* screen, std::vector<LeaderboardEntry> entries);

// A board of the game service: players' bests, ranked by the service.
struct ServiceBoard {
    std::string title;
    // Values are the furthest level (world * 30 + level), else scores.
    bool furthest = true;
    struct Row {
        int64_t rank = 0;
        std::string name;
        int64_t value = 0;
        bool me = false;
    };
    std::vector<Row> rows;
};
// The first of the service's tabs; the others follow it.
constexpr int TAG_LEADERBOARD_TAB = 7370;
constexpr size_t LEADERBOARD_TABS = 4;

// Opens the service's boards over screen with a tab for each (at most LEADERBOARD_TABS), the
// board shown first; a tab opens its board. At most LEADERBOARD_ROWS rows a board, the player's
// own marked.
void showServiceBoards(eng::Node* screen, std::vector<ServiceBoard> boards, size_t shown = 0);
