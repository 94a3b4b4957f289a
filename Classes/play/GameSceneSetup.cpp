// Set-up of the play screen: the level's keys, the board and its map, the sprite sheets and
// animations, the input listeners and the per-frame step of the board.
#include <iterator>
#include <new>

#include "app/SavedKeys.h"
#include "app/ScreenFit.h"
#include "board/GameBox.h"
#include "board/GameTile.h"
#include "board/LevelPieces.h"
#include "engine/action/Action.h"
#include "engine/base/Log.h"
#include "engine/base/RefVector.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/platform/ScreenFiles.h"
#include "engine/scene/Animation.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/TMXTiledMap.h"
#include "engine/scene/Texture2D.h"
#include "menus/DigitRow.h"
#include "play/GameScene.h"
#include "play/GameText.h"
#include "play/MapFileLevel.h"
#include "play/PlayNodes.h"

namespace {

// The board is built to this size and initData turns down a map of any other size, so its loop can
// read every cell of the map without a range check.
constexpr int MAP_COLUMNS = 8;
constexpr int MAP_ROWS = 10;
constexpr int Z_LEVEL_MAP = 22;
constexpr int Z_COVER = 50;

// One row of the table below. The format takes the numbers 1 to lastFrame: "v_delete" asks the
// frame cache for m_b1.png up to m_b12.png.
struct FrameAnimation {
    const char* name;
    const char* frameFormat;
    int lastFrame;
    float delay;
};

constexpr FrameAnimation ANIMATIONS[] = {
    {"v_delete", "m_b%d.png", 12, 0.05f},
    {"h_delete", "m_w%d.png", 11, 0.05f},
    {"bomp", "monster_b%d.png", 8, 0.05f},
    {"flash", "flash_%d.png", 6, 0.15f},
};

// The font is among them: a level's first points and combo would otherwise read and decode it in
// the middle of a cascade, and that frame came 30 ms late (the language's own letters are loaded
// with them: loadTextSheets).
constexpr const char* SHEETS[] = {"plist/monsterlist.plist", "plist/sandian.plist", "plist/scorenum.plist",
                                  "plist/num.plist",         "plist/bomp.plist",    "plist/font.plist"};

} // namespace

GameScene::GameScene() = default;

// The arrival callback holds a bare this, so it has to be taken off before the screen goes. Zero
// in sheetArrivals means that no callback is registered.
GameScene::~GameScene() {
    if (sheetArrivals != 0) {
        eng::screenfiles::stopListening(sheetArrivals);
    }
    // The board's tiles still refer to nodes among our children; let them go while those exist.
    gameBox.reset();
    targetTiles.clear();
}

// Null comes back when memory runs out or init() returns false; in the second case the half-built
// screen is deleted here, before autorelease has been asked to look after it.
GameScene* GameScene::create() {
    GameScene* screen = new (std::nothrow) GameScene();
    if (screen && screen->init()) {
        screen->autorelease();
        return screen;
    }
    delete screen;
    return nullptr;
}

// The scene is returned even when no screen could be made, and it is then empty. That happens when
// init() finds no chosen level.
eng::Scene* GameScene::createScene() {
    eng::Scene* scene = eng::Scene::create();
    if (GameScene* screen = GameScene::create()) {
        scene->addChild(screen);
    }
    return scene;
}

