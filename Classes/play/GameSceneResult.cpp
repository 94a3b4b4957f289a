// The result page: outcome, numbers, buttons, the saved progress, the stars and the rate prompt.
#include <algorithm>
#include <string>

#include "app/SavedKeys.h"
#include "app/Settings.h"
#include "app/Texts.h"
#include "board/GameBox.h"
#include "engine/action/InstantActions.h"
#include "engine/action/IntervalActions.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Touch.h"
#include "engine/platform/Audio.h"
#include "engine/scene/Animation.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Sprite.h"
#include "menus/KeyFocus.h"
#include "menus/MenuParts.h"
#include "play/GameScene.h"
#include "play/GameText.h"
#include "play/PlayNodes.h"

// Lives outside the screen object, so the count carries on from level to level while the program
// runs. It is raised before it is read, which makes the first result page number 1, an odd one.
int resultPageCount = 0;

namespace {

constexpr int Z_RESULT_PAGE = 200;
constexpr int Z_MASK = 51;
constexpr int Z_PANEL = 52;
constexpr int Z_TITLE = 53;
constexpr int Z_LEVEL_LABEL = 54;
constexpr int Z_WORLD_NUMBER = 55;
constexpr int Z_DASH = 56;
constexpr int Z_LEVEL_NUMBER = 57;
constexpr int Z_BEST_LABEL = 58;
constexpr int Z_BEST_NUMBER = 59;
constexpr int Z_SCORE_LABEL = 60;
constexpr int Z_SCORE_NUMBER = 61;
constexpr int Z_RATE_BANNER = 67;
constexpr int Z_BUTTONS = 68;
constexpr int Z_STAR_PLACE = 69;
constexpr int Z_FLASH = 70;
constexpr int Z_RATE_PROMPT = 1000;
constexpr float STAR_SECONDS = 0.6f;
constexpr float PROMPT_SECONDS = 0.3f;
// Half the height of the page's buttons, and the room the rate prompt keeps below them.
constexpr float BUTTON_HALF_HEIGHT = 38;
constexpr float RATE_PROMPT_GAP = 6;
// Between "LEVEL" and the number, and between the number's digits and its dash (each digit's cell
// has room of its own).
constexpr float LABEL_NUMBER_GAP = 14;
constexpr float NUMBER_DASH_GAP = 2;
// The middle of the light band across the result panels' face, from their top edge, where the
// level's name sits.
constexpr float LEVEL_BAND_FROM_TOP = 130;
// The FAILED page's count of targets, between the title and the score.
constexpr float FAILED_TARGETS_HEIGHT = 40;
constexpr float FAILED_TARGETS_FROM_MIDDLE = 60;
// The relaxed clock's line under the title.
constexpr float RELAXED_MARK_HEIGHT = 30;
constexpr float RELAXED_MARK_GAP = 26;
// Between the mark and the FAILED page's targets under it.
constexpr float LINE_GAP = 6;
const eng::Color3B RELAXED_MARK_COLOUR{120, 200, 255};

// The early levels of the first world ask for an interstitial on every second result page only.
bool wantsInterstitial(int world, int level, int pageCount) {
    // In world 1, level 5, page 1 asks for nothing and page 2 does; from level 20 on, or in any
    // other world, each page asks.
    return world != 1 || level > 19 || pageCount % 2 == 0;
}

bool asksForRating(int level) {
    return level == 4 || level == 12 || level == 20;
}

// Cuts the fraction off towards zero, 412.7 to 412, so that pictures land on whole coordinates.
float whole(float value) {
    return float(int(value));
}

} // namespace

// One star for each limit in SECONDS_FOR_STARS that the remaining time exceeds. The comparison is
// strict: a time equal to a limit does not earn its star.
int GameScene::starsForTimeLeft(int secondsLeft) {
    int stars = 0;
    for (int seconds : SECONDS_FOR_STARS) {
        stars += secondsLeft > seconds ? 1 : 0;
    }
    return stars;
}

// Place 1 is on the left, 2 in the middle, and any other number on the right. The content size
// ignores the panel's scale, so it is multiplied by s here. With s = 0.5, a panel 400 high centred
// at y 300 has its top at 400, which puts place 1 at y 370 and place 3 at y 380. Empty places and
// earned stars both go through here, each with its own picture's width, so the two pictures must
// be equally wide to coincide.
eng::Vec2 GameScene::starPosition(int n, const eng::Node* panel, float starWidth) const {
    const float s = scale;
    const eng::Vec2 P = panel->getPosition();
    const float panelTop = P.y + panel->getContentSize().height * 0.5f * s;
    switch (n) {
    case 1:
        return eng::Vec2(whole(P.x - starWidth), whole(panelTop - 60 * s));
    case 2:
        return eng::Vec2(whole(P.x), whole(panelTop - 20));
    default:
        return eng::Vec2(whole(P.x + starWidth), whole(panelTop - 40 * s));
    }
}

