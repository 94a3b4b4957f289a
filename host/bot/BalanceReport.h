#pragma once
#include <optional>
#include <string>
#include <vector>

#include "bot/LevelSummary.h"
#include "bot/RunResult.h"

namespace host::bot {

// One set of plays of the levels: its seeds, its thinking time and how it went.
struct PlaySet {
    // What the set is, for the reader ("tuning seeds", "held-out seeds").
    std::string label;
    int runs = 0;
    long seed = 0;
    double thinkSeconds = 0;
    std::vector<LevelSummary> levels;
    std::vector<RunResult> results;
};

// How the figures were made: enough to make them again.
struct ReportSettings {
    std::optional<int> timeLimit;
    // The command line that regenerates the report.
    std::string command;
};

// The figures as one JSON document: the first set's settings, then per level its summary and
// every run; the other sets, if any, the same way under "otherSets". Holds nothing that depends
// on the machine or the number of processes, so the same settings give the same text.
std::string reportJson(const std::vector<PlaySet>& sets, const ReportSettings& settings);

// One self-contained page: a chart of the win rate and mean stars of every level (inline SVG)
// and a table of all figures, every set side by side. With a second set (seeds the first never
// saw) it tells how the time table holds on plays it was not tuned on, and with a third (the
// second's seeds, the bot moving more slowly) how the bot's win rates relate to a person's.
// Needs nothing from the network.
std::string reportHtml(const std::vector<PlaySet>& sets, const ReportSettings& settings);

// A plain-text table for the terminal, one line per level.
std::string summaryText(const std::vector<LevelSummary>& levels);
// The same for several sets side by side: each set's win rate and mean stars.
std::string sideBySideText(const std::vector<PlaySet>& sets);

} // namespace host::bot
