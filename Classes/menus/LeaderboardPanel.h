#pragma once
// The leaderboard in the game's own panel, for hosts whose app layer shows none of its own.
#include <cstddef>
#include <string>
#include <vector>

namespace eng {
class Node;
}

// Tags of the panel (a child of the screen) and of its button.
constexpr int TAG_LEADERBOARD = 7003;
constexpr int TAG_LEADERBOARD_CLOSE = 7012;

// One result on the board: the value the game submits for a won level (world * 30 + level) and
// the day it was first reached ("2026-12-24"; may be empty).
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