void GameScene::overPage() {
    if (resultShown) {
        return;
    }
    resultShown = true;
    levelOver = true;
    // Nothing moves under the result page.
    stillBoardForTheEnd();
    const int score = gameBox ? gameBox->score : 0;

    if (levelWon) {
        // A win on a relaxed clock is no win for the leaderboard; the app layer hears it as what
        // it is.
        if (!fromMapFile && relaxedClock == 0) {
            addAdEvent(GOOGLE_SB_LEADER, std::to_string(world * 30 + level));
        } else if (!fromMapFile) {
            addAdEvent(RELAXED_WIN, eng::format("%d;%d", world * 30 + level, relaxedClock));
        }
        if (effectsOn) {
            eng::playEffectOnce("music/success.mp3");
        }
    } else if (effectsOn) {
        eng::playEffectOnce("music/fail.mp3");
    }
    ++resultPageCount;
    if (!fromMapFile && wantsInterstitial(world, level, resultPageCount)) {
        addAdEvent(SHOW_ADMOB_I, "");
    }

    const float s = scale;

    eng::Layer* page = eng::Layer::create();
    addChild(page, Z_RESULT_PAGE, TAG_RESULT_PAGE);

    page->addChild(play::screenMask(), Z_MASK);

    eng::Sprite* panel =
        play::centredSprite(levelWon ? "gamescene/complete_bg.png" : "gamescene/failed_bg.png", s);
    page->addChild(panel, Z_PANEL, TAG_RESULT_PANEL);
    const eng::Vec2 P = panel->getPosition();
    const eng::Size panelSize = panel->getContentSize();

    eng::Sprite* title = play::imageSprite(levelWon ? "gamescene/complete.png" : "gamescene/failed.png");
    title->setScale(s);
    title->setPosition(P.x, P.y + panelSize.height * s / 4 - 30 * s);
    page->addChild(title, Z_TITLE);

    // "LEVEL world-level" centred over the title, the number with one even gap either side of
    // its dash whatever the number of digits.
    eng::Sprite* levelLabel = play::imageSprite("gamescene/level_e1.png");
    levelLabel->setScale(s);
    page->addChild(levelLabel, Z_LEVEL_LABEL);
    eng::Node* worldNumber = getNodeByNum("star_n%d.png", world);
    worldNumber->setScale(s);
    page->addChild(worldNumber, Z_WORLD_NUMBER);
    eng::Sprite* dash = play::frameSprite("time_n10.png");
    dash->setScale(s);
    page->addChild(dash, Z_DASH);
    eng::Node* levelNumber = getNodeByNum("star_n%d.png", level);
    levelNumber->setScale(s);
    page->addChild(levelNumber, Z_LEVEL_NUMBER);
    play::layOutInRow({levelLabel, worldNumber, dash, levelNumber},
                      eng::Vec2(P.x, P.y + (panelSize.height / 2 - LEVEL_BAND_FROM_TOP) * s),
                      {LABEL_NUMBER_GAP * s, NUMBER_DASH_GAP * s, NUMBER_DASH_GAP * s});

    // A lost level says how close the player came.
    // A level played on a relaxed clock says so under its title.
    eng::Label* mark = nullptr;
    if (relaxedClock != 0) {
        const std::string clock = settings::relaxedClockText(settings::RelaxedClock(relaxedClock));
        // TRANSLATORS: on the result page of a level played on a relaxed clock; %s is the clock
        // ("2x TIME", "NO CLOCK"). The stars still count from the level's normal time.
        const std::string text = eng::format(tr("Relaxed clock: %s"), clock.c_str());
        mark = play::gameText(text, RELAXED_MARK_HEIGHT * s);
        mark->setColor(RELAXED_MARK_COLOUR);
        mark->setPosition(P.x, title->getPositionY() - title->getContentSize().height * s / 2 -
                                   RELAXED_MARK_GAP * s);
        mark->fitWidth(panelSize.width * s * 0.8f);
        page->addChild(mark, Z_TITLE, TAG_RELAXED_MARK);
    }

    if (!levelWon) {
        // TRANSLATORS: on the FAILED page: the targets cleared of all the level's targets.
        eng::Label* close = play::gameText(eng::format(tr("%d of %d targets"), targetsCleared, targetTotal),
                                           FAILED_TARGETS_HEIGHT * s);
        // Under the relaxed clock's mark, when there is one.
        const float y =
            mark ? mark->getPositionY() - (RELAXED_MARK_HEIGHT / 2 + LINE_GAP + FAILED_TARGETS_HEIGHT / 2) * s
                 : P.y + FAILED_TARGETS_FROM_MIDDLE * s;
        close->setPosition(P.x, y);
        close->fitWidth(panelSize.width * s * 0.8f);
        page->addChild(close, Z_TITLE, TAG_FAILED_TARGETS);
    }

    // The best score is kept after a loss too; a map file's plays are not kept at all.
    int best = fromMapFile ? score : savedkeys::storedBestScore(world, level);
    if (best < score) {
        best = score;
        savedkeys::setStoredBestScore(world, level, best);
    }

    eng::Sprite* bestLabel = play::imageSprite("gamescene/best-score.png");
    bestLabel->setScale(s);
    const float yBest = whole(P.y - 10 * s);
    bestLabel->setPosition(P.x - panelSize.width * s / 8, yBest);
    eng::Node* bestNumber = getNodeByNum("score_f%d.png", best);
    bestNumber->setScale(0.8f * s);
    bestNumber->setPosition(P.x + 50 * s, yBest);
    if (levelWon) {
        page->addChild(bestLabel, Z_BEST_LABEL);
        page->addChild(bestNumber, Z_BEST_NUMBER);
    }

    eng::Sprite* scoreLabel = play::imageSprite("gamescene/score.png");
    scoreLabel->setScale(s);
    const float bestHeight = bestLabel->getContentSize().height;
    const float yScore =
        whole(levelWon ? bestLabel->getPositionY() - bestHeight : bestLabel->getPositionY() - bestHeight / 2);
    scoreLabel->setPosition(P.x - panelSize.width * s / 8, yScore);
    page->addChild(scoreLabel, Z_SCORE_LABEL);

    eng::Node* scoreNumber = getNodeByNum("score_f%d.png", score);
    scoreNumber->setScale(0.8f * s);
    scoreNumber->setPosition(P.x + 50 * s, yScore);
    page->addChild(scoreNumber, Z_SCORE_NUMBER);

    const float yButtons = whole(P.y - panelSize.height / 4 - 20 * s);
    // Menu and Retry close up round the middle when no Next stands between them (a loss, a map
    // file's win, the last level of a world).
    const bool offersNext = levelWon && !fromMapFile && level < savedkeys::LEVELS_PER_WORLD;
    const float d = offersNext ? 160 : 80;
    auto onPress = [this](eng::Ref* sender) { menuCallback(sender); };

    eng::MenuItem* menuButton =
        play::imageButton("gamescene/btn_menu.png", "gamescene/btn_menu2.png", onPress);
    menuButton->setTag(TAG_RESULT_MENU);
    menuButton->setScale(s);
    menuButton->setPosition(P.x - d * s, yButtons);
    eng::log("menuImg1(%f,%f)", menuButton->getPositionX(), menuButton->getPositionY());

    eng::MenuItem* nextButton =
        play::imageButton("gamescene/btn_next.png", "gamescene/btn_next2.png", onPress);
    nextButton->setTag(TAG_RESULT_NEXT);
    nextButton->setScale(s);
    nextButton->setPosition(P.x, yButtons);

    eng::MenuItem* retryButton =
        play::imageButton("gamescene/btn_retry.png", "gamescene/btn_retry2.png", onPress);
    retryButton->setTag(TAG_RESULT_RETRY);
    retryButton->setScale(s);
    retryButton->setPosition(P.x + d * s, yButtons);
    eng::log("menuImg3(%f,%f)", retryButton->getPositionX(), retryButton->getPositionY());

    eng::Sprite* banner = play::imageSprite("gamescene/rate_0.png");
    const eng::Size bannerSize = banner->getContentSize();
    banner->setScale(s);
    banner->setPosition(P.x, P.y - panelSize.height * s * 0.5f - bannerSize.height * s * 0.5f);
    // A map file's page asks for no rating: Retry and Menu are all it offers.
    const bool rateBanner = levelWon && !fromMapFile;
    if (rateBanner) {
        page->addChild(banner, Z_RATE_BANNER);
    }

    eng::MenuItem* rateButton = play::imageButton("gamescene/btn_1.png", "gamescene/btn_2.png",
                                                  [this](eng::Ref* sender) { rateMenuBack(sender); });
    rateButton->setTag(TAG_RATE);
    rateButton->setPosition(banner->getPositionX() + bannerSize.width * 0.25f * s,
                            banner->getPositionY() - bannerSize.height * s * 0.25f);

    eng::Menu* buttons = eng::Menu::create();
    buttons->addChild(menuButton);
    // The last level of a world has no next level to offer, nor has a map file.
    if (offersNext) {
        buttons->addChild(nextButton);
    }
    buttons->addChild(retryButton);
    if (rateBanner) {
        buttons->addChild(rateButton);
    }
    buttons->setPosition(0, 0);
    page->addChild(buttons, Z_BUTTONS);
    // The keys start where the player most likely goes: on after a win, again after a loss.
    KeyFocus* focus = addKeyFocus(page, Z_BUTTONS);
    focus->addButtons(buttons);
    focus->setPreferred(offersNext ? nextButton : retryButton);

    if (levelWon) {
        // Three empty places, which the stars earned fill.
        for (int n = 1; n <= 3; ++n) {
            eng::Sprite* place = play::imageSprite("gamescene/star_empty.png");
            place->setScale(s);
            place->setPosition(starPosition(n, panel, place->getContentSize().width));
            page->addChild(place, Z_STAR_PLACE, TAG_STAR_PLACE + n - 1);
        }
        // Stars count from the normal clock, whatever clock the level was played on.
        starCount = starsForTimeLeft(normalSecondsLeft());
        if (!fromMapFile) {
            saveStars();
        }
        starsShown = 0;
        addStar();
    }
}

