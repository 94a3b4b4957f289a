/*
 * Turns the app layer's requests into the game's own panels. Handlers registers one function per
 * request under a shared group and removes them together when it ends. A handler that needs params
 * parses the message, copies what it wants into plain structures through the small readers below,
 * and hands them to the panel with the scene showing at that moment. Values that are missing or of
 * the wrong type mostly become defaults, so one bad field does not cost the player the panel.
 */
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
#include "menus/OnlinePanels.h"
#include "play/Notice.h"

namespace panelrequests {
namespace {

// The lowest value the game submits: level 1 of world 1.
constexpr int FIRST_LEVEL_VALUE = 31;

// The message's text is ignored, as the prompt needs nothing from it.
void exitPromptRequested(const std::string&) {
    showExitPrompt(sceneShowing());
}

// A text of a panel request that is longer is cut: names, titles and codes are short.
constexpr size_t MAX_FIELD_BYTES = 120;
// Boards, rows, friends and messages beyond the first 100 are left out, and the panel still shows.
constexpr rapidjson::SizeType MAX_LIST = 100;

// An overlong text is cut to its first 120 bytes, where noticeRequested refuses an overlong note
// altogether.
std::string field(const rapidjson::Value& object, const char* name) {
    std::string text;
    eng::json::readString(object, name, text);
    return text.size() > MAX_FIELD_BYTES ? text.substr(0, MAX_FIELD_BYTES) : text;
}

// 0 stands for a missing member and for one that is not a whole number: the text "34" and the
// fraction 34.5 both give 0.
int64_t number(const rapidjson::Value& object, const char* name) {
    const rapidjson::Value* v = eng::json::findMember(object, name);
    return v && v->IsInt64() ? v->GetInt64() : 0;
}

bool flag(const rapidjson::Value& object, const char* name) {
    const rapidjson::Value* v = eng::json::findMember(object, name);
    // The type is tested before GetBool, which rapidjson allows on booleans only. 1 or "true"
    // therefore count as false.
    return v && v->IsBool() && v->GetBool();
}

// Row must be built from rank, name, value and me in that order. A board without a "rows" list
// gives no rows, as the loop's condition stops at a null list.
template <class Row> std::vector<Row> boardRows(const rapidjson::Value& board) {
    std::vector<Row> rows;
    const rapidjson::Value* list = eng::json::findArray(board, "rows");
    for (rapidjson::SizeType i = 0; list && i < list->Size() && i < MAX_LIST; ++i) {
        const rapidjson::Value& r = (*list)[i];
        rows.push_back(Row{number(r, "rank"), field(r, "name"), number(r, "value"), flag(r, "me")});
    }
    return rows;
}

// The game service's boards: {"boards":[{"title","kind","rows":[...]}]}.
void serviceBoardsRequested(const rapidjson::Value& list) {
    std::vector<ServiceBoard> boards;
    for (rapidjson::SizeType i = 0; i < list.Size() && i < MAX_LIST; ++i) {
        const rapidjson::Value& b = list[i];
        // Any kind but "score" sets the second value, so a missing or unknown kind is treated like
        // "furthest".
        boards.push_back(ServiceBoard{field(b, "title"), field(b, "kind") != "score", boardRows<ServiceBoard::Row>(b)});
    }
    showServiceBoards(sceneShowing(), std::move(boards));
}

void friendsRequested(const std::string& text) {
    // callbackParams parses into this document, which has to outlive every read through params;
    // that is why the handler declares it and not the helper.
    rapidjson::Document document;
    const rapidjson::Value* params = callbackParams(document, text);
    if (!params) {
        eng::log("panels: %s without its params; nothing shown", SHOW_FRIENDS);
        return;
    }
    FriendsInfo info;
    info.code = field(*params, "code");
    info.name = field(*params, "name");
    info.note = field(*params, "note");
    // Both lists are optional: without "friends" or "messages" the panel still opens, with that
    // list empty.
    if (const rapidjson::Value* list = eng::json::findArray(*params, "friends")) {
        for (rapidjson::SizeType i = 0; i < list->Size() && i < MAX_LIST; ++i) {
            info.friends.push_back({field((*list)[i], "id"), field((*list)[i], "name")});
        }
    }
    if (const rapidjson::Value* list = eng::json::findArray(*params, "messages")) {
        for (rapidjson::SizeType i = 0; i < list->Size() && i < MAX_LIST; ++i) {
            const rapidjson::Value& m = (*list)[i];
            info.messages.push_back({field(m, "rid"), field(m, "uid"), field(m, "uname"), field(m, "action")});
        }
    }
    showFriendsPanel(sceneShowing(), std::move(info));
}

void dailyRequested(const std::string& text) {
    rapidjson::Document document;
    const rapidjson::Value* params = callbackParams(document, text);
    if (!params) {
        eng::log("panels: %s without its params; nothing shown", SHOW_DAILY);
        return;
    }
    DailyInfo info;
    info.day = number(*params, "day");
    info.date = field(*params, "date");
    // A missing number arrives here as 0; day above behaves the same way.
    info.seconds = int(number(*params, "seconds"));
    // Read directly and not through field, whose cut at 120 bytes would shorten a long path.
    eng::json::readString(*params, "path", info.path);
    // Without a "board" the daily panel opens with no rows.
    if (const rapidjson::Value* board = eng::json::findObject(*params, "board")) {
        info.rows = boardRows<ServiceBoard::Row>(*board);
    }
    showDailyPanel(sceneShowing(), std::move(info));
}

// Takes two forms of request. A "boards" list comes from the game service and wins even if
// "entries" is there too; otherwise the entries are shown as a single board. Unlike friends and
// daily, a request with neither still opens the panel, empty, after a line in the log.
void leaderboardRequested(const std::string& text) {
    rapidjson::Document document;
    const rapidjson::Value* params = callbackParams(document, text);
    if (const rapidjson::Value* boards = params ? eng::json::findArray(*params, "boards") : nullptr) {
        serviceBoardsRequested(*boards);
        return;
    }
    const rapidjson::Value* list = params ? eng::json::findArray(*params, "entries") : nullptr;
    if (!list) {
        eng::log("panels: %s without an \"entries\" list; the board shows empty", SHOW_LEADERBOARD);
    }
    std::vector<LeaderboardEntry> entries;
    size_t skipped = 0;
    for (rapidjson::SizeType i = 0; list && i < list->Size(); ++i) {
        const rapidjson::Value& item = (*list)[i];
        LeaderboardEntry entry;
        // An entry needs a whole number of at least 31: one with value 30, or with none, is
        // counted and left out, and the others keep their order.
        if (!eng::json::readInt(item, "value", entry.value) || entry.value < FIRST_LEVEL_VALUE) {
            ++skipped;
            continue;
        }
        // Only the date is dropped when it is too long; the entry stays on the board. "2026-12-24"
        // takes 10 of the 20 bytes allowed.
        if (eng::json::readString(item, "date", entry.date) && entry.date.size() > MAX_DATE_BYTES) {
            entry.date.clear();
        }
        entries.push_back(std::move(entry));
    }
    // One line sums up all the entries left out, so a bad list does not flood the log.
    if (skipped > 0) {
        eng::log("panels: %s: %zu entries without a level value left out", SHOW_LEADERBOARD, skipped);
    }
    showLeaderboard(sceneShowing(), std::move(entries));
}

void noticeRequested(const std::string& text) {
    rapidjson::Document document;
    const rapidjson::Value* params = callbackParams(document, text);
    std::string note;
    // The tests run left to right: params is dereferenced only once known to be there, and an
    // empty text counts as none.
    if (!params || !eng::json::readString(*params, "text", note) || note.empty()) {
        eng::log("panels: %s without a \"text\"; nothing shown", SHOW_NOTICE);
        return;
    }
    // The limit is measured on the note as sent, before tr, so its translation may be longer than
    // 200 bytes.
    if (note.size() > MAX_NOTICE_BYTES) {
        eng::log("panels: %s: a note of %zu bytes is too long; not shown", SHOW_NOTICE, note.size());
        return;
    }
    // A note the game knows (the desktop's own) shows in the player's language.
    play::showNotice(sceneShowing(), tr(note));
}

} // namespace

Handlers::Handlers() {
    // Each shows one panel, which a newer request of its kind replaces: of several waiting at
    // once (a burst from the app layer) only the newest is shown.
    constexpr auto newest = eng::Bridge::Delivery::NewestWaiting;
    // All five share GROUP, which lets the destructor remove them in one call. A new request needs
    // its line here and its name in the header.
    AddSelector(GROUP, SHOW_EXIT_PROMPT, exitPromptRequested, newest);
    AddSelector(GROUP, SHOW_LEADERBOARD, leaderboardRequested, newest);
    AddSelector(GROUP, SHOW_NOTICE, noticeRequested, newest);
    AddSelector(GROUP, SHOW_FRIENDS, friendsRequested, newest);
    AddSelector(GROUP, SHOW_DAILY, dailyRequested, newest);
}

// Removal goes by group alone and cannot tell two Handlers objects apart: if a second one existed,
// the end of either would silence both.
Handlers::~Handlers() {
    RemoveSelector(GROUP);
}

} // namespace panelrequests
