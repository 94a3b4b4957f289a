#pragma once
#include <optional>
#include <string>
#include <vector>

#include "bot/LevelSummary.h"
#include "bot/RunResult.h"

namespace host::bot {

// How the figures were made: enough to make them again.
struct ReportSettings {
    int runs = 0;
    long seed = 0;
    double thinkSeconds = 0;
    std::optional<int> timeLimit;
    // The command line that regenerates the report.
    std::string command;
};

// The figures as one JSON document: the settings, then per level its summary and every run.
// Holds nothing that depends on the machine or the number of processes, so the same settings
// give the same text.
std::string reportJson(const std::vector<LevelSummary>& levels, const std::vector<RunResult>& runs,
                       const ReportSettings& settings);

// One self-contained page: a chart of the win rate and mean stars of every level (inline SVG)
// and a table of all figures. Needs nothing from the network.
std::string reportHtml(const std::vector<LevelSummary>& levels, const ReportSettings& settings);

// A plain-text table for the terminal, one line per level.
std::string summaryText(const std::vector<LevelSummary>& levels);

} // namespace host::bot
