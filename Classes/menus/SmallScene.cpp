/*
 * Builds a world's level buttons from the saved stars and turns touches, arrow buttons and keys
 * into a page change, a started level or a shaken lock. init lays out both page containers side by
 * side, and goToPage slides them together and records the shown page in page, which the level
 * range and the button lookup depend on. Touches and keys meet in chooseLevel, which asks
 * isPlayable before leaving for GameScene. scale and world must be set before the pages are built,
 * and the pages must be children of the screen before addKeys looks them up.
 */
#include "menus/SmallScene.h"

#include <algorithm>

#include "app/SavedKeys.h"
#include "app/ScreenFit.h"
#include "app/Texts.h"
#include "engine/action/IntervalActions.h"
#include "engine/base/Create.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/platform/Audio.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
#include "menus/BigScene.h"
#include "menus/DigitRow.h"
#include "menus/KeyFocus.h"
#include "menus/MenuParts.h"
#include "play/GameScene.h"
#include "play/GameText.h"
#include "play/PlayNodes.h"

namespace {

// The world's name at the top of the screen.
constexpr float WORLD_NAME_HEIGHT = 44;
constexpr float WORLD_NAME_FROM_TOP = 62;
// Shared by the grid in getNodeByPage and the row arithmetic in addKeys, so that an arrow key
// keeps its row when the page turns. The first page's 20 levels make five rows of four, and the
// vertical gap is worked out for those five.
constexpr int COLUMNS = 4;
// Level buttons are 127 x 127; their pressed and normal looks are cut with this rectangle.
constexpr float BUTTON_SIZE = 127;
constexpr float PAGE_SLIDE_SECONDS = 0.2f;
constexpr const char* OPEN_PICTURE = "firstpage/stages_e.png";
constexpr const char* LOCKED_PICTURE = "firstpage/stages_e1.png";
constexpr const char* PRESSED_PICTURE = "firstpage/stages_e_2.png";

// Swaps the frame of the picture inside a level button and leaves its number and stars alone. If
// the picture child or the image is not there, the button keeps its present look.
void showButtonPicture(eng::Node* button, const char* image) {
    auto* picture = dynamic_cast<eng::Sprite*>(button->getChildByTag(SmallScene::TAG_BUTTON_PICTURE));
    eng::SpriteFrame* frame =
        eng::SpriteFrame::createWithFile(image, eng::Rect(0, 0, BUTTON_SIZE, BUTTON_SIZE));
    if (picture && frame) {
        picture->setSpriteFrame(frame);
    }
}

} // namespace

eng::Scene* SmallScene::createScene() {
    return sceneWithScreen<SmallScene>();
}

SmallScene* SmallScene::create() {
    return eng::create<SmallScene>();
}

bool SmallScene::init() {
    if (!eng::Layer::init()) {
        return false;
    }
    eng::log("hello,%d", 1);
    // The level numbers and stars: loaded here, whichever screen came before.
    eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("plist/num.plist");
    // The player picks a level from here: the play screen's big sheets decode meanwhile.
    GameScene::preloadArt();
    // getNodeByPage reads scale, and createItem reads world through getScoreByNum, so both are set
    // before the first page is built.
    scale = screenFitScale();
    world = savedkeys::chosenWorld();
    page = 0;
    float s = scale;
    eng::Size visible = play::visibleSize();
    eng::Vec2 origin = eng::Director::getInstance()->getVisibleOrigin();
    float W = visible.width;
    float H = visible.height;

    addScreenBackground(this, "bg1.jpg");
    eng::MenuItem* back = addBackButton(
        this, [this](eng::Ref* sender) { menuMainCallback(sender); },
        [H](eng::Size back) { return eng::Vec2(back.width - 20, H - 2 * back.height / 3); });

    eng::Sprite* title = play::imageSprite("firstpage/stages_s.png");
    title->setScale(s);
    title->setPosition(W / 2 + origin.x, H - 100 - title->getContentSize().height);
    addChild(title);
    // TRANSLATORS: at the top of level selection: the world whose levels show (about 12 letters).
    eng::Label* worldName = play::gameText(eng::format(tr("WORLD %d"), std::max(1, world)), WORLD_NAME_HEIGHT * s);
    worldName->setPosition(W / 2 + origin.x, H - WORLD_NAME_FROM_TOP * s);
    addChild(worldName, 1, TAG_WORLD_NAME);

    addChild(getNodeByPage(0), 0, TAG_PAGE_1);
    eng::Node* secondPage = getNodeByPage(1);
    // The second page waits one screen width to the right. goToPage moves both containers by that
    // same width, which brings this one to x = 0.
    secondPage->setPosition(W, 0);
    addChild(secondPage, 0, TAG_PAGE_2);

    auto onArrow = [this](eng::Ref* sender) { menuProCallback(sender); };
    eng::MenuItem* previous = play::imageButton("firstpage/page_e3.png", "firstpage/page_e31.png", onArrow);
    eng::MenuItem* next = play::imageButton("firstpage/page_e4.png", "firstpage/page_e41.png", onArrow);
    // Cut to a whole number; the arrows and the dots share this height.
    float arrowY = float(int(220 * s));
    previous->setScale(s);
    previous->setPosition(2 * W / 7, arrowY);
    // Both arrows call menuProCallback, which tells them apart by this tag.
    previous->setTag(TAG_PREVIOUS);
    next->setScale(s);
    next->setPosition(5 * W / 7, arrowY);
    next->setTag(TAG_NEXT);
    eng::Menu* arrows = eng::Menu::createWithItems({previous, next});
    arrows->setPosition(0, 0);
    addChild(arrows);

    // The dot at full size marks the page shown.
    eng::Sprite* firstDot = play::imageSprite("firstpage/page_e2.png");
    firstDot->setPosition(3 * W / 7, arrowY);
    firstDot->setScale(1.0f);
    addChild(firstDot, 0, TAG_DOT_1);
    eng::Sprite* secondDot = play::imageSprite("firstpage/page_e2.png");
    secondDot->setPosition(4 * W / 7, arrowY);
    secondDot->setScale(0.6f);
    addChild(secondDot, 0, TAG_DOT_2);
    addKeys(back, previous, next);
    return true;
}

