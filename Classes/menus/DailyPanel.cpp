// The day's level: its date, its time, the day's best so far, and Play.
#include "app/Language.h"
#include "app/Texts.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "menus/DialogPage.h"
#include "menus/MenuParts.h"
#include "menus/OnlinePanels.h"
#include "play/GameScene.h"
#include "play/MapFileLevel.h"

namespace {

constexpr float RIBBON_FROM_TOP = 66;
// The longest time a day's level may ask for.
constexpr int MOST_SECONDS = 3600;

} // namespace

void showDailyPanel(eng::Node* screen, DailyInfo info) {
    if (!screen) {
        return;
    }
    removePanel(screen, TAG_DAILY_PANEL);
    // TRANSLATORS: the title on the daily level's ribbon, in capitals; about 12 letters fit,
    // longer ones are drawn smaller.
    const char* title = tr("DAILY LEVEL");
    DialogPage* page = DialogPage::create("gamescene/board_bg.png", title, RIBBON_FROM_TOP, nullptr);
    page->addText(language::dateText(info.date), 34, page->panelPoint(0, 165));
    // TRANSLATORS: under the daily level's day: its seconds (%d) and that every player has the
    // same level today; one line of about 40 letters, drawn smaller when longer.
    page->addText(eng::format(tr("%d seconds: the same level for everybody today"), info.seconds), 24,
                  page->panelPoint(0, 205))
        ->fitWidth(520 * page->fitScale());
    const eng::Vec2 left(0, 0.5f), right(1, 0.5f);
    if (info.rows.empty()) {
        // TRANSLATORS: the daily level's empty board; about 26 letters.
        page->addText(tr("Nobody has won it yet."), 28, page->panelPoint(0, 330));
    }
    for (size_t i = 0; i < info.rows.size() && i < DAILY_ROWS; ++i) {
        const ServiceBoard::Row& row = info.rows[i];
        const float fromTop = 270 + 50 * float(i);
        page->addText(language::numberText(row.rank) + ".", 30, page->panelPoint(-190, fromTop), right);
        std::string name = row.me ? eng::format(tr("%s (you)"), row.name.c_str()) : row.name;
        page->addText(name, 30, page->panelPoint(-175, fromTop), left)->fitWidth(260 * page->fitScale());
        page->addText(language::numberText(row.value), 30, page->panelPoint(235, fromTop), right);
    }
    const bool playable = !info.path.empty() && info.seconds > 0 && info.seconds <= MOST_SECONDS;
    if (playable) {
        const MapFileLevel level{info.path, info.seconds};
        // TRANSLATORS: the daily level's button that starts it, in capitals (about 10 letters).
        eng::MenuItem* play = addWordButton(page, tr("PLAY"), TAG_DAILY_PLAY, 0, 610, 220, [level] {
            eng::log("panels: the daily level, %s", level.path.c_str());
            playMapFile(level);
            fadeTo<GameScene>();
        });
        page->preferButton(play);
    }
    page->addButton("gamescene/btn_close.png", "gamescene/btn_close2.png", TAG_DAILY_CLOSE,
                    page->panelPoint(0, 712), [page](eng::Ref*) { page->dismiss(); });
    page->openOn(screen, TAG_DAILY_PANEL);
}
