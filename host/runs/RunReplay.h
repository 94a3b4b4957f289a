#pragma once
#include <string>

#include "runs/Run.h"

namespace host::runs {

// What replaying a run found: how the level ended when the recorded inputs were played through
// the real game, and what the run stood on.
struct ReplayResult {
    // False: the run could not be replayed (error says why: not a recording, a line a run cannot
    // hold, a level that did not open, a recording that leaves the level before its end, too long).
    bool replayed = false;
    std::string error;
    RunEnd end;
    int timeLimit = 0;
    std::string mapDigest;
    long frames = 0;
};

// How much a recording may ask for: a run that is longer is refused before it is played out.
inline constexpr long MAX_RUN_FRAMES = 30L * 60 * 60; // 30 minutes of play

// Replays run in this process on the null backend, in frames of exactly 1/60 s, from a fresh
// store in saveDir: the level (or run.mapPath played as a map file with mapSeconds) opens, the
// board is seeded with the run's seed the moment the level can take input, exactly as the
// player's game did, and the recording's inputs follow frame by frame through the driver's own
// reader and player. Only one replay (or any game) may run in a process at a time.
ReplayResult replayRun(const Run& run, const std::string& assetsDir, const std::string& saveDir,
                       int mapSeconds = 0);

} // namespace host::runs
