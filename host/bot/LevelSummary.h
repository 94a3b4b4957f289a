#pragma once
#include <array>
#include <vector>

#include "bot/RunResult.h"

namespace host::bot {

// The figures of one level over all its runs.
struct LevelSummary {
    int world = 0;
    int level = 0;
    // The limit the runs were played with (the largest seen, should they differ).
    int timeLimit = 0;
    int runs = 0;
    int wins = 0;
    int hangs = 0;
    int failures = 0;
    // Wins by stars earned: starsOnWins[n] wins with n stars.
    std::array<int, 4> starsOnWins{};
    // Over all runs, a run without a win counting 0 stars.
    double meanStars = 0;
    // Over the wins; 0 without wins.
    double meanSecondsLeft = 0;
    int minSecondsLeft = 0;
    // Over all runs.
    double meanScore = 0;
    double meanMoves = 0;
    double meanReplacements = 0;

    double winRate() const { return runs ? double(wins) / runs : 0; }
    int losses() const { return runs - wins - hangs - failures; }
};

// One summary per level, in the order the levels first appear in results.
std::vector<LevelSummary> summarise(const std::vector<RunResult>& results);

} // namespace host::bot
