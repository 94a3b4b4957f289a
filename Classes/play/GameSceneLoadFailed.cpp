// The page shown instead of a level whose map or time cannot be read: the only way on is back
// to level selection (a map file can also be tried again), and nothing of the level is saved.
#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Sprite.h"
#include "menus/KeyFocus.h"
#include "menus/MenuParts.h"
#include "play/GameScene.h"
#include "play/PlayNodes.h"

namespace {

constexpr int Z_BACKGROUND = 0;
constexpr int Z_PAGE = 200;
constexpr int Z_MASK = 51;
constexpr int Z_PANEL = 52;
constexpr int Z_TITLE = 53;
constexpr int Z_BUTTONS = 68;

} // namespace

void GameScene::showLoadFailedPage() {
    const float s = scale;

    addChild(play::centredSprite("bg2.jpg"), Z_BACKGROUND);

    eng::Layer* page = eng::Layer::create();
    addChild(page, Z_PAGE, TAG_LOAD_FAILED_PAGE);

    page->addChild(play::screenMask(), Z_MASK);

    eng::Sprite* panel = play::centredSprite("gamescene/failed_bg.png", s);
    page->addChild(panel, Z_PANEL);

    // The message stands a little above the middle of the panel's free face, over the button.
    eng::Sprite* title = play::imageSprite("gamescene/cannot_load.png");
    title->setScale(s);
    title->setPosition(panel->getPositionX(), panel->getPositionY() + 50 * s);
    page->addChild(title, Z_TITLE);

    eng::MenuItem* menuButton = play::imageButton("gamescene/btn_menu.png", "gamescene/btn_menu2.png",
                                                  [this](eng::Ref* sender) { menuCallback(sender); });
    menuButton->setTag(TAG_RESULT_MENU);
    menuButton->setScale(s);
    menuButton->setPosition(panel->getPositionX(),
                            float(int(panel->getPositionY() - panel->getContentSize().height / 4 - 20 * s)));
    eng::Menu* buttons = eng::Menu::createWithItems({menuButton});
    if (fromMapFile) {
        // A designer mends the file and tries again.
        eng::MenuItem* retryButton = play::imageButton("gamescene/btn_retry.png", "gamescene/btn_retry2.png",
                                                       [this](eng::Ref* sender) { menuCallback(sender); });
        retryButton->setTag(TAG_RESULT_RETRY);
        retryButton->setScale(s);
        retryButton->setPosition(menuButton->getPositionX() + 80 * s, menuButton->getPositionY());
        menuButton->setPositionX(menuButton->getPositionX() - 80 * s);
        buttons->addChild(retryButton);
    }
    buttons->setPosition(0, 0);
    page->addChild(buttons, Z_BUTTONS);
    // A map file's designer mends the file and tries again; a player goes back.
    KeyFocus* focus = addKeyFocus(page, Z_BUTTONS);
    focus->addButtons(buttons);
    focus->setPreferred(buttons->getChildren().back());
}