void SmallScene::addKeys(eng::MenuItem* back, eng::MenuItem* previous, eng::MenuItem* next) {
    KeyFocus* focus = addKeyFocus(this);
    focus->addButton(back);
    for (int level = 1; level <= savedkeys::LEVELS_PER_WORLD; ++level) {
        // Level 20 is on the first container and level 21 on the second. This local page hides the
        // member, as buttons of both pages are registered whichever one is shown.
        const int page = level > LEVELS_ON_FIRST_PAGE ? 1 : 0;
        eng::Node* button = getChildByTag(page == 0 ? TAG_PAGE_1 : TAG_PAGE_2)->getChildByTag(level);
        focus->addTarget(
            button,
            [this, level] {
                // The tap sound is played here because a key press does not pass through
                // onTouchEnded, which plays it for touches.
                if (savedkeys::effectsOn()) {
                    eng::playEffectOnce("music/point.mp3");
                }
                chooseLevel(level);
            },
            true);
    }
    focus->addButton(previous);
    focus->addButton(next);
    // The level to play next: the last open one on the page shown.
    focus->setPreferred([this]() -> eng::Node* {
        // Counts down from the end of the page and stops before its first level, which is the
        // answer when nothing later is open, even if it is locked itself. With levels 1 to 24 won
        // and the second page shown, level 25 is preferred.
        for (int level = lastLevelShown(); level > firstLevelShown(); --level) {
            if (isPlayable(level)) {
                return buttonOnShownPage(level);
            }
        }
        return buttonOnShownPage(firstLevelShown());
    });
    // An arrow beyond the page's edge turns the page and lands on the same row.
    focus->onEdge = [this, focus](eng::Vec2 direction) {
        const int focused = focus->getFocused() ? focus->getFocused()->getTag() : 0;
        if (focused < firstLevelShown() || focused > lastLevelShown() || direction.y != 0) {
            return false;
        }
        const int row = (focused - firstLevelShown()) / COLUMNS;
        const int target = direction.x > 0 ? page + 1 : page - 1;
        if (target < 0 || target > 1) {
            return false;
        }
        // goToPage changes page at once, before the slide has run, so lastLevelShown and
        // buttonOnShownPage below already speak of the new page.
        goToPage(target);
        const int first = target * LEVELS_ON_FIRST_PAGE + 1;
        // Going right lands in the first column, going left in the last. From level 8 (row 1)
        // right: 21 + 4 = 25. From level 25 (row 1) left: 1 + 4 + 3 = 8.
        int level = direction.x > 0 ? first + row * COLUMNS : first + row * COLUMNS + COLUMNS - 1;
        // The second page has fewer rows: from level 20 (row 4) the sum is 21 + 16 = 37, which
        // becomes 30.
        level = std::min(level, lastLevelShown());
        focus->focusOn(buttonOnShownPage(level));
        return true;
    };
}

void SmallScene::chooseLevel(int level) {
    eng::log("this Point is %d", level);
    if (isPlayable(level)) {
        // Stored before the fade, because the play screen opens the level that is stored as
        // chosen.
        savedkeys::setChosenLevel(level);
        fadeTo<GameScene>();
    } else {
        shakeLock({buttonOnShownPage(level)});
    }
}