// Returns false only when the layer itself fails or no level is chosen. A level that cannot be
// loaded still gives a working screen: levelMissing is set and the load-failed page takes the
// place of the board.
bool GameScene::init() {
    if (!eng::Layer::init()) {
        return false;
    }
    effectsOn = savedkeys::effectsOn();
    selectedTile = nullptr;
    targetTile = nullptr;
    scale = screenFitScale();
    // A map file being played goes before the saved choice. On this path world and level are not
    // set here, and mapPath comes from the file instead of being built from the two numbers.
    if (const MapFileLevel* file = playedMapFile()) {
        fromMapFile = true;
        mapPath = file->path;
        eng::log("GameScene: playing the map file %s", mapPath.c_str());
    } else {
        world = savedkeys::chosenWorld();
        level = savedkeys::chosenLevel();
        // Either number below zero means that nothing was chosen. World 2 with level 5 passes and
        // gives tmx/2-5.tmx.
        if (world < 0 || level < 0) {
            eng::log("GameScene: no level chosen (nowbigLevel %d, nowsmallLevel %d), ending", world, level);
            eng::Director::getInstance()->end();
            return false;
        }
        eng::log("biglevel:%d,smalllevel:%d", world, level);
        mapPath = eng::format("tmx/%d-%d.tmx", world, level);
    }
    eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("plist/edge.plist");

    // From here on levelMissing is the gate: once it is true, neither the map file check nor
    // initData runs. A new loading step belongs before the test of levelMissing below and should
    // report failure through the same flag.
    getTimeLimit();
    applyRelaxedClock();
    if (fromMapFile && !levelMissing && !mapFilePasses()) {
        levelMissing = true;
    }
    if (!levelMissing && !initData()) {
        levelMissing = true;
    }
    // initData makes the board before it reads the map, so a bad map leaves a GameBox behind.
    // Dropping it is what makes update() return at once, since the update is scheduled for a
    // failed level too.
    if (levelMissing) {
        // Nothing of the level can run: no board, no clock, no progress to save.
        gameBox.reset();
        targetTiles.clear();
        baseLayer = nullptr;
        showLoadFailedPage();
    } else {
        initBackgroundMap();
    }
    paused = false;
    levelOver = false;
    hintShowing = false;
    eng::log("game start");
    if (!levelMissing) {
        showTaskTip();
    }
    hintTile1 = nullptr;
    hintTile2 = nullptr;
    scheduleUpdate();
    return true;
}

