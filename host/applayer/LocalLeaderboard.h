#pragma once
#include <string>
#include <vector>

// The desktop's stand-in for the online leaderboard: the best distinct values submitted on this
// machine, best first, each with the day it was first submitted, kept in the save store under
// "leaderboard" as a compact JSON array of {"value":V,"date":"YYYY-MM-DD"} (plain numbers, as
// earlier versions kept them, still read, without a date).
class LocalLeaderboard {
public:
    static constexpr const char* STORE_KEY = "leaderboard";
    static constexpr size_t MAX_ENTRIES = 10;

    struct Entry {
        int value = 0;
        std::string date;
        bool operator==(const Entry&) const = default;
    };

    // Adds a submitted value (the decimal text the game sends) with the day given (today's local
    // date when empty); a value already on the board keeps its first day. False, with a log line,
    // when the text is not a positive whole number.
    bool submit(const std::string& text, const std::string& date = "");
    // Best first. A damaged stored value reads as an empty board.
    std::vector<Entry> entries() const;

    // Today's local date, "YYYY-MM-DD".
    static std::string today();

private:
    void save(const std::vector<Entry>& values);
};
