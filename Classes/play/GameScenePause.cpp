// The pause page, the buttons shared with the result page, and the Back key. While the pause page
// is open the board stands still, so the level can neither change nor end under it.
#include "app/SavedKeys.h"
#include "engine/platform/Audio.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Sprite.h"
#include "menus/KeyFocus.h"
#include "menus/MainScene.h"
#include "menus/MenuParts.h"
#include "menus/SettingsPage.h"
#include "menus/SmallScene.h"
#include "play/GameScene.h"
#include "play/MapFileLevel.h"
#include "play/PlayNodes.h"

namespace {

constexpr int Z_PAUSE_PAGE = 200;
constexpr int Z_PAUSE_COVER = -1;
constexpr int Z_PAUSE_BUTTONS = 30;

} // namespace

void GameScene::stopCallback(eng::Ref*) {
    openPausePage(true);
}

void GameScene::pauseWhileAway() {
    // The goal tip holds the clock already; a level that cannot be played has nothing to hold.
    if (goalTipShowing || levelMissing) {
        return;
    }
    openPausePage(false);
}

void GameScene::openPausePage(bool askForInterstitial) {
    // A finished level has its result page, not a pause.
    if (paused || levelOver) {
        return;
    }
    paused = true;
    holdBoard(true);
    if (askForInterstitial) {
        addAdEvent(SHOW_ADMOB_I, "");
    }
    eng::AudioEngine::getInstance()->stopAllEffects();

    const float s = scale;

    eng::Layer* page = eng::Layer::create();
    addChild(page, Z_PAUSE_PAGE, TAG_PAUSE_PAGE);

    // An opaque cover over the board (and the tiles that reach above it), under the dim.
    eng::Sprite* cover = play::imageSprite("gamescene/pause_cover.png");
    cover->setScale(s);
    cover->setPosition(play::boardCentre(s));
    page->addChild(cover, Z_PAUSE_COVER, TAG_PAUSE_COVER);
    page->addChild(play::screenMask());

    eng::Sprite* panel = play::centredSprite("gamescene/complete_bg.png", s);
    page->addChild(panel);
    const eng::Vec2 P = panel->getPosition();
    const float panelHeight = panel->getContentSize().height;

    eng::Sprite* title = play::imageSprite("gamescene/pause.png");
    title->setScale(s);
    title->setPosition(P.x, P.y + panelHeight * s / 4);
    page->addChild(title);

    const float buttonY = float(int(P.y - panelHeight / 4 - 20 * s));
    auto onPress = [this](eng::Ref* sender) { menuCallback(sender); };
    eng::MenuItem* menuButton =
        play::imageButton("gamescene/btn_menu.png", "gamescene/btn_menu2.png", onPress);
    eng::MenuItem* continueButton =
        play::imageButton("gamescene/page_e4.png", "gamescene/page_e41.png", onPress);
    eng::MenuItem* retryButton =
        play::imageButton("gamescene/btn_retry.png", "gamescene/btn_retry2.png", onPress);
    menuButton->setTag(TAG_PAUSE_MENU);
    continueButton->setTag(TAG_PAUSE_CONTINUE);
    retryButton->setTag(TAG_PAUSE_RETRY);
    menuButton->setScale(s);
    continueButton->setScale(s);
    retryButton->setScale(s);
    menuButton->setPosition(P.x - 160 * s, buttonY);
    continueButton->setPosition(P.x, buttonY);
    retryButton->setPosition(P.x + 160 * s, buttonY);

    eng::Menu* buttons = eng::Menu::createWithItems({menuButton, continueButton, retryButton});
    buttons->setPosition(0, 0);
    page->addChild(buttons, Z_PAUSE_BUTTONS);

    // Between the title and the buttons: the settings page, opened over the pause page.
    eng::MenuItem* settingsButton = play::imageButton("gamescene/btn_settings.png", "gamescene/btn_settings2.png",
                                                      [this](eng::Ref*) { SettingsPage::open(this); });
    settingsButton->setTag(TAG_PAUSE_SETTINGS);
    settingsButton->setScale(s);
    settingsButton->setPosition(P.x, float(int(P.y - 10 * s)));
    eng::Menu* settingsMenu = eng::Menu::createWithItems({settingsButton});
    settingsMenu->setPosition(0, 0);
    page->addChild(settingsMenu, Z_PAUSE_BUTTONS, TAG_PAUSE_SETTINGS_MENU);

    KeyFocus* focus = addKeyFocus(page, Z_PAUSE_BUTTONS + 1);
    focus->addButtons(buttons);
    focus->addButton(settingsButton);
    focus->setPreferred(continueButton);
    showCursor();
}

void GameScene::closePausePage() {
    removeChildByTag(TAG_PAUSE_PAGE, true);
    paused = false;
    holdBoard(false);
    showCursor();
}

void GameScene::menuCallback(eng::Ref* sender) {
    if (auto* node = dynamic_cast<eng::Node*>(sender)) {
        pressPageButton(node->getTag());
    }
}

void GameScene::pressPageButton(int tag) {
    switch (tag) {
    case TAG_PAUSE_MENU:
    case TAG_RESULT_MENU:
        paused = false;
        leaveLevel();
        break;
    case TAG_PAUSE_CONTINUE:
        closePausePage();
        break;
    case TAG_PAUSE_RETRY:
    case TAG_RESULT_RETRY:
        paused = false;
        fadeTo<GameScene>();
        break;
    case TAG_RESULT_NEXT:
        savedkeys::setChosenLevel(level + 1);
        fadeTo<GameScene>();
        break;
    default:
        return;
    }
    eng::AudioEngine::getInstance()->resumeBackgroundMusic();
}

void GameScene::leaveLevel() {
    if (fromMapFile) {
        // Out of the map file and back to the game's own levels.
        stopPlayingMapFile();
        fadeTo<MainScene>();
    } else {
        fadeTo<SmallScene>();
    }
}

void GameScene::onKeyReleased(int keyCode, eng::Event*) {
    const MenuKey key = menuKeyOf(keyCode);
    if (levelMissing) {
        // A level that cannot be played has nothing to pause: Back leads out.
        if (key == MenuKey::Back) {
            paused = false;
            leaveLevel();
        }
        return;
    }
    if (levelOver) {
        // Over a finished level Back closes the rate prompt, else leaves as the page's Menu
        // button does. In the moment of "Time's up!" it waits for the page.
        if (key != MenuKey::Back) {
            return;
        }
        if (getChildByTag(TAG_RATE_PROMPT)) {
            removeChildByTag(TAG_RATE_PROMPT, true);
        } else if (resultShown) {
            pressPageButton(TAG_RESULT_MENU);
        }
        return;
    }
    // Back (Space among its keys), P and Start pause and resume; Back first puts down a tile that
    // is held.
    const bool pauseKey = key == MenuKey::Back || key == MenuKey::Pause;
    if (getChildByTag(TAG_PAUSE_PAGE)) {
        if (pauseKey) {
            closePausePage();
        }
        return;
    }
    if (key == MenuKey::Back && tileHeld() && boardTakesInput()) {
        clearSelection();
        showCursor();
        return;
    }
    if (boardKey(keyCode)) {
        return;
    }
    if (pauseKey) {
        stopCallback(nullptr);
    }
}