// Builds the board, then the map, then copies the map's cells into the board. Each return of false
// comes before the map is added as a child, so a failed load leaves no map node on the screen for
// init() to remove.
bool GameScene::initData() {
    gameBox = GameBox::create(eng::Size(MAP_COLUMNS, MAP_ROWS));
    if (!gameBox) {
        eng::log("GameScene: level %d-%d cannot be loaded: the board could not be built", world, level);
        loadProblems.push_back("the board could not be built");
        return false;
    }
    gameBox->scene = this;

    // Returns false so that a failing step can log, explain and leave initData in one statement.
    auto unreadable = [this] {
        eng::log("GameScene: level %d-%d cannot be loaded: map %s is missing or unreadable", world, level,
                 mapPath.c_str());
        explainMapFailure();
        return false;
    };
    // The map's size before its layers are read: its node holds a sprite for every tile of every
    // layer, and a few kilobytes of compressed layers can claim millions.
    eng::TMXMapInfo mapInfo;
    if (!eng::TMXTiledMap::readInfo(mapPath, mapInfo, eng::TMXRead::Header)) {
        return unreadable();
    }
    if (mapInfo.width != MAP_COLUMNS || mapInfo.height != MAP_ROWS) {
        eng::warn("GameScene: level %d-%d cannot be loaded: map %s is %dx%d tiles; a level is %dx%d", world,
                  level, mapPath.c_str(), mapInfo.width, mapInfo.height, MAP_COLUMNS, MAP_ROWS);
        loadProblems.push_back(eng::format("the map is %d x %d tiles; a level is %d x %d", mapInfo.width,
                                           mapInfo.height, MAP_COLUMNS, MAP_ROWS));
        return false;
    }
    // The second read is the full one, without the header limit, and fills the same mapInfo. It
    // runs only once the size is known to be 8 x 10.
    eng::TMXTiledMap* map =
        eng::TMXTiledMap::readInfo(mapPath, mapInfo) ? eng::TMXTiledMap::createWithInfo(mapInfo) : nullptr;
    if (!map) {
        return unreadable();
    }
    levelMap = map;
    map->setPosition(40 * scale, 168 * scale);
    map->setScale(scale);
    addChild(map, Z_LEVEL_MAP);

    // Layers are told apart by their place among the visible ones, not by name: first the base,
    // second the props, third the walls. Hiding a layer in the map file therefore moves the later
    // ones up a place.
    std::vector<eng::TMXLayer*> layers = map->getVisibleLayers();
    eng::TMXLayer* propsLayer = layers.size() > 1 ? layers[1] : nullptr;
    eng::TMXLayer* wallLayer = layers.size() > 2 ? layers[2] : nullptr;
    baseLayer = layers.empty() ? nullptr : layers[0];
    gameBox->bgLayer = propsLayer ? propsLayer : baseLayer;
    if (wallLayer) {
        gameBox->wallLayer = wallLayer;
        // The wall layer serves as data only; the cover sprites made below are what the player
        // sees in its place.
        wallLayer->setVisible(false);
    }
    targetTotal = 0;

    // One frame serves every cover of the level; its rectangle follows the last wall or ice met.
    eng::RefPtr<eng::SpriteFrame> coverFrame =
        eng::SpriteFrame::createWithFile("plist/02.png", eng::Rect(0, 0, 90, 90));
    // A map without a visible layer still counts as loaded, but no cell is read, no target is
    // counted and no edge is added.
    if (!baseLayer) {
        return true;
    }
    for (int i = 0; i < MAP_COLUMNS; ++i) {
        for (int j = 0; j < MAP_ROWS; ++j) {
            const eng::Vec2 mapCell{float(i), float(j)};
            // The map counts its rows from the top and the board from the bottom, so the row is
            // turned over: j = 0 is board row 9 and j = 9 is board row 0.
            GameTile* cell = gameBox->objectAtXandY(i, MAP_ROWS - 1 - j);
            uint32_t base = baseLayer->getTileGIDAt(mapCell);
            // A hole takes the cell off the board and leaves its map tile as it is. A stone keeps
            // the cell on the board, marks it as a wall and hides the map's own picture.
            if (base == piece::HOLE) {
                cell->onBoard = false;
            } else if (base == piece::STONE) {
                cell->wall = true;
                if (eng::Sprite* tile = baseLayer->getTileAt(mapCell)) {
                    tile->setVisible(false);
                }
            }
            if (propsLayer) {
                int n = int(propsLayer->getTileGIDAt(mapCell));
                // Tile number 0 is an empty place in a tiled map, so only numbers above it
                // describe a piece.
                if (n > 0) {
                    cell->setProps(n, 2);
                    if (piece::isTarget(n)) {
                        // The list and the total grow together, one entry for each target cell.
                        // Only the props layer is counted; a target number in the wall layer would
                        // not add to the goal.
                        targetTiles.pushBack(cell);
                        ++targetTotal;
                    }
                }
            }
            if (wallLayer) {
                int n = int(wallLayer->getTileGIDAt(mapCell));
                if (n > 0) {
                    // On a cell with an entry in both layers this is the second setProps call, so
                    // the wall layer's number is applied last.
                    cell->setProps(n, 2);
                    if (coverFrame) {
                        if (n == piece::WALL) {
                            coverFrame->setRect(eng::Rect(0, 90, 90, 90));
                        } else if (n == piece::ICE) {
                            coverFrame->setRect(eng::Rect(90, 90, 90, 90));
                        }
                    }
                    eng::Sprite* cover =
                        coverFrame ? eng::Sprite::createWithSpriteFrame(coverFrame.get()) : nullptr;
                    // A missing picture gives a blank sprite, so a cell with a wall entry gets a
                    // cover node either way.
                    if (!cover) {
                        cover = eng::Sprite::create();
                    }
                    cover->setScale(scale);
                    // The origin is the map's own (40, 168), a cell is 90 wide and 45 moves to its
                    // centre. At scale 1 the cell x = 2, y = 3 lands at 40 + 180 + 45 = 265 and
                    // 168 + 270 + 45 = 483.
                    cover->setPosition(40 * scale + 90 * scale * float(cell->x) + 45 * scale,
                                       168 * scale + 90 * scale * float(cell->y) + 45 * scale);
                    addChild(cover, Z_COVER);
                    cell->coverNode = cover;
                }
            }
        }
    }
    addMapEdge();
    return true;
}

