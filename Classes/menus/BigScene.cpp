/*
 * Builds the world selection screen and leads from it to SmallScene or MainScene. init() reads
 * which worlds are open, adds the pictures with their plates, counters and locks, and then gives
 * the same pictures to the key focus, so this order matters. Touches and focus keys meet in
 * chooseWorld(), which either saves the choice and fades on or shakes the lock and shows a note.
 * The pictures are found again by consecutive tags, and the open flags are kept from init() for
 * the life of the screen.
 */
#include "menus/BigScene.h"

#include <cstdlib>

#include "app/SavedKeys.h"
#include "app/ScreenFit.h"
#include "app/Settings.h"
#include "app/Texts.h"
#include "engine/action/InstantActions.h"
#include "engine/action/IntervalActions.h"
#include "engine/base/Create.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/platform/Audio.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "menus/DigitRow.h"
#include "menus/KeyFocus.h"
#include "menus/MainScene.h"
#include "menus/MenuParts.h"
#include "menus/SmallScene.h"
#include "play/Notice.h"
#include "play/PlayNodes.h"

namespace {

// The stars a locked world's mark asks for (in the worlds before it, together).
constexpr int WORLD_2_STARS = 80;
// Both totals serve the lock marks and the note. Whether a world is open comes from
// savedkeys::isWorldOpen(), so these numbers have to agree with its rule.
constexpr int WORLD_3_STARS = 150;
// The room a plate's rounded end keeps free of its counters.
constexpr float PLATE_END_ROOM = 18;

// The content size leaves out the node's own scale; code that needs the size on screen multiplies
// by scale, as addLevelCounter() does for the plate's end.
float widthOf(const eng::Node* node) {
    return node->getContentSize().width;
}
float heightOf(const eng::Node* node) {
    return node->getContentSize().height;
}

} // namespace

eng::Scene* BigScene::createScene() {
    return sceneWithScreen<BigScene>();
}

BigScene* BigScene::create() {
    return eng::create<BigScene>();
}

bool BigScene::init() {
    if (!eng::Layer::init()) {
        return false;
    }
    eng::log("hello,%d", 1);
    // Must precede the first placed() call: the field starts at 0, which would shrink the nodes to
    // nothing.
    scale = screenFitScale();
    eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("plist/num.plist");

    addScreenBackground(this, "bg1.jpg");

    // Reduced motion: no shooting star crosses the sky.
    eng::ParticleSystemQuad* star =
        settings::reducedMotion() ? nullptr : eng::ParticleSystemQuad::create("plist/2.plist");
    if (star) {
        star->setScale(0.3f);
        star->setEmissionRate(75);
        addChild(star, 0, TAG_SHOOTING_STAR);
        // Needs the star to be a child already, since it looks it up by tag. Each flight then
        // starts the next one.
        liziCallback();
    }

    float W = play::visibleSize().width;
    // The second function receives the button's size and returns its place: with W = 640 and a
    // button 80 wide, x is 640 - 80 - 50 = 510.
    eng::MenuItem* back = addBackButton(
        this, [this](eng::Ref* sender) { menuMainCallback(sender); },
        [W](eng::Size back) { return eng::Vec2(W - back.width - 50, back.height); });

    // Read before addWorldPictures(), which decides by these flags on the paths and locks.
    world2Open = savedkeys::isWorldOpen(2);
    world3Open = savedkeys::isWorldOpen(3);

    addWorldPictures();

    effectsOn = savedkeys::effectsOn();
    addKeys(back);
    return true;
}

void BigScene::addKeys(eng::MenuItem* back) {
    KeyFocus* focus = addKeyFocus(this);
    for (int k = 0; k < 3; ++k) {
        // k is captured by value, so each target keeps its own world: k = 1 chooses world 2. The
        // sound is played here because chooseWorld() makes none; onTouchEnded() plays its own.
        focus->addTarget(getChildByTag(TAG_WORLD_1 + k), [this, k] {
            if (effectsOn) {
                eng::playEffectOnce("music/point.mp3");
            }
            chooseWorld(k + 1);
        });
    }
    focus->addButton(back);
    // The world chosen last, while it is open.
    const int chosen = savedkeys::chosenWorld();
    // A saved choice of 3 while world 3 is locked gives false, and the focus starts on world 1. So
    // does a saved number outside 1 to 3.
    const bool open = chosen == 1 || (chosen == 2 && world2Open) || (chosen == 3 && world3Open);
    focus->setPreferred(getChildByTag(TAG_WORLD_1 + (open ? chosen - 1 : 0)));
}