void GameScene::saveStars() {
    const int stored = savedkeys::storedStars(world, level);
    if (starCount > stored) {
        savedkeys::setStoredStars(world, level, starCount);
        // The stars stored are marked with the clock they were won on.
        if (relaxedClock != savedkeys::storedRelaxedWin(world, level)) {
            savedkeys::setStoredRelaxedWin(world, level, relaxedClock);
        }
    } else if (starCount == stored && relaxedClock == 0 && savedkeys::storedRelaxedWin(world, level) != 0) {
        // The same stars won on the normal clock take the mark away.
        savedkeys::setStoredRelaxedWin(world, level, 0);
    }
}

void GameScene::addStar() {
    if (starsShown > 3 || starsShown >= starCount) {
        if (levelWon && !fromMapFile && asksForRating(level)) {
            showRate();
        }
        return;
    }
    eng::Node* page = getChildByTag(TAG_RESULT_PAGE);
    eng::Node* panel = page ? page->getChildByTag(TAG_RESULT_PANEL) : nullptr;
    if (!panel) {
        return;
    }
    const float s = scale;
    const eng::Vec2 P = panel->getPosition();
    const float panelTop = P.y + panel->getContentSize().height * 0.5f * s;

    eng::Sprite* star = play::imageSprite("gamescene/star_c3.png");
    const bool still = settings::reducedMotion();
    ++starsShown;
    star->setPosition(starPosition(starsShown, panel, star->getContentSize().width));
    // The stars drop in from five times their size; with reduced motion each is simply there, one
    // after the other.
    star->setScale(still ? s : 5 * s);
    star->runAction(eng::Sequence::create(
        {still ? static_cast<eng::FiniteTimeAction*>(eng::DelayTime::create(STAR_SECONDS))
               : static_cast<eng::FiniteTimeAction*>(eng::ScaleTo::create(STAR_SECONDS, s)),
         eng::CallFunc::create([star] { star->setOpacity(255); }), eng::CallFunc::create([this] { addStar(); })}));
    page->addChild(star, Z_FLASH + starsShown);
    if (!still) {
        // The star is drawn from a picture five times its size while it drops, so that it is sharp
        // at every size on the way; the star itself shows once it has landed.
        star->setOpacity(0);
        eng::Sprite* drop = play::imageSprite("gamescene/star_drop.png");
        drop->setScale(s);
        drop->setPosition(star->getPosition());
        drop->runAction(
            eng::Sequence::create({eng::ScaleTo::create(STAR_SECONDS, s / 5), eng::RemoveSelf::create()}));
        page->addChild(drop, Z_FLASH + starsShown, TAG_STAR_DROP);
    }

    if (starsShown == starCount) {
        eng::Sprite* flash = play::frameSprite("flash_1.png");
        flash->setPosition(whole(P.x), whole(panelTop - 30));
        eng::Animation* animation = eng::AnimationCache::getInstance()->getAnimation("flash");
        if (animation && !still) {
            flash->runAction(eng::RepeatForever::create(eng::Animate::create(animation)));
        }
        page->addChild(flash, Z_FLASH);
    }
}

