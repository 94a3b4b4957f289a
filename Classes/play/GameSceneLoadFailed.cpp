// The page shown instead of a level whose map or time cannot be read, or a map file that breaks
// a level's rules: it says why, and the only way on is back to level selection (a map file can
// also be tried again); nothing of the level is saved.
#include "app/Texts.h"
#include "engine/base/Log.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Sprite.h"
#include "menus/KeyFocus.h"
#include "menus/MenuParts.h"
#include "play/GameScene.h"
#include "play/GameText.h"
#include "play/LevelCheck.h"
#include "play/PlayNodes.h"

namespace {

constexpr int Z_BACKGROUND = 0;
constexpr int Z_PAGE = 200;
constexpr int Z_MASK = 51;
constexpr int Z_PANEL = 52;
constexpr int Z_TITLE = 53;
constexpr int Z_REASON = 54;
constexpr int Z_BUTTONS = 68;

// The title stands high on the panel's face, the reason between it and the buttons.
constexpr float TITLE_ABOVE_CENTRE = 140;
constexpr float TITLE_SCALE = 0.85f;
constexpr float REASON_TOP_ABOVE_CENTRE = 50;
constexpr float REASON_LINE_HEIGHT = 30;
constexpr float REASON_WIDTH = 480;
constexpr int REASON_LINES = 4;
constexpr float MORE_LINE_HEIGHT = 26;
constexpr float MORE_GAP = 10;

// The page's title says it already.
std::string withoutCannotBeLoaded(const std::string& problem) {
    const std::string said = "cannot be loaded: ";
    return problem.rfind(said, 0) == 0 ? problem.substr(said.size()) : problem;
}

std::string moreProblems(size_t count) {
    // TRANSLATORS: under the reason on the page of a level that cannot be loaded, one short line.
    const char* one = tr("and 1 more problem");
    // TRANSLATORS: the same for more problems than one (%zu: how many), one short line.
    const char* more = tr("and %zu more problems");
    return count == 1 ? std::string(one) : eng::format(more, count);
}

} // namespace

bool GameScene::mapFilePasses() {
    const LevelCheck check = checkLevelMap(mapPath);
    for (const LevelProblem& problem : check.problems) {
        loadProblems.push_back(problem.describe());
        eng::log("GameScene: map %s: %s", mapPath.c_str(), loadProblems.back().c_str());
    }
    if (!check.ok()) {
        eng::log("GameScene: the map file %s is not played: %zu problem%s", mapPath.c_str(),
                 check.problems.size(), check.problems.size() == 1 ? "" : "s");
    }
    return check.ok();
}

void GameScene::explainMapFailure() {
    for (const LevelProblem& problem : checkLevelMap(mapPath).problems) {
        loadProblems.push_back(problem.describe());
    }
}

void GameScene::showLoadFailedPage() {
    const float s = scale;

    addChild(play::centredSprite("bg2.jpg"), Z_BACKGROUND);

    eng::Layer* page = eng::Layer::create();
    addChild(page, Z_PAGE, TAG_LOAD_FAILED_PAGE);

    page->addChild(play::screenMask(), Z_MASK);

    eng::Sprite* panel = play::centredSprite("gamescene/failed_bg.png", s);
    page->addChild(panel, Z_PANEL);
    const eng::Vec2 centre = panel->getPosition();

    eng::Sprite* title = play::imageSprite("gamescene/cannot_load.png");
    title->setScale(TITLE_SCALE * s);
    title->setPosition(centre.x, centre.y + TITLE_ABOVE_CENTRE * s);
    page->addChild(title, Z_TITLE);

    if (!loadProblems.empty()) {
        // The first reason, and how many more the log (and `match3 check`) has.
        eng::Label* reason = play::wrappedGameText(withoutCannotBeLoaded(loadProblems.front()),
                                                   REASON_LINE_HEIGHT * s, REASON_WIDTH * s, REASON_LINES);
        reason->setAnchorPoint(eng::Vec2(0.5f, 1));
        reason->setPosition(centre.x, centre.y + REASON_TOP_ABOVE_CENTRE * s);
        page->addChild(reason, Z_REASON);
        if (loadProblems.size() > 1) {
            eng::Label* more = play::gameText(moreProblems(loadProblems.size() - 1), MORE_LINE_HEIGHT * s);
            more->setAnchorPoint(eng::Vec2(0.5f, 1));
            const float reasonHeight = reason->getContentSize().height * reason->getScale();
            more->setPosition(centre.x, reason->getPositionY() - reasonHeight - MORE_GAP * s);
            page->addChild(more, Z_REASON);
        }
    }

    eng::MenuItem* menuButton = play::imageButton("gamescene/btn_menu.png", "gamescene/btn_menu2.png",
                                                  [this](eng::Ref* sender) { menuCallback(sender); });
    menuButton->setTag(TAG_RESULT_MENU);
    menuButton->setScale(s);
    menuButton->setPosition(centre.x, float(int(centre.y - panel->getContentSize().height / 4 - 20 * s)));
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
