#pragma once
#include <optional>
#include <string>

namespace host::bot {

// How one play of a level ended.
enum class Outcome {
    Won,
    Lost,
    // Neither won nor lost within the frame cap (or the run had to be stopped from outside).
    Hang,
    // The level could not be played at all (it does not load, the run crashed).
    Failed,
};

const char* outcomeName(Outcome outcome);
std::optional<Outcome> outcomeNamed(const std::string& name);

// One play of one level by the bot.
struct RunResult {
    int world = 0;
    int level = 0;
    // Index of the run within the level (0 to runs - 1) and the tile seed it used.
    int run = 0;
    long seed = 0;
    Outcome outcome = Outcome::Failed;
    int timeLimit = 0;
    int timeLeft = 0;
    int stars = 0;
    int score = 0;
    // Committed swaps.
    int moves = 0;
    // Times the board had no move left and was replaced.
    int replacements = 0;
    // Frames from the dismissal of the goal tip to the end.
    long frames = 0;
    // Why a run failed or hung.
    std::string note;

    // Seconds of the clock the level took (meaningful for wins).
    int secondsUsed() const { return timeLimit - timeLeft; }
};

// One line of JSON without a line break, and back. parseRunLine returns nothing for a line that
// is not such an object.
std::string runLine(const RunResult& result);
std::optional<RunResult> parseRunLine(const std::string& line);

} // namespace host::bot
