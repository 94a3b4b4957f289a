#pragma once
#include <optional>
#include <string>
#include <vector>

#include "Options.h"

namespace host::bot {

// What `match3 bot ...` was asked to do.
struct BotOptions {
    // In the order given; every level once.
    std::vector<LevelChoice> levels;
    // --levels as given; empty for every level.
    std::string levelsText;
    int runs = 10;
    // Plays of a map file (--map): 40 unless --runs says otherwise.
    static constexpr int MAP_RUNS = 40;
    bool runsGiven = false;
    long seed = 1;
    // Processes playing at once; 0 means one per processor.
    int jobs = 0;
    std::string reportPath;
    std::string jsonPath;
    double thinkSeconds = 1.0;
    std::optional<int> timeLimit;
    // Writes a tuned time table here (the levels are then played with a long limit).
    std::string tunePath;
    // Also plays every level with seeds from this one (none of them among the first seeds), this
    // many times (0: --runs), and shows both sets side by side.
    std::optional<long> heldOutSeed;
    int heldOutRuns = 0;
    // Also plays the held-out seeds with this thinking time, the way a slower player would.
    std::optional<double> thinkAlso;
    // Prices this map file instead of playing the game's levels.
    std::string mapPath;
    // The win rate the suggested time limit of a map reaches.
    double aim = 0.8;
    bool help = false;
};

struct BotOptionsResult {
    BotOptions options;
    std::string error;
    bool ok() const { return error.empty(); }
};

// Parses the words after "bot". Without --levels every level is played.
BotOptionsResult parseBotOptions(const std::vector<std::string>& args);

// "1-1..1-30,2-5" and the like: single levels and inclusive ranges, world by world. Empty on a
// bad text.
std::vector<LevelChoice> parseLevelList(const std::string& text);

// Every level of the game, 1-1 to 3-30.
std::vector<LevelChoice> allLevels();

std::string botUsageText();

} // namespace host::bot
