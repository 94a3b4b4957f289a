#pragma once
// Plays of one level made up for the bot's figures: wins after the seconds given with a limit no
// level needs, then losses.
#include <vector>

#include "Options.h"
#include "bot/RunResult.h"
#include "bot/TimeTuner.h"

namespace botplays {

inline std::vector<host::bot::RunResult> plays(const host::LevelChoice& level,
                                               const std::vector<int>& secondsToWin, int losses) {
    std::vector<host::bot::RunResult> results;
    for (int seconds : secondsToWin) {
        host::bot::RunResult r;
        r.world = level.world;
        r.level = level.level;
        r.outcome = host::bot::Outcome::Won;
        r.timeLimit = host::bot::TUNING_TIME_LIMIT;
        r.timeLeft = host::bot::TUNING_TIME_LIMIT - seconds;
        results.push_back(r);
    }
    for (int i = 0; i < losses; ++i) {
        host::bot::RunResult r;
        r.world = level.world;
        r.level = level.level;
        r.outcome = host::bot::Outcome::Lost;
        results.push_back(r);
    }
    return results;
}

} // namespace botplays