void BigScene::chooseWorld(int world) {
    const bool open[3] = {true, world2Open, world3Open};
    // Worlds count from 1 and the arrays from 0, so this test must come before the index world - 1
    // is used.
    if (world < 1 || world > 3) {
        return;
    }
    if (open[world - 1]) {
        // fadeTo() is given no world number, so the choice is saved before the screen changes.
        savedkeys::setChosenWorld(world);
        fadeTo<SmallScene>();
    } else {
        // World 1 cannot get here, as its entry in open is true; its lockMarks entry stays empty.
        shakeLock(lockMarks[world - 1]);
        sayWhatOpens(world);
    }
}

// Scales the node but not x and y: callers multiply offsets by the fit scale themselves where they
// want that. The node is not added, which lets a caller choose the order of adding.
eng::Node* BigScene::placed(eng::Node* node, float x, float y) const {
    node->setScale(scale);
    node->setPosition(x, y);
    return node;
}

eng::Node* BigScene::addPlaced(eng::Node* node, float x, float y) {
    addChild(placed(node, x, y), 0);
    return node;
}

// Each step reads positions set by the one before: pictures, then plates, then icons, then
// counters and locks.
void BigScene::addWorldPictures() {
    float W = play::visibleSize().width;
    float H = play::visibleSize().height;
    float s = scale;

    eng::Sprite* title = play::imageSprite("firstpage/select-world.png");
    addPlaced(title, W / 2, H - 60 * s - heightOf(title));

    const char* pictures[3] = {"firstpage/world_1.png", "firstpage/world_2.png", "firstpage/world_3.png"};
    // The worlds zigzag down the screen. With W = 640, H = 960 and s = 1 they stand at about (183,
    // 685), (462, 520) and (178, 370).
    const eng::Vec2 places[3] = {
        {W / 3 - 30 * s, 13 * H / 16 - 95 * s},
        {2 * W / 3 + 35 * s, 9 * H / 16 - 20 * s},
        {W / 3 - 35 * s, 4 * H / 16 + 130 * s},
    };
    eng::Node* world[3];
    for (int k = 0; k < 3; ++k) {
        world[k] = addPlaced(play::imageSprite(pictures[k]), places[k].x, places[k].y);
        // Touches, focus and notes find a picture by this sum, so the three world tags must stay
        // consecutive.
        world[k]->setTag(TAG_WORLD_1 + k);
    }

    eng::Node* plate[3];
    for (int k = 0; k < 3; ++k) {
        eng::Sprite* sprite = play::imageSprite("firstpage/level_0.png");
        eng::Vec2 at = world[k]->getPosition();
        // Half of each height brings the plate's top to the picture's bottom at scale 1: heights
        // of 200 and 60 put its centre 130 lower.
        plate[k] = addPlaced(sprite, at.x, at.y - heightOf(world[k]) / 2 - heightOf(sprite) / 2);
    }

    // Both paths take their sizes from world 1's picture and the first path.
    eng::Sprite* path1 = play::imageSprite("firstpage/level_l1.png");
    // path1 is created even while world 2 is locked, because its size also places the second path,
    // which mirrors the x offset. For widths of 200 and 100 at s = 1, pathDx is 40 + 50 - 5 = 85.
    float pathDx = widthOf(world[0]) / 5 + widthOf(path1) / 2 - 5 * s;
    float pathDy = -heightOf(world[0]) / 6 - heightOf(path1) / 2 + 5 * s;
    if (world2Open) {
        addPlaced(path1, world[0]->getPositionX() + pathDx, world[0]->getPositionY() + pathDy);
    }
    if (world3Open) {
        addPlaced(play::imageSprite("firstpage/level_l2.png"), world[1]->getPositionX() - pathDx,
                  world[1]->getPositionY() + pathDy);
    }

    eng::Node* icon[3];
    for (int k = 0; k < 3; ++k) {
        eng::Sprite* sprite = play::imageSprite("firstpage/level.png");
        eng::Vec2 at = plate[k]->getPosition();
        icon[k] = addPlaced(sprite, at.x - widthOf(sprite) / 2 + 20, at.y - heightOf(sprite) / 2 + 5);
    }

    for (int k = 0; k < 3; ++k) {
        addStarCounter(k + 1, getScoreByNum(k + 1), plate[k]);
    }
    for (int k = 0; k < 3; ++k) {
        addLevelCounter(savedkeys::worldLevelsWon(k + 1), plate[k], icon[k]);
    }
    if (!world2Open) {
        addLockMarks(2, world[1]);
    }
    if (!world3Open) {
        addLockMarks(3, world[2]);
    }
}

