#pragma once
#include <optional>
#include <string>
#include <vector>

#include "bot/RunResult.h"

namespace host::bot {

// What one time limit makes of the plays of a map.
struct LimitFigures {
    int seconds = 0;
    int wins = 0;
    // The win rate's 95 % interval from the number of plays (Wilson's).
    double winRateLow = 0, winRateHigh = 0;
    double meanStars = 0;
    int threeStarWins = 0;
};

// A map's price: how its plays (with a limit they never reached) turn out over a range of time
// limits, and the limit that reaches the aimed win rate.
struct MapPrice {
    int plays = 0;
    int wins = 0;
    int fastestWin = 0, slowestWin = 0, medianWin = 0;
    // Plays that hung or failed (the map did not load, the run crashed).
    int brokenPlays = 0;
    double aim = 0;
    std::vector<LimitFigures> limits;
    // The shortest limit with at least the aimed share of wins, and the 95 % interval of the
    // limit that gives exactly that share, from the number of plays; high is missing when the
    // plays cannot bound it (too few of them won). No suggestion when too few plays won at all.
    std::optional<int> suggested;
    int suggestedLow = 0;
    std::optional<int> suggestedHigh;
    // The plays with the suggested limit.
    LimitFigures atSuggested;
};

// plays: every play of the map, played with playedLimit seconds.
MapPrice priceMap(const std::vector<RunResult>& plays, double aim, int playedLimit);

// The report for the terminal. about: one line saying what was played.
std::string mapPriceText(const MapPrice& price, const std::string& about);

} // namespace host::bot