void GameScene::showRate() {
    const eng::Size view = play::visibleSize();
    const float s = scale;

    eng::Layer* prompt = eng::Layer::create();
    if (settings::reducedMotion()) {
        prompt->setScale(1);
    } else {
        prompt->setScale(0);
        prompt->runAction(eng::ScaleTo::create(PROMPT_SECONDS, 1.0f));
    }
    prompt->setPosition(0, 0);
    addChild(prompt, Z_RATE_PROMPT, TAG_RATE_PROMPT);

    eng::Sprite* panel = play::imageSprite("gamescene/rateshow.png");
    const eng::Size panelSize = panel->getContentSize();
    panel->setPosition(view.width / 2, ratePromptY(panelSize.height));
    prompt->addChild(panel);
    const eng::Vec2 P = panel->getPosition();
    // The prompt takes the touches that land on it, so nothing under it is pressed by mistake.
    eng::EventListenerTouchOneByOne* shield = eng::EventListenerTouchOneByOne::create();
    shield->setSwallowTouches(true);
    shield->onTouchBegan = [panel](eng::Touch* touch, eng::Event*) {
        const eng::Vec2 at = panel->convertToNodeSpace(touch->getLocation());
        const eng::Size size = panel->getContentSize();
        return at.x >= 0 && at.y >= 0 && at.x <= size.width && at.y <= size.height;
    };
    eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(shield, panel);

    auto onPress = [this](eng::Ref* sender) { rateMenuBack(sender); };
    eng::MenuItem* closeButton = play::imageButton("gamescene/close.png", "gamescene/close2.png", onPress);
    closeButton->setTag(TAG_RATE_CLOSE);
    closeButton->setPosition(P.x + panelSize.width * 0.3f * s, P.y + panelSize.height * 0.34f * s);
    eng::MenuItem* rateButton = play::imageButton("gamescene/rate_1.png", "gamescene/rate_2.png", onPress);
    rateButton->setTag(TAG_RATE);
    rateButton->setPosition(P.x, P.y - panelSize.height * s * 0.41f);

    eng::Menu* buttons = eng::Menu::createWithItems({closeButton, rateButton});
    buttons->setPosition(0, 0);
    prompt->addChild(buttons);
    KeyFocus* focus = addKeyFocus(prompt, 1);
    focus->addButtons(buttons);
    focus->setPreferred(closeButton);
}

