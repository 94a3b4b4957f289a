#pragma once
// What an app layer without dialogs of its own (the desktop's, a browser page's) asks the game to
// show in its own panels instead. The requests are incoming bridge messages addressed to one
// fixed group, since the actions they answer ("showExit", "GoogleJia", "Rating", ...) go out
// without the sender's group:
//   {"to_group":"GamePanels","calling_method_name":"showExitPrompt","calling_method_params":{}}
//   ... "showLeaderboard", params {"entries":[{"value":34,"date":"2026-12-24"}, ...]}
//   ... "showNotice", params {"text":"Rating opens the store on a phone"}
// and for an app layer that plays with the game service:
//   ... "showLeaderboard", params {"boards":[{"title":"Everyone","kind":"furthest"|"score",
//                                             "rows":[{"rank":1,"name":"Ann","value":34,"me":false}]}]}
//   ... "showFriends", params {"code":"123456789","name":"Ann","note":"","friends":[{"id","name"}],
//                              "messages":[{"rid","uid","uname","action"}]}
//   ... "showDaily", params {"day":20456,"date":"2026-01-03","seconds":95,"path":MAP,"board":{...}}
// Each shows its panel over the screen then showing; a malformed request is logged and dropped.
// Of several requests of one kind waiting for delivery at once, only the newest is shown.
#include <cstddef>

namespace panelrequests {

constexpr const char* GROUP = "GamePanels";
constexpr const char* SHOW_EXIT_PROMPT = "showExitPrompt";
constexpr const char* SHOW_LEADERBOARD = "showLeaderboard";
constexpr const char* SHOW_NOTICE = "showNotice";
constexpr const char* SHOW_FRIENDS = "showFriends";
constexpr const char* SHOW_DAILY = "showDaily";
// Longer notes are refused; a note is a line or two.
constexpr size_t MAX_NOTICE_BYTES = 200;
// A longer date is shown as no date.
constexpr size_t MAX_DATE_BYTES = 20;

// Registers the handlers for its lifetime (one at a time; the application holds it).
class Handlers {
public:
    Handlers();
    ~Handlers();
    Handlers(const Handlers&) = delete;
    Handlers& operator=(const Handlers&) = delete;
};

} // namespace panelrequests