// "stars / 90" and a star under a world's picture.
void BigScene::addStarCounter(int world, int stars, eng::Node* plate) {
    eng::Node* digits = getNodeByNum("time_n%d.png", stars);
    // The total grows to the left: its width is subtracted here and added again for the slash,
    // which stays 25 left of the plate's position (20 for world 3) however many digits there are.
    placed(digits, plate->getPositionX() - widthOf(digits) - 20, plate->getPositionY() + 25);
    eng::Vec2 row = digits->getPosition();
    // World 3's slash sits 5 pixels further right than the others'.
    eng::Node* slash =
        placed(play::frameSprite("time_n11.png"), row.x + widthOf(digits) - (world == 3 ? 0 : 5), row.y);
    eng::Node* ninety =
        placed(getNodeByNum("time_n%d.png", 90), slash->getPositionX() + widthOf(slash) - 5, row.y);
    eng::Node* star =
        placed(play::imageSprite("firstpage/star_c2.png"), ninety->getPositionX() + widthOf(ninety), row.y);
    // Replaces the fit scale that placed() has just set.
    if (world == 2) {
        star->setScale(1.0f);
    }
    if (world == 3) {
        for (eng::Node* node : {slash, ninety, digits, star}) {
            addChild(node, 0);
        }
    } else {
        for (eng::Node* node : {digits, slash, ninety, star}) {
            addChild(node, 0);
        }
    }
}

// "won / 30" beside the level icon of a plate.
void BigScene::addLevelCounter(int levelsWon, eng::Node* plate, eng::Node* icon) {
    eng::Node* won =
        addPlaced(getNodeByNum("star_n%d.png", levelsWon), plate->getPositionX() + 40, icon->getPositionY());
    eng::Node* slash = addPlaced(play::frameSprite("star_n10.png"), won->getPositionX() + widthOf(won) - 5,
                                 won->getPositionY());
    eng::Node* thirty = addPlaced(getNodeByNum("star_n%d.png", 30),
                                  slash->getPositionX() + widthOf(slash) - 5, slash->getPositionY());
    // Wide digits ("30 / 30") would run past the plate's rounded end: the icon and the counter
    // move left together until the counter ends inside it.
    const float end = thirty->getPositionX() + widthOf(thirty) * scale;
    // At scale 1, a plate at x 200 and 220 wide gives 200 + 110 - 18 = 292. A counter ending at
    // 300 then moves 8 to the left.
    const float plateEnd = plate->getPositionX() + widthOf(plate) * scale / 2 - PLATE_END_ROOM * scale;
    if (end > plateEnd) {
        for (eng::Node* node : {icon, won, slash, thirty}) {
            // Both ends were measured before the loop, so all four nodes move by the same distance
            // and keep their gaps.
            node->setPositionX(node->getPositionX() - (end - plateEnd));
        }
    }
}

// A lock over a locked world's picture with "star x needed".
void BigScene::addLockMarks(int world, eng::Node* picture) {
    eng::Node* lock =
        placed(play::imageSprite("firstpage/lock.png"), picture->getPositionX(), picture->getPositionY());
    eng::Vec2 at = lock->getPosition();
    eng::Node* star = placed(play::frameSprite("star_c2.png"), at.x - 30, at.y - 20);
    eng::Node* times = placed(play::frameSprite("time_x.png"), at.x, at.y - 20);
    int needed = world == 2 ? WORLD_2_STARS : WORLD_3_STARS;
    eng::Node* number = placed(getNodeByNum("time_n%d.png", needed),
                               times->getPositionX() + widthOf(times) / 2 + 10, times->getPositionY());
    // Kept for shakeLock(), so the whole mark shakes together. The pointers are plain ones; the
    // nodes are added to the layer just below.
    lockMarks[world - 1] = {lock, star, times, number};
    if (world == 2) {
        for (eng::Node* node : {lock, star, number, times}) {
            addChild(node, 0);
        }
    } else {
        for (eng::Node* node : {lock, times, star, number}) {
            addChild(node, 0);
        }
    }
}

