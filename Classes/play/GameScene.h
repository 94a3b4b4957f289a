#pragma once
#include <functional>
#include <string>

#include "board/BoardHost.h"
#include "bridge/SorvantileUtil.h"
#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"
#include "engine/base/RefVector.h"
#include "engine/scene/Layer.h"

namespace eng {
class Action;
class Event;
class EventListenerKeyboard;
class EventListenerTouchOneByOne;
class Scene;
class TMXLayer;
class TMXTiledMap;
class Touch;
} // namespace eng

class GameBox;
class GameTile;

// Result pages built since the program started, over every play screen (the interstitial of the
// early levels goes out on every second one). Never saved.
extern int resultPageCount;

// The play screen: the layer that runs one level, from the goal tip to the result page. It owns
// the board; the board's sprites are its children and the board's delayed steps run on it.
class GameScene : public eng::Layer, public SorvantileUtil, public BoardHost {
public:
    // Tags of the nodes the play screen looks up again.
    static constexpr int TAG_DIGIT = 10;
    static constexpr int TAG_TILE = 20;
    static constexpr int TAG_TIME_BAR = 30;
    static constexpr int TAG_SCORE_TITLE = 32;
    static constexpr int TAG_SCORE_HOLDER = 33;
    static constexpr int TAG_TARGETS_CLEARED = 35;
    static constexpr int TAG_TARGET_SLASH = 36;
    static constexpr int TAG_GOAL_TIP = 37;
    static constexpr int TAG_GOAL_MASK = 38;
    static constexpr int TAG_PAUSE_PAGE = 39;
    static constexpr int TAG_PAUSE_MENU = 40;
    static constexpr int TAG_PAUSE_CONTINUE = 41;
    static constexpr int TAG_PAUSE_RETRY = 42;
    static constexpr int TAG_RESULT_PAGE = 43;
    static constexpr int TAG_RESULT_PANEL = 44;
    static constexpr int TAG_RESULT_MENU = 45;
    static constexpr int TAG_RESULT_NEXT = 46;
    static constexpr int TAG_RESULT_RETRY = 47;
    static constexpr int TAG_LOAD_FAILED_PAGE = 48;
    static constexpr int TAG_RATE_PROMPT = 1111;
    static constexpr int TAG_RATE_CLOSE = 1112;
    static constexpr int TAG_RATE = 1113;

    // A new scene holding a new play screen for the level stored under "nowbigLevel" and
    // "nowsmallLevel", or for the map file being played (MapFileLevel.h). When the play screen
    // cannot be set up the scene is empty.
    static eng::Scene* createScene();
    static GameScene* create();

    ~GameScene() override;

    // --- Set-up, frames and listeners (GameSceneSetup.cpp) ---
    bool init() override;
    // Builds the board and applies the level map; false when the map cannot be loaded.
    bool initData();
    // Loads the sprite sheets and animations, then builds the backdrop and heads-up display.
    void initBackgroundMap();
    // The sprite sheets and frame animations that the board and the display use.
    void loadSheetsAndAnimations();
    // Starts decoding those sheets on a worker thread (level selection calls it), so that
    // opening a level finds its biggest pictures ready instead of decoding them for 50 ms.
    static void preloadArt();
    // Registers the touch and key listeners (input is ignored while the scene fades in).
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    void update(float dt) override;

    // --- Backdrop, heads-up display and edges (GameSceneDisplay.cpp) ---
    void addMapEdge();
    // Top-left corner of map cell (column, row from the top) on the play screen.
    eng::Vec2 getTitlePoint(int column, int mapRow) const;
    // True when the base layer's cell (column, row from the top) is playable: neither a hole
    // nor a stone. Cells outside the map are not playable.
    bool getTileGID(const eng::Vec2& cell) const;