// Gives the y of the prompt's middle. With s = 1, origin 0, a result panel 480 high at y 640 and a
// prompt 300 high, the buttons end at 640 - 120 - 20 - 38 = 462, and the prompt goes to 462 - 6 -
// 150 = 306. The lowest value, 150 here, wins when there is too little room below: the prompt then
// stays on the screen and covers part of the page instead.
float GameScene::ratePromptY(float promptHeight) const {
    const eng::Vec2 origin = eng::Director::getInstance()->getVisibleOrigin();
    const float lowest = origin.y + promptHeight / 2;
    const eng::Node* page = getChildByTag(TAG_RESULT_PAGE);
    const eng::Node* panel = page ? page->getChildByTag(TAG_RESULT_PANEL) : nullptr;
    if (!panel) {
        return lowest;
    }
    // Under the page's buttons, so that the title and the stars above them stay in sight.
    const float s = scale;
    const float buttonsBottom =
        panel->getPositionY() - panel->getContentSize().height / 4 - 20 * s - BUTTON_HALF_HEIGHT * s;
    return std::max(lowest, buttonsBottom - RATE_PROMPT_GAP * s - promptHeight / 2);
}

// Shared by the banner's button and both buttons of the prompt, told apart by tag. The rate button
// sends its event and leaves an open prompt standing; only the close button removes it.
void GameScene::rateMenuBack(eng::Ref* sender) {
    auto* node = dynamic_cast<eng::Node*>(sender);
    if (!node) {
        return;
    }
    if (node->getTag() == TAG_RATE_CLOSE) {
        removeChildByTag(TAG_RATE_PROMPT, true);
    } else if (node->getTag() == TAG_RATE) {
        addAdEvent(SHOW_STAR, "");
    }
}