void BigScene::sayWhatOpens(int world) {
    const eng::Node* picture = getChildByTag(TAG_WORLD_1 + world - 1);
    if (!picture) {
        return;
    }
    const int needed = world == 2 ? WORLD_2_STARS : WORLD_3_STARS;
    // World 2 counts the stars of world 1, world 3 those of worlds 1 and 2: totals of 45 and 60
    // show 105 against the 150 needed.
    const int have = world == 2 ? getScoreByNum(1) : getScoreByNum(1) + getScoreByNum(2);
    // TRANSLATORS: a note when a locked world is touched: the stars it needs and the world, then
    // the stars the player has (in the worlds before it); two lines of about 30 letters.
    const char* collect = tr("Collect %d \u2605 to open World %d");
    // TRANSLATORS: the second line of that note: the stars the player has (about 30 letters).
    const char* youHave = tr("You have %d \u2605");
    // The numbers are filled in by position, so a translation of the first line must keep the
    // stars before the world.
    const std::string text = eng::format(collect, needed, world) + "\n" + eng::format(youHave, have);
    // Just under the world's picture, over the plate.
    const float y = picture->getPositionY() - heightOf(picture) * scale / 2;
    play::showNotice(this, text, y);
}

void BigScene::liziCallback() {
    eng::Node* star = getChildByTag(TAG_SHOOTING_STAR);
    // There is no star under reduced motion or when its particle file gave none.
    if (!star) {
        return;
    }
    eng::Size visible = play::visibleSize();
    long rise = lrand48() % 1000;
    // Starts 100 beyond the right edge, between 0 and 999 above mid-height. With a width of 640
    // the flight runs from x 740 to -560, out of sight on the left.
    star->setPosition(visible.width + 100, visible.height / 2 + float(rise));
    long pause = lrand48() % 5;
    // The last step calls this method again instead of repeating one fixed action, so every flight
    // gets a new height and a new pause of 0 to 4 seconds.
    star->runAction(eng::Sequence::create({
        eng::DelayTime::create(float(pause)),
        eng::MoveBy::create(2.0f, eng::Vec2(-1300, -1300)),
        eng::CallFunc::create([this] { liziCallback(); }),
    }));
}

void BigScene::menuMainCallback(eng::Ref*) {
    fadeTo<MainScene>();
}

int BigScene::getScoreByNum(int world) {
    return savedkeys::worldStarTotal(world);
}

eng::Node* BigScene::getNodeByNum(const char* format, int number) {
    return buildDigitRow(format, number, -3, 0, -1);
}

int BigScene::power(int base, int exponent) {
    return digitPower(base, exponent);
}

// Listening starts here and not in init(), so this layer does not answer touches or keys while the
// screen is still fading in.
void BigScene::onEnterTransitionDidFinish() {
    eng::Layer::onEnterTransitionDidFinish();
    listenToTouchesAndKeys(this);
}

// True claims the touch; the world is chosen on release, in onTouchEnded().
bool BigScene::onTouchBegan(eng::Touch*) {
    eng::log("onTouchBegan");
    return true;
}

void BigScene::onTouchMoved(eng::Touch*) {
    eng::log("onTouchMoved");
}

void BigScene::onTouchEnded(eng::Touch* touch) {
    eng::log("onTouchEnded");
    // Bounding boxes are in the layer's coordinates, so the touch has to be converted before the
    // comparison.
    eng::Vec2 location = convertToNodeSpace(touch->getLocation());
    // Sounds for a release anywhere on the layer, also beside the pictures.
    if (effectsOn) {
        eng::playEffectOnce("music/point.mp3");
    }
    // The first picture that holds the touch decides, even when its world is locked.
    for (int k = 0; k < 3; ++k) {
        eng::Node* picture = getChildByTag(TAG_WORLD_1 + k);
        if (picture && picture->getBoundingBox().containsPoint(location)) {
            chooseWorld(k + 1);
            return;
        }
    }
}

// The Back key takes the same way out as the Back button.
void BigScene::onKeyReleased(int keyCode) {
    if (isBackKey(keyCode)) {
        fadeTo<MainScene>();
    }
}
