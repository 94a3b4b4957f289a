#pragma once
#include <string>
#include <vector>

#include "applayer/LocalLeaderboard.h"

// The requests that have the game show its own panels, in the envelope the game routes by (see
// Classes/app/PanelRequests.h for the group and the handler names).
namespace panelmessages {

// showExitPrompt with empty params.
std::string exitPrompt();
// showLeaderboard with {"entries":[{"value":V,"date":D}, ...]} in the board's order.
std::string leaderboard(const std::vector<LocalLeaderboard::Entry>& board);
// showNotice with {"text":text}.
std::string notice(const std::string& text);

} // namespace panelmessages
