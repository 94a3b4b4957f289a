#include "bot/TimeTuner.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <map>

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include "engine/base/Log.h"

namespace host::bot {
namespace {

// More than this many seconds left on a win gives three stars.
constexpr int THREE_STARS_ABOVE = 20;

struct Aim {
    double atStart;
    double atEnd;
};

// Per world: the first level's figure and the last level's; the levels between go in a line.
constexpr Aim WIN_RATE[] = {{1.0, 0.85}, {0.95, 0.78}, {0.9, 0.7}};
constexpr Aim THREE_STARS_AT_LEAST[] = {{0.8, 0.3}, {0.5, 0.2}, {0.35, 0.1}};
constexpr Aim THREE_STARS_AT_MOST[] = {{1.0, 0.5}, {0.8, 0.4}, {0.6, 0.3}};

double along(const Aim& aim, double position) {
    return aim.atStart + (aim.atEnd - aim.atStart) * position;
}

// Plays needed out of n for a share (a whole play more only when the share asks for it).
int needed(double share, size_t n) {
    return int(std::ceil(share * double(n) - 1e-9));
}

// Seconds each play took to win; INT_MAX for a play that did not win.
int tunedSeconds(std::vector<int> took, const Difficulty& aim) {
    std::sort(took.begin(), took.end());
    auto winsWithin = [&](int limit, int secondsToSpare) {
        return int(std::lower_bound(took.begin(), took.end(), limit - secondsToSpare) - took.begin());
    };
    const size_t n = took.size();
    auto shortest = [&](int wanted, int secondsToSpare) {
        for (int limit = SHORTEST_TIME; limit < TUNING_TIME_LIMIT; ++limit) {
            if (winsWithin(limit, secondsToSpare) >= wanted) {
                return limit;
            }
        }
        return TUNING_TIME_LIMIT;
    };
    const int forWins = shortest(needed(std::max(aim.winRate, WIN_RATE_FLOOR), n), 0);
    int limit = std::max(forWins, shortest(needed(aim.threeStarsAtLeast, n), THREE_STARS_ABOVE));
    const int mostThreeStars = int(std::floor(aim.threeStarsAtMost * double(n) + 1e-9));
    while (limit > forWins && winsWithin(limit, THREE_STARS_ABOVE) > mostThreeStars) {
        --limit;
    }
    return limit;
}

} // namespace

Difficulty aimFor(const LevelChoice& level) {
    const size_t world = size_t(std::clamp(level.world, 1, 3) - 1);
    const double position = std::clamp((level.level - 1) / 29.0, 0.0, 1.0);
    return Difficulty{along(WIN_RATE[world], position), along(THREE_STARS_AT_LEAST[world], position),
                      along(THREE_STARS_AT_MOST[world], position)};
}

std::vector<TunedTime> tuneTimes(const std::vector<RunResult>& results) {
    std::map<std::pair<int, int>, std::vector<int>> took;
    for (const RunResult& r : results) {
        took[{r.world, r.level}].push_back(r.outcome == Outcome::Won ? r.secondsUsed() : INT_MAX);
    }
    std::vector<TunedTime> times;
    for (const auto& [key, seconds] : took) {
        LevelChoice level{key.first, key.second};
        times.push_back(TunedTime{level, tunedSeconds(seconds, aimFor(level))});
    }
    return times;
}

std::string timeTableJson(const std::vector<TunedTime>& times) {
    rapidjson::StringBuffer buffer;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> out(buffer);
    out.SetIndent(' ', 2);
    out.StartObject();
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
