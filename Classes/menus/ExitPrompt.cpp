#include "menus/ExitPrompt.h"

#include "app/Texts.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "menus/DialogPage.h"
#include "menus/MainScene.h"

namespace {

// Where the parts sit on "gamescene/dialog_bg.png", from its top edge.
constexpr float RIBBON_FROM_TOP = 62;
constexpr float QUESTION_FROM_TOP = 160;
constexpr float BUTTONS_FROM_TOP = 255;
constexpr float BUTTONS_APART = 200;
constexpr float QUESTION_HEIGHT = 44;
// The panel's face less its rounded corners.
constexpr float QUESTION_WIDTH = 470;

} // namespace

void showExitPrompt(eng::Node* screen) {
    if (!screen || screen->getChildByTag(TAG_EXIT_PROMPT)) {
        return;
    }
    // TRANSLATORS: the title on the ribbon of the exit prompt, in capitals like every title; about
    // 12 letters fit, longer ones are drawn smaller.
    DialogPage* page = DialogPage::create("gamescene/dialog_bg.png", tr("QUIT"), RIBBON_FROM_TOP, [] {
        eng::log("exit prompt: no");
        MainScene::resumeMusicIfOn();
    });
    // TRANSLATORS: the exit prompt's question, over its Yes and No buttons; one line of about 20
    // letters fits the panel (a longer one is drawn smaller).
    page->addText(tr("Quit the game?"), QUESTION_HEIGHT, page->panelPoint(0, QUESTION_FROM_TOP))
        ->fitWidth(QUESTION_WIDTH * page->fitScale());
    page->addButton("gamescene/btn_yes.png", "gamescene/btn_yes2.png", TAG_EXIT_YES,
                    page->panelPoint(-BUTTONS_APART / 2, BUTTONS_FROM_TOP), [](eng::Ref*) {
                        eng::log("exit prompt: yes; the game ends");
                        eng::Director::getInstance()->end();
                    });
    eng::MenuItem* no = page->addButton("gamescene/btn_no.png", "gamescene/btn_no2.png", TAG_EXIT_NO,
                                        page->panelPoint(BUTTONS_APART / 2, BUTTONS_FROM_TOP),
                                        [page](eng::Ref*) { page->dismiss(); });
    // A Quit reached by keys is never one press away.
    page->preferButton(no);
    page->openOn(screen, TAG_EXIT_PROMPT);
}