// Uses the same SHEETS list as loadSheetsAndAnimations, so a sheet added there is both preloaded
// and loaded.
void GameScene::preloadArt() {
    eng::SpriteFrameCache::getInstance()->preloadTextures({std::begin(SHEETS), std::end(SHEETS)});
    // The pictures of the backdrop and of the goal tip that opens every level, and the glow of the
    // first tile the player picks up.
    eng::Director::getInstance()->getTextureCache()->preloadImages(
        {"bg2.jpg", "gamescene/frame_e1.png", "gamescene/mask.png", "gamescene/time_out_e1.png",
         "gamescene/tile_glow.png"});
}

// Sheets that are here go into the frame cache now; the others wait in sheetsToCome until
// loadSheetsThatCame takes them. The animations come after the sheets because they are put
// together from cached frames by name.
void GameScene::loadSheetsAndAnimations() {
    eng::SpriteFrameCache* frames = eng::SpriteFrameCache::getInstance();
    for (const char* sheet : SHEETS) {
        if (eng::screenfiles::comesLater(sheet)) {
            sheetsToCome.emplace_back(sheet);
            continue;
        }
        frames->addSpriteFramesWithFile(sheet);
    }
    play::loadTextSheets(false);
    addAnimations();
    if (!sheetsToCome.empty()) {
        eng::log("GameScene: %zu sheet(s) still to come, %s first: their effects join when they do",
                 sheetsToCome.size(), sheetsToCome.front().c_str());
        sheetArrivals = eng::screenfiles::listenForArrivals([this] { loadSheetsThatCame(); });
    }
}

// Runs once at loading and again after late sheets arrive. Each run goes through the whole table,
// including animations that were already complete.
void GameScene::addAnimations() {
    eng::SpriteFrameCache* frames = eng::SpriteFrameCache::getInstance();
    eng::AnimationCache* animations = eng::AnimationCache::getInstance();
    for (const FrameAnimation& wanted : ANIMATIONS) {
        eng::RefVector<eng::SpriteFrame> list;
        for (int n = 1; n <= wanted.lastFrame; ++n) {
            // A frame that is not in the cache is skipped and the rest close up: with 3 of the 12
            // "v_delete" frames absent, the list holds 9.
            if (eng::SpriteFrame* frame = frames->getSpriteFrameByName(eng::format(wanted.frameFormat, n))) {
                list.pushBack(frame);
            }
        }
        eng::Animation* animation = eng::Animation::create(list, wanted.delay);
        if (!animation) {
            // Its sheet did not load: the effect is left out, the level still plays (a sheet still
            // to come brings it then).
            if (sheetsToCome.empty()) {
                eng::log("GameScene: animation %s has no frames and will not play", wanted.name);
            }
            continue;
        }
        animation->setRestoreOriginalFrame(false);
        animations->addAnimation(animation, wanted.name);
    }
}

