#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "Options.h"

namespace host::runs {

// How a level ended: what the result page showed.
struct RunEnd {
    bool won = false;
    int stars = 0;
    int64_t score = 0;
    int secondsLeft = 0;
    bool operator==(const RunEnd&) const = default;
};

// One played level as the game sends it to the service: which level, the seed its board was
// drawn with, the digest of its map, its time limit, how it ended, and the recording of the
// inputs from the moment the level could first take one (a driver script).
struct Run {
    // Random, made by the game: a run sent twice is the same run.
    std::string id;
    std::optional<LevelChoice> level;
    // A map file played outside the worlds (the daily level), instead of a level.
    std::string mapPath;
    long seed = 0;
    std::string mapDigest;
    int timeLimit = 0;
    RunEnd end;
    std::string recording;
};

// "won with 3 stars, score 4120, 23 seconds left" / "lost with score 900".
std::string describe(const RunEnd& end);

// The run as the JSON body of a submission; daily: the day's number for a map file's run.
std::string runJson(const Run& run, std::optional<int64_t> daily = std::nullopt);

} // namespace host::runs
