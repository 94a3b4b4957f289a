/*
 * Works out a time limit for each level from the bot's plays and writes the limits as JSON.
 * tuneTimes groups the plays by level, aimFor sets the win and three-star shares for that level,
 * and tunedSeconds searches for the limit through WinTimes. timeTableJson then prints the list,
 * relying on levels of one world standing next to each other, as tuneTimes leaves them.
 */
#include "bot/TimeTuner.h"

#include <algorithm>
#include <cmath>
#include <map>

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include "bot/WinTimes.h"
#include "engine/base/Log.h"

namespace host::bot {
namespace {

struct Aim {
    double atStart;
    double atEnd;
};

// Per world: the first level's figure and the last level's; the levels between go in a line.
constexpr Aim WIN_RATE[] = {{1.0, 0.85}, {0.95, 0.82}, {0.92, 0.8}};
constexpr Aim THREE_STARS_AT_LEAST[] = {{0.8, 0.3}, {0.5, 0.2}, {0.35, 0.1}};
constexpr Aim THREE_STARS_AT_MOST[] = {{1.0, 0.5}, {0.8, 0.4}, {0.6, 0.3}};

// Position runs from 0 to 1. The first world's win rate goes from 1.0 at 0 to 0.85 at 1, so
// halfway it is 0.925.
double along(const Aim& aim, double position) {
    return aim.atStart + (aim.atEnd - aim.atStart) * position;
}

// The shortest limit that gives the win rate (with the margin) and the three-star wins aimed for,
// lowered while more plays than aimed for would earn three stars, but never below the win rate.
int tunedSeconds(const WinTimes& plays, const Difficulty& aim) {
    const int n = plays.plays();
    auto shortest = [&](int wanted, int secondsToSpare) {
        return plays.shortestLimitFor(wanted, secondsToSpare, SHORTEST_TIME, TUNING_TIME_LIMIT);
    };
    // The floor is applied before the margin, so an aim below it still asks for the wins that
    // WIN_RATE_FLOOR needs.
    const int forWins = shortest(confidentWins(std::max(aim.winRate, WIN_RATE_FLOOR), n), 0);
    int limit = std::max(forWins, shortest(playsFor(aim.threeStarsAtLeast, n), THREE_STARS_ABOVE));
    // The small addition keeps a product just under a whole number from losing a play: 0.29 * 100
    // comes out slightly below 29 and would be floored to 28.
    const int mostThreeStars = int(std::floor(aim.threeStarsAtMost * double(n) + 1e-9));
    // Each second taken off can only reduce the three-star wins. The loop stops at forWins even if
    // there are still too many, so the win rate takes precedence.
    while (limit > forWins && plays.winsWithin(limit, THREE_STARS_ABOVE) > mostThreeStars) {
        --limit;
    }
    return limit;
}

} // namespace

int confidentWins(double share, int n) {
    // rankAtOrAfter answers n + 1 when n plays are too few. With a share of 0.8 and 10 plays even
    // the tenth gives only about 0.89 confidence, so the 11 is cut to 10.
    return std::min(n, rankAtOrAfter(share, n, TUNING_CONFIDENCE));
}

Difficulty aimFor(const LevelChoice& level) {
    const size_t world = size_t(std::clamp(level.world, 1, 3) - 1);
    // Level 1 gives 0 and level 30 gives 1, with 29 steps between them; levels outside that range
    // take the nearest end.
    const double position = std::clamp((level.level - 1) / 29.0, 0.0, 1.0);
    return Difficulty{along(WIN_RATE[world], position), along(THREE_STARS_AT_LEAST[world], position),
                      along(THREE_STARS_AT_MOST[world], position)};
}

std::vector<TunedTime> tuneTimes(const std::vector<RunResult>& results) {
    // The map's key order puts the times in order of world, then level, whatever order the results
    // came in.
    std::map<std::pair<int, int>, std::vector<RunResult>> byLevel;
    for (const RunResult& r : results) {
        byLevel[{r.world, r.level}].push_back(r);
    }
    std::vector<TunedTime> times;
    for (const auto& [key, plays] : byLevel) {
        LevelChoice level{key.first, key.second};
        times.push_back(TunedTime{level, tunedSeconds(WinTimes(plays), aimFor(level))});
    }
    return times;
}

std::string timeTableJson(const std::vector<TunedTime>& times) {
    rapidjson::StringBuffer buffer;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> out(buffer);
    out.SetIndent(' ', 2);
    out.StartObject();
    // The inner loop advances i past all levels of the current world, so the outer loop has no
    // step of its own.
    for (size_t i = 0; i < times.size();) {
        const int world = times[i].level.world;
        out.Key(eng::format("world%d", world).c_str());
        out.StartObject();
        for (; i < times.size() && times[i].level.world == world; ++i) {
            out.Key(eng::format("worldItem%d", times[i].level.level).c_str());
            out.StartObject();
            out.Key("time");
            out.Int(times[i].seconds);
            out.EndObject();
        }
        out.EndObject();
    }
    out.EndObject();
    return std::string(buffer.GetString()) + "\n";
}

} // namespace host::bot
