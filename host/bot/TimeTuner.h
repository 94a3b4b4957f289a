#pragma once
#include <string>
#include <vector>

#include "Options.h"
#include "bot/RunResult.h"

namespace host::bot {

// The limit levels are played with while tuning: far more than any level needs, so the seconds
// a win took show how long the bot needs (the bot plays the same whatever the limit: the clock
// changes nothing on the board).
constexpr int TUNING_TIME_LIMIT = 600;
// No level gets less than this: the board alone takes seconds to fill and settle.
constexpr int SHORTEST_TIME = 30;
// More than this many seconds left on a win gives three stars.
constexpr int THREE_STARS_ABOVE = 20;

struct TunedTime {
    LevelChoice level;
    int seconds = 0;
};

// The win rate and share of three-star wins aimed at for a level: generous at the start of the
// game, harder towards the end of each world, and never below the floor.
struct Difficulty {
    double winRate = 0;
    double threeStarsAtLeast = 0;
    double threeStarsAtMost = 0;
};
Difficulty aimFor(const LevelChoice& level);

// Floor of the win rate aimed for on any level.
constexpr double WIN_RATE_FLOOR = 0.8;

// The least a level may win on plays the tuning never saw (40 of them, other seeds).
constexpr double UNSEEN_WIN_RATE_FLOOR = 0.65;

// The margin for plays the tuning never saw: a level's time gives its aimed win rate with this
// confidence, judged from the tuning plays alone (the time within which the aimed share of all
// plays would win is at or before the chosen play's with this probability).
constexpr double TUNING_CONFIDENCE = 0.95;

// Wins out of n tuning plays that a level's time must give: the rank of the play that reaches the
// aimed share with TUNING_CONFIDENCE, or all n when that many plays are too few to be so sure.
int confidentWins(double share, int n);

// One time per level of results (played with TUNING_TIME_LIMIT): the shortest limit that gives
// the level its aimed win rate with the margin (confidentWins) and at least its share of
// three-star wins, lowered while more three-star wins than aimed for would come, but never below
// the win rate. A win that took k seconds is a win with any limit above k, with the limit minus
// k seconds left.
std::vector<TunedTime> tuneTimes(const std::vector<RunResult>& results);

// The game's time table ("world1" -> "worldItem1" -> "time"), levels in order.
std::string timeTableJson(const std::vector<TunedTime>& times);

} // namespace host::bot
