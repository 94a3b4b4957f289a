#include "app/PanelRequests.h"

#include <string>
#include <vector>

#include "app/Texts.h"
#include "bridge/CallbackJson.h"
#include "bridge/SorvantileUtil.h"
#include "engine/base/Log.h"
#include "menus/DialogPage.h"
#include "menus/ExitPrompt.h"
#include "menus/LeaderboardPanel.h"
#include "play/Notice.h"

namespace panelrequests {
namespace {

// The lowest value the game submits: level 1 of world 1.
constexpr int FIRST_LEVEL_VALUE = 31;

void exitPromptRequested(const std::string&) {
    showExitPrompt(sceneShowing());
}

void leaderboardRequested(const std::string& text) {
    rapidjson::Document document;
    const rapidjson::Value* params = callbackParams(document, text);
    const rapidjson::Value* list = params ? eng::json::findArray(*params, "entries") : nullptr;
    if (!list) {
        eng::log("panels: %s without an \"entries\" list; the board shows empty", SHOW_LEADERBOARD);
    }
    std::vector<LeaderboardEntry> entries;
    size_t skipped = 0;
    for (rapidjson::SizeType i = 0; list && i < list->Size(); ++i) {
        const rapidjson::Value& item = (*list)[i];
        LeaderboardEntry entry;
        if (!eng::json::readInt(item, "value", entry.value) || entry.value < FIRST_LEVEL_VALUE) {
            ++skipped;
            continue;
        }
        if (eng::json::readString(item, "date", entry.date) && entry.date.size() > MAX_DATE_BYTES) {
            entry.date.clear();
        }
        entries.push_back(std::move(entry));
    }
    if (skipped > 0) {
        eng::log("panels: %s: %zu entries without a level value left out", SHOW_LEADERBOARD, skipped);
    }
    showLeaderboard(sceneShowing(), std::move(entries));
}

void noticeRequested(const std::string& text) {
    rapidjson::Document document;
    const rapidjson::Value* params = callbackParams(document, text);
    std::string note;
    if (!params || !eng::json::readString(*params, "text", note) || note.empty()) {
        eng::log("panels: %s without a \"text\"; nothing shown", SHOW_NOTICE);
        return;
    }
    if (note.size() > MAX_NOTICE_BYTES) {
        eng::log("panels: %s: a note of %zu bytes is too long; not shown", SHOW_NOTICE, note.size());
        return;
    }
    // A note the game knows (the desktop's own) shows in the player's language.
    play::showNotice(sceneShowing(), tr(note));
}

} // namespace

Handlers::Handlers() {
    AddSelector(GROUP, SHOW_EXIT_PROMPT, exitPromptRequested);
    AddSelector(GROUP, SHOW_LEADERBOARD, leaderboardRequested);
    AddSelector(GROUP, SHOW_NOTICE, noticeRequested);
}

Handlers::~Handlers() {
    RemoveSelector(GROUP);
}

} // namespace panelrequests