eng::Node* SmallScene::getNodeByPage(int pageIndex) {
    eng::Size visible = play::visibleSize();
    float W = visible.width;
    float H = visible.height;
    int c = int(BUTTON_SIZE * scale);
    // Four columns have five gaps, counting both sides, after a left margin of 30. With a width of
    // 640 and scale 1, c is 127 and the gap is 102 / 5, cut to 20; the column centres then start
    // at 20 + 63 + 30 = 113 and step by 147.
    int gapX = int((W - 30 - COLUMNS * c) / 5);
    int gapY = int((H - 400 - 5 * c) / 6);

    eng::Node* container = eng::Node::create();
    int count = pageIndex == 1 ? savedkeys::LEVELS_PER_WORLD - LEVELS_ON_FIRST_PAGE : LEVELS_ON_FIRST_PAGE;
    for (int i = 0; i < count; ++i) {
        int level = pageIndex * LEVELS_ON_FIRST_PAGE + i + 1;
        eng::Node* button = createItem(level);
        button->setScale(scale);
        int x = gapX + (gapX + c) * (i % COLUMNS) + c / 2 + 30;
        int y = int(H - 260 * scale - float(gapY + (gapY + c) * (i / COLUMNS)));
        button->setPosition(float(x), float(y));
        // The level number is the tag by which buttonOnShownPage finds the button. It may equal
        // one of the screen's own tags (TAG_PAGE_1 is 7) because lookups go through the container,
        // not the screen.
        container->addChild(button, 1, level);
    }
    return container;
}

eng::Node* SmallScene::createItem(int level) {
    int stars = getScoreByNum(level);
    // Level 1 without a result counts as no stars, so it is drawn open in a new world.
    if (level == 1 && stars == -1) {
        stars = 0;
    }
    // Drawn locked only when neither the level nor the one before it has a saved result.
    bool locked = stars == -1 && getScoreByNum(level - 1) == -1;

    eng::Node* button = eng::Node::create();
    eng::Sprite* picture = play::imageSprite(locked ? LOCKED_PICTURE : OPEN_PICTURE);
    button->addChild(picture, 1, TAG_BUTTON_PICTURE);
    // The plain node takes over the picture's size, which containsPoint needs for its hit test.
    button->setContentSize(picture->getContentSize());
    if (locked) {
        return button;
    }

    eng::Node* number = getNodeByNum("stages_n%d.png", level);
    // Two digits move left by a quarter of the row's width: a row 60 wide goes to x = -15.
    float numberX = level < 10 ? 0 : -number->getContentSize().width / 4;
    number->setPosition(numberX, 15);
    button->addChild(number, 1);

    const eng::Vec2 starPlaces[3] = {{-40, -23}, {0, -28}, {40, -24}};
    // An open level not yet won has stars == -1, so the loop does not run. The limit of 3 keeps i
    // inside starPlaces whatever number is stored.
    for (int i = 0; i < stars && i < 3; ++i) {
        eng::Sprite* star = play::frameSprite("star_c2.png");
        star->setScale(0.9f);
        star->setPosition(starPlaces[i]);
        button->addChild(star, 3);
    }
    return button;
}

// The answer for level 0 stands in for a won predecessor of level 1, so isPlayable needs no
// special case for it.
int SmallScene::getScoreByNum(int level) {
    if (level == 0) {
        return 0;
    }
    return savedkeys::storedStars(world, level);
}

// A saved result of 0 stars is enough to open the next level; -1 is what keeps it shut.
bool SmallScene::isPlayable(int level) {
    return getScoreByNum(level - 1) >= 0;
}

// Compares with the button's position inside its page container, which matches the screen's
// coordinates because the shown container rests at x = 0. A button at x = 113 and 127 wide takes
// 49.5 < x < 176.5; a point on the edge misses.
bool SmallScene::containsPoint(eng::Node* node, eng::Vec2 point) {
    eng::Vec2 at = node->getPosition();
    eng::Size size = node->getContentSize();
    return at.x - size.width / 2 < point.x && point.x < at.x + size.width / 2 &&
           at.y - size.height / 2 < point.y && point.y < at.y + size.height / 2;
}

int SmallScene::lastLevelShown() const {
    return page == 0 ? LEVELS_ON_FIRST_PAGE : savedkeys::LEVELS_PER_WORLD;
}