    // --- Clock, score and end of level (GameSceneClock.cpp) ---
    // Reads the level's seconds from the time table (a map file brings its own); a table without
    // the level marks it missing.
    void getTimeLimit();
    // The clock: updateTime every 1.0 s from the dismissal of the goal tip to the decision.
    void startClock();
    void stopClock();
    void updateTime(float dt);
    void setScore(int score) override;
    void checkOver() override;
    eng::Node* boardNode() override { return this; }

    // --- Goal tip (GameSceneGoalTip.cpp) ---
    void showTaskTip();

    // --- Pause page and Back key (GameScenePause.cpp) ---
    void stopCallback(eng::Ref* sender);
    void menuCallback(eng::Ref* sender);
    void onKeyReleased(int keyCode, eng::Event* event);
    // The Menu buttons and Back on a level that cannot be loaded: to level selection, or from a
    // map file to the title screen.
    void leaveLevel();

    // --- Swap input (GameSceneSwap.cpp) ---
    bool onTouchBegan(eng::Touch* touch, eng::Event* event);
    void onTouchMoved(eng::Touch* touch, eng::Event* event);
    void onTouchEnded(eng::Touch* touch, eng::Event* event);
    void operationTile(const eng::Vec2& location);
    void changeWithTileABandSel(GameTile* a, GameTile* b, std::function<void(eng::Node*)> callback);
    void changeWithTileBack(GameTile* a, GameTile* b);
    void checkSenderandData(eng::Node* node);
    // The cell under a touch location (the outside cell off the board).
    GameTile* tileAtLocation(const eng::Vec2& location) const;

    // --- Idle hint (GameSceneHint.cpp) ---
    void outTimeTip(float dt);
    // Arms the idle hint (again): a repeating 4 s timer.
    void armIdleHint();
    void cancelIdleHint();

    // --- Result page (GameSceneResult.cpp) ---
    void overPage();
    void addStar();
    void showRate();
    void rateMenuBack(eng::Ref* sender);
    // Stars for the seconds left after a win.
    static int starsForTimeLeft(int secondsLeft);

    // --- Level that cannot be loaded (GameSceneLoadFailed.cpp) ---
    void showLoadFailedPage();

    // --- Digit rows ---
    eng::Node* getNodeByNum(const char* format, int number);
    int power(int base, int exponent);

    // Fields, in the game's order.
    eng::RefPtr<GameBox> gameBox;
    GameTile* selectedTile = nullptr;
    GameTile* targetTile = nullptr;
    float scale = 0;
    bool goalTipShowing = false;
    bool paused = false;
    int timeLimit = 0;
    int timeLeft = 0;
    bool levelWon = false;
    bool levelOver = false;
    GameTile* hintTile1 = nullptr;
    GameTile* hintTile2 = nullptr;
    eng::TMXLayer* baseLayer = nullptr;
    bool hintShowing = false;
    eng::RefPtr<eng::Action> hintAction1;
    eng::RefPtr<eng::Action> hintAction2;
    bool swapDone = false;
    int starCount = 0;
    int starsShown = 0;
    int world = 0;
    int level = 0;
    int targetTotal = 0;
    int targetsCleared = 0;
    eng::RefVector<GameTile> targetTiles;
    bool effectsOn = false;

    // The level's map or its time could not be read: the play screen only offers the way back
    // to level selection and never saves progress.
    bool levelMissing = false;
    // The level is a map file played outside the worlds (world and level are 0): nothing is
    // saved, the result page offers Retry and Menu, and Menu leads to the title screen.
    bool fromMapFile = false;
    // The map this play screen loads: "tmx/W-L.tmx" or the map file.
    std::string mapPath;
    // The level map node (the board's cells and background pieces), child of the play screen.
    eng::TMXTiledMap* levelMap = nullptr;
    eng::RefPtr<eng::EventListenerTouchOneByOne> touchListener;
    eng::RefPtr<eng::EventListenerKeyboard> keyListener;

protected:
    GameScene();
};
