#pragma once
#include <string>
#include <vector>

// The desktop's stand-in for the online leaderboard: the best distinct values submitted on this
// machine, best first, kept in the save store under "leaderboard" as a compact JSON array.
class LocalLeaderboard {
public:
    static constexpr const char* STORE_KEY = "leaderboard";
    static constexpr size_t MAX_ENTRIES = 10;

    // Adds a submitted value (the decimal text the game sends). False, with a log line, when the
    // text is not a positive whole number.
    bool submit(const std::string& text);
    // Best first. A damaged stored value reads as an empty board.
    std::vector<int> entries() const;
    // The board as lines for a dialog or the log; the game submits world * 30 + level.
    std::vector<std::string> describe() const;

private:
    void save(const std::vector<int>& values);
};