// A level of the other page gives null, since its tag is in the other container.
eng::Node* SmallScene::buttonOnShownPage(int level) {
    eng::Node* container = getChildByTag(page == 0 ? TAG_PAGE_1 : TAG_PAGE_2);
    return container ? container->getChildByTag(level) : nullptr;
}

void SmallScene::goToPage(int target) {
    float W = play::visibleSize().width;
    float shift;
    if (target == 1 && page == 0) {
        shift = -W;
    } else if (target == 0 && page == 1) {
        shift = W;
    } else {
        // Asking for the page already shown, as a second swipe the same way does, changes nothing.
        return;
    }
    page = target;
    for (int tag : {TAG_PAGE_1, TAG_PAGE_2}) {
        // Both containers get the same relative move, so they stay one screen width apart.
        getChildByTag(tag)->runAction(eng::MoveBy::create(PAGE_SLIDE_SECONDS, eng::Vec2(shift, 0)));
    }
    getChildByTag(TAG_DOT_1)->runAction(eng::ScaleTo::create(PAGE_SLIDE_SECONDS, page == 0 ? 1.0f : 0.6f));
    getChildByTag(TAG_DOT_2)->runAction(eng::ScaleTo::create(PAGE_SLIDE_SECONDS, page == 0 ? 0.6f : 1.0f));
}

void SmallScene::menuProCallback(eng::Ref* sender) {
    auto* item = dynamic_cast<eng::Node*>(sender);
    if (!item) {
        return;
    }
    if (item->getTag() == TAG_PREVIOUS) {
        goToPage(0);
    } else if (item->getTag() == TAG_NEXT) {
        goToPage(1);
    }
}

// The sender is not used, which lets onKeyReleased pass null for the Back key.
void SmallScene::menuMainCallback(eng::Ref*) {
    addAdEvent(SHOW_ADMOB_I, "");
    fadeTo<BigScene>();
}

eng::Node* SmallScene::getNodeByNum(const char* format, int number) {
    return buildDigitRow(format, number, -3, 0, -1);
}

int SmallScene::power(int base, int exponent) {
    return digitPower(base, exponent);
}

// Listening starts once the transition into this screen has finished, so a touch during it does
// not choose a level.
void SmallScene::onEnterTransitionDidFinish() {
    eng::Layer::onEnterTransitionDidFinish();
    listenToTouchesAndKeys(this);
}

bool SmallScene::onTouchBegan(eng::Touch* touch) {
    eng::log("onTouchBegan");
    // Kept in the screen's coordinates, like the release point in onTouchEnded, so that the two
    // can be subtracted to measure a swipe.
    touchStart = convertToNodeSpace(touch->getLocation());
    for (int level = firstLevelShown(); level <= lastLevelShown(); ++level) {
        eng::Node* button = buttonOnShownPage(level);
        if (button && containsPoint(button, touchStart) && isPlayable(level)) {
            showButtonPicture(button, PRESSED_PICTURE);
            break;
        }
    }
    // Claims the touch wherever it lands, since a swipe may begin between the buttons and its end
    // must still arrive here.
    return true;
}

void SmallScene::onTouchMoved(eng::Touch*) {
    eng::log("onTouchMoved");
}

void SmallScene::onTouchEnded(eng::Touch* touch) {
    eng::log("onTouchEnded");
    if (savedkeys::effectsOn()) {
        eng::playEffectOnce("music/point.mp3");
    }
    eng::Vec2 location = convertToNodeSpace(touch->getLocation());
    // No start has been recorded while touchStart.x is still 0.
    if (touchStart.x != 0) {
        // A swipe is tested before any button, so a long drag that ends on a level does not start
        // it. From x = 500 to 200 the travel is 300 and the second page comes; from 500 to 250 it
        // is 250 and counts as a tap.
        if (touchStart.x - location.x > SWIPE_DISTANCE) {
            goToPage(1);
            return;
        }
        if (location.x - touchStart.x > SWIPE_DISTANCE) {
            goToPage(0);
            return;
        }
    }

    // 0 means no button was hit, as levels count from 1.
    int chosen = 0;
    for (int level = firstLevelShown(); level <= lastLevelShown(); ++level) {
        eng::Node* button = buttonOnShownPage(level);
        if (!button) {
            continue;
        }
        showButtonPicture(button, isPlayable(level) ? OPEN_PICTURE : LOCKED_PICTURE);
        // The release point decides: a press on level 3 let go over level 4, short of a swipe,
        // chooses 4.
        if (containsPoint(button, location)) {
            chosen = level;
            break;
        }
    }
    if (chosen != 0) {
        chooseLevel(chosen);
    }
}

void SmallScene::onKeyReleased(int keyCode) {
    if (isBackKey(keyCode)) {
        menuMainCallback(nullptr);
    }
}