// Called on arrivals. It may find several sheets ready or none, and it rebuilds the animations
// only when at least one was loaded.
void GameScene::loadSheetsThatCame() {
    eng::SpriteFrameCache* frames = eng::SpriteFrameCache::getInstance();
    bool loaded = false;
    for (auto it = sheetsToCome.begin(); it != sheetsToCome.end();) {
        if (eng::screenfiles::comesLater(*it)) {
            ++it;
            continue;
        }
        frames->addSpriteFramesWithFile(*it);
        eng::log("GameScene: %s came; its effects join the level", it->c_str());
        // erase gives back the next entry, which is why the loop header does not advance the
        // iterator itself.
        it = sheetsToCome.erase(it);
        loaded = true;
    }
    if (loaded) {
        addAnimations();
    }
    // With nothing left to wait for, the callback is taken off. Setting the number to zero keeps
    // the destructor from stopping it a second time.
    if (sheetsToCome.empty()) {
        eng::screenfiles::stopListening(sheetArrivals);
        sheetArrivals = 0;
    }
}

// The null tests keep a second call from registering twice. onExit empties both pointers, so a
// screen that is entered again gets fresh listeners.
void GameScene::onEnterTransitionDidFinish() {
    eng::Layer::onEnterTransitionDidFinish();
    eng::EventDispatcher* dispatcher = eng::Director::getInstance()->getEventDispatcher();
    if (!touchListener) {
        touchListener = eng::EventListenerTouchOneByOne::create();
        touchListener->setSwallowTouches(true);
        touchListener->onTouchBegan = [this](eng::Touch* touch, eng::Event* event) {
            return onTouchBegan(touch, event);
        };
        touchListener->onTouchMoved = [this](eng::Touch* touch, eng::Event* event) {
            onTouchMoved(touch, event);
        };
        touchListener->onTouchEnded = [this](eng::Touch* touch, eng::Event* event) {
            onTouchEnded(touch, event);
        };
        dispatcher->addEventListenerWithSceneGraphPriority(touchListener.get(), this);
    }
    if (!keyListener) {
        keyListener = eng::EventListenerKeyboard::create();
        keyListener->onKeyReleased = [this](int keyCode, eng::Event* event) {
            onKeyReleased(keyCode, event);
        };
        dispatcher->addEventListenerWithSceneGraphPriority(keyListener.get(), this);
        // A player who came here on the keys finds the cursor; a touch or a mouse press hides it.
        cursorShown = dispatcher->getInputDevice() == eng::InputDevice::Keys;
        // Only a change to the pointer is handled here: it hides the cursor at once. A change to
        // the keys does not show it from this observer.
        dispatcher->addInputDeviceObserver(this, [this](eng::InputDevice device) {
            if (device == eng::InputDevice::Pointer) {
                cursorShown = false;
                showCursor();
            }
        });
    }
}

// Undoes onEnterTransitionDidFinish. The callbacks hold this, and the device observer was
// registered along with the key listener, so the two are removed together.
void GameScene::onExit() {
    eng::EventDispatcher* dispatcher = eng::Director::getInstance()->getEventDispatcher();
    if (touchListener) {
        dispatcher->removeEventListener(touchListener.get());
        touchListener.reset();
    }
    if (keyListener) {
        dispatcher->removeEventListener(keyListener.get());
        dispatcher->removeInputDeviceObserver(this);
        keyListener.reset();
    }
    eng::Layer::onExit();
}

void GameScene::update(float dt) {
    if (!gameBox) {
        return;
    }
    // A pass that scores is a clear pass: its lines are told apart by the colours it took.
    const bool passDue = gameBox->settlePending;
    // The score and the rows must be taken before the board's update, which may change both. For
    // example, a score going from 300 to 360 in a due pass brings the feedback; an unchanged score
    // brings none.
    const int scoreBefore = gameBox->score;
    std::vector<std::string> before;
    if (passDue) {
        before = gameBox->colourRows();
    }
    gameBox->update(dt);
    if (passDue && gameBox->score > scoreBefore) {
        showClearFeedback(before);
    }
    // A cascade may have taken the selected tile.
    showSelection();
    showCursor();
}

eng::Node* GameScene::getNodeByNum(const char* format, int number) {
    return buildDigitRow(format, number, 1, 0, TAG_DIGIT);
}

int GameScene::power(int base, int exponent) {
    return digitPower(base, exponent);
}
