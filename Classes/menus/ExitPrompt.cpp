/*
 * Builds the quit question on a DialogPage and opens it over a screen; only the Yes button ends
 * the game.
 */
#include "menus/ExitPrompt.h"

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

} // namespace

void showExitPrompt(eng::Node* screen) {
    // The tag given to openOn is what marks an open prompt, so a second call while it shows does
    // nothing.
    if (!screen || screen->getChildByTag(TAG_EXIT_PROMPT)) {
        return;
    }
    // Runs for No, Back and a tap outside, which all go through dismiss; Yes ends the game without
    // it.
    DialogPage* page = DialogPage::create("gamescene/dialog_bg.png", "QUIT", RIBBON_FROM_TOP, [] {
        eng::log("exit prompt: no");
        MainScene::resumeMusicIfOn();
    });
    page->addText("Quit the game?", QUESTION_HEIGHT, page->panelPoint(0, QUESTION_FROM_TOP));
    // The buttons stand 100 design pixels either side of the panel's middle.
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
