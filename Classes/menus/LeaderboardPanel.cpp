#include "menus/LeaderboardPanel.h"

#include <algorithm>

#include "app/Language.h"
#include "app/SavedKeys.h"
#include "app/Texts.h"
#include "engine/base/Log.h"
#include "menus/DialogPage.h"
#include "menus/OnlinePanels.h"

namespace {

// Where the parts sit on "gamescene/board_bg.png" (600 x 780), from its top edge; the rows lie
// in the well from 130 to 650.
constexpr float RIBBON_FROM_TOP = 66;
constexpr float FIRST_ROW_FROM_TOP = 168;
constexpr float ROW_STEP = 49;
constexpr float CLOSE_FROM_TOP = 700;
constexpr float ROW_HEIGHT = 36;
constexpr float RANK_RIGHT = -194;
constexpr float LEVEL_LEFT = -180;
constexpr float DATE_RIGHT = 240;
constexpr float EMPTY_FROM_TOP = 360;
// The well's width less its rounded ends, and the least room between a level and its date.
constexpr float WELL_WIDTH = 480;
constexpr float DATE_GAP = 16;

} // namespace

std::string levelReachedText(int value) {
    const int world = (value - 1) / savedkeys::LEVELS_PER_WORLD;
    const int level = value - world * savedkeys::LEVELS_PER_WORLD;
    // TRANSLATORS: a row of the leaderboard: the furthest level reached, as world and level
    // numbers (both %d, in this order); about 16 letters fit beside the date.
    return eng::format(tr("World %d \u00b7 Level %d"), world, level);
}

void showLeaderboard(eng::Node* screen, std::vector<LeaderboardEntry> entries) {
    if (!screen) {
        return;
    }
    removePanel(screen, TAG_LEADERBOARD);
    std::stable_sort(entries.begin(), entries.end(),
                     [](const LeaderboardEntry& a, const LeaderboardEntry& b) { return a.value > b.value; });
    if (entries.size() > LEADERBOARD_ROWS) {
        entries.resize(LEADERBOARD_ROWS);
    }
    // TRANSLATORS: the title on the leaderboard's ribbon, in capitals; about 12 letters fit,
    // longer ones are drawn smaller.
    const char* title = tr("LEADERBOARD");
    DialogPage* page = DialogPage::create("gamescene/board_bg.png", title, RIBBON_FROM_TOP, nullptr);
    if (entries.empty()) {
        // TRANSLATORS: the empty leaderboard's first line; about 24 letters fit.
        page->addText(tr("No results yet."), ROW_HEIGHT, page->panelPoint(0, EMPTY_FROM_TOP))
            ->fitWidth(WELL_WIDTH * page->fitScale());
        // TRANSLATORS: the empty leaderboard's second line, under "No results yet."; about 34
        // letters fit.
        page->addText(tr("Win a level to get on the board."), ROW_HEIGHT * 0.8f,
                      page->panelPoint(0, EMPTY_FROM_TOP + ROW_STEP))
            ->fitWidth(WELL_WIDTH * page->fitScale());
    }
    const eng::Vec2 right(1, 0.5f);
    const eng::Vec2 left(0, 0.5f);
    for (size_t i = 0; i < entries.size(); ++i) {
        const float fromTop = FIRST_ROW_FROM_TOP + ROW_STEP * float(i);
        // TRANSLATORS: a leaderboard row's place on the board (%zu: 1 to 10), right-aligned in a
        // column of about 3 letters.
        page->addText(eng::format(tr("%zu."), i + 1), ROW_HEIGHT, page->panelPoint(RANK_RIGHT, fromTop),
                      right);
        eng::Label* level = page->addText(levelReachedText(entries[i].value), ROW_HEIGHT,
                                          page->panelPoint(LEVEL_LEFT, fromTop), left);
        eng::Label* date = page->addText(language::dateText(entries[i].date), ROW_HEIGHT * 0.8f,
                                         page->panelPoint(DATE_RIGHT, fromTop), right);
        // The level keeps clear of the date, however long its words are.
        const float dateWidth = date->getContentSize().width * date->getScale();
        level->fitWidth((DATE_RIGHT - LEVEL_LEFT - DATE_GAP) * page->fitScale() - dateWidth);
    }
    page->addButton("gamescene/btn_close.png", "gamescene/btn_close2.png", TAG_LEADERBOARD_CLOSE,
                    page->panelPoint(0, CLOSE_FROM_TOP), [page](eng::Ref*) { page->dismiss(); });
    page->openOn(screen, TAG_LEADERBOARD);
}

void showServiceBoards(eng::Node* screen, std::vector<ServiceBoard> boards, size_t shown) {
    if (!screen || boards.empty()) {
        return;
    }
    removePanel(screen, TAG_LEADERBOARD);
    if (boards.size() > LEADERBOARD_TABS) {
        boards.resize(LEADERBOARD_TABS);
    }
    shown = std::min(shown, boards.size() - 1);
    DialogPage* page =
        DialogPage::create("gamescene/board_bg.png", tr("LEADERBOARD"), RIBBON_FROM_TOP, nullptr);
    const float tabWidth = 500.0f / float(boards.size());
    for (size_t i = 0; i < boards.size(); ++i) {
        const float dx = -250 + tabWidth * (float(i) + 0.5f);
        eng::MenuItem* tab = addWordButton(page, tr(boards[i].title), TAG_LEADERBOARD_TAB + int(i), dx, 160,
                                           tabWidth - 8, [screen, boards, i] { showServiceBoards(screen, boards, i); });
        if (i != shown) {
            tab->setOpacity(150);
        } else {
            page->preferButton(tab);
        }
    }
    const ServiceBoard& board = boards[shown];
    const float firstRow = FIRST_ROW_FROM_TOP + 52;
    if (board.rows.empty()) {
        page->addText(tr("No results yet."), ROW_HEIGHT, page->panelPoint(0, EMPTY_FROM_TOP))
            ->fitWidth(WELL_WIDTH * page->fitScale());
    }
    const eng::Vec2 right(1, 0.5f);
    const eng::Vec2 left(0, 0.5f);
    for (size_t i = 0; i < board.rows.size() && i < LEADERBOARD_ROWS - 1; ++i) {
        const ServiceBoard::Row& row = board.rows[i];
        const float fromTop = firstRow + 45 * float(i);
        page->addText(language::numberText(row.rank) + ".", ROW_HEIGHT * 0.85f,
                      page->panelPoint(RANK_RIGHT, fromTop), right);
        // TRANSLATORS: the player's own row on a board of the game service: their name (%s).
        std::string name = row.me ? eng::format(tr("%s (you)"), row.name.c_str()) : row.name;
        eng::Label* value = page->addText(board.furthest ? levelReachedText(int(row.value)) : language::numberText(row.value),
                                          ROW_HEIGHT * 0.7f, page->panelPoint(DATE_RIGHT, fromTop), right);
        const float valueWidth = value->getContentSize().width * value->getScale();
        page->addText(name, ROW_HEIGHT * 0.85f, page->panelPoint(LEVEL_LEFT, fromTop), left)
            ->fitWidth((DATE_RIGHT - LEVEL_LEFT - DATE_GAP) * page->fitScale() - valueWidth);
    }
    page->addButton("gamescene/btn_close.png", "gamescene/btn_close2.png", TAG_LEADERBOARD_CLOSE,
                    page->panelPoint(0, CLOSE_FROM_TOP), [page](eng::Ref*) { page->dismiss(); });
    page->openOn(screen, TAG_LEADERBOARD);
}
