#pragma once
#include <functional>
#include <string>
#include <vector>

#include "app/Settings.h"
#include "board/BoardHost.h"
#include "bridge/SorvantileUtil.h"
#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"
#include "engine/base/RefVector.h"
#include "engine/scene/Layer.h"

namespace eng {
class Action;
class Sprite;
class Event;
class EventListenerKeyboard;
class EventListenerTouchOneByOne;
class Scene;
class TMXLayer;
class TMXTiledMap;
class Touch;
} // namespace eng

class FocusRing;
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
    // Feedback while playing, above the board or on the time bar and the result page; drawn
    // only, taking no input.
    static constexpr int TAG_SELECTION = 61;  // the glow under the selected tile
    static constexpr int TAG_POINTS = 62;     // the points of a cleared line, rising
    static constexpr int TAG_COMBO = 63;      // "Combo ×N" after several clears in one cascade
    static constexpr int TAG_STAR_MARK = 64;  // 64, 65, 66: the time bar's marks of one, two, three stars
    static constexpr int TAG_TIMES_UP = 67;   // "Time's up!" before the FAILED page
    static constexpr int TAG_STAR_PLACE = 68; // 68, 69, 70: the result page's empty star places
    static constexpr int TAG_CURSOR = 71;     // the ring round the keys' cursor cell
    // The pause page's cover over the board: a pause shows nothing to plan moves on.
    static constexpr int TAG_PAUSE_COVER = 72;
    // The pause page's way to the settings page: its button, in a menu of its own.
    static constexpr int TAG_PAUSE_SETTINGS = 73;
    static constexpr int TAG_PAUSE_SETTINGS_MENU = 74;
    // The result page's line saying that the level was played on a relaxed clock.
    static constexpr int TAG_RELAXED_MARK = 75;
    // On the goal tip: the cards that explain ice, walls and stones the first time a level has
    // them (76, 77, 78), the level's seconds, and a row per kind of target (80, 81, 82 for those
    // of 1, 2 and 3 clears).
    static constexpr int TAG_CARD = 76;
    static constexpr int TAG_TIP_SECONDS = 79;
    static constexpr int TAG_TIP_KIND = 80;
    // The seconds left, right of the time bar.
    static constexpr int TAG_COUNTDOWN = 83;
    // The FAILED page's "7 of 8 targets", on the result layer.
    static constexpr int TAG_FAILED_TARGETS = 84;
    // The large picture a result star is drawn from while it drops.
    static constexpr int TAG_STAR_DROP = 85;
    // The last seconds, shown large and pulsing.
    static constexpr int LAST_SECONDS = 10;

    // More seconds left than these earn one, two and three stars.
    static constexpr int SECONDS_FOR_STARS[3] = {6, 12, 20};
    // How long "Time's up!" shows before the FAILED page, in seconds.
    static constexpr float TIMES_UP_SECONDS = 1.0f;

    // A new scene holding a new play screen for the level stored under "nowbigLevel" and
    // "nowsmallLevel", or for the map file being played (MapFileLevel.h). When the play screen
    // cannot be set up the scene is empty.
    // The name its files go by where they arrive by screen (MenuParts.h: fadeTo).
    static constexpr const char* SCREEN = "play";
    static eng::Scene* createScene();
    static GameScene* create();

    ~GameScene() override;

    // --- Set-up, frames and listeners (GameSceneSetup.cpp) ---
    bool init() override;
    // Builds the board and applies the level map; false when the map cannot be loaded.
    bool initData();
    // Loads the sprite sheets and animations, then builds the backdrop and heads-up display.
    void initBackgroundMap();
    // The sprite sheets and frame animations that the board and the display use. A sheet the
    // host has not brought yet (a page brings the sweep's behind the level) is loaded, with its
    // animations, when it comes; until then its effects are left out.
    void loadSheetsAndAnimations();
    void addAnimations();
    void loadSheetsThatCame();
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
    // The relaxed clock the player chose (levels of the worlds only; a map file keeps its time):
    // the level lasts longer, or has no end, and timeLeft then counts down from the longer time.
    void applyRelaxedClock();
    // The seconds the level's normal clock would show now: what the stars are counted from.
    int normalSecondsLeft() const { return timeLeft - (timeLimit - normalTimeLimit); }
    // The clock ends the level when it reaches zero (every clock but "no clock").
    bool clockEndsLevel() const { return relaxedClock != int(settings::RelaxedClock::None); }
    // The clock: updateTime every 1.0 s from the dismissal of the goal tip to the decision.
    void startClock();
    void stopClock();
    void updateTime(float dt);
    void setScore(int score) override;
    void checkOver() override;
    eng::Node* boardNode() override { return this; }
    // The clock ran out: the level is lost, "Time's up!" shows over the still board and the
    // FAILED page follows.
    void timeUp();
    // The time bar's star marks: one at each of SECONDS_FOR_STARS that the level's time
    // reaches, dimmed once the clock has passed it.
    void addStarMarks();
    void updateStarMarks();
    // The number right of the time bar: the seconds left, the last ten large and pulsing.
    void showCountdown();

    // --- Goal tip (GameSceneGoalTip.cpp) ---
    void showTaskTip();
    // The kinds of cell the cards explain, in the order of their tags.
    enum class CardKind { Ice, Wall, Stone };
    // The kinds the level has that the player has not been shown yet.
    std::vector<CardKind> newCardKinds() const;
    // The cards on the goal tip count as seen once the tip is lifted.
    void rememberCardsShown();

    // --- Pause page and Back key (GameScenePause.cpp) ---
    void stopCallback(eng::Ref* sender);
    // The player went away (the window lost its focus, the page was hidden, the computer slept)
    // while the level ran: the pause page opens, so coming back finds the level paused rather
    // than the clock running. No interstitial: the player did not ask for the page.
    void pauseWhileAway();
    void menuCallback(eng::Ref* sender);
    void onKeyReleased(int keyCode, eng::Event* event);
    // The Menu buttons and Back on a level that cannot be loaded: to level selection, or from a
    // map file to the title screen.
    void leaveLevel();
    // What the button with the tag does on the pause or result page (menuCallback's actions).
    void pressPageButton(int tag);
    // Removes the pause page; the board goes on where it stood.
    void closePausePage();
    // Pauses and opens the pause page, asking for an interstitial when the player asked for it.
    void openPausePage(bool askForInterstitial);

    // --- The board standing still (GameSceneHold.cpp) ---
    // hold: the board, its passes, the clock, the hint and the feedback on the board stand still
    // where they are; false: they go on exactly from there. The pages over the board (goal tip,
    // pause and result pages, rate prompt, notes, "Time's up!") keep moving.
    void holdBoard(bool hold);
    // The level has ended: nothing is selected, the hint stands upright, the feedback over the
    // board is gone and the board stands still for good.
    void stillBoardForTheEnd();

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
    // The selection and the swap, for every way of pointing at cells (a finger, a cursor).
    // False while the goal tip, the pause page or the end of the level leaves the board alone.
    bool boardTakesInput() const;
    // A press on cell: with a tile waiting for a second tap, a neighbour swaps with it (as a drag
    // onto it would); otherwise a coloured, unfrozen tile becomes the selection.
    void pressTile(GameTile* cell);
    // The press that began on cell ends there without having reached another cell: a tap. The
    // selected tile then waits for a second tap; a second tap on it lets it go.
    void tapEnded(GameTile* cell);
    // Tries the exchange of the selected tile with cell, as a drag from it reaching cell does.
    void trySwapWith(GameTile* cell);
    void clearSelection();
    // Shows the glow under the selected tile while a finger holds it or it waits for a tap.
    void showSelection();
    // Lifts the goal tip: the board fills and the clock starts (the first finger lifted, or a key).
    void dismissGoalTip();

    // --- The board from the keys and a game controller (GameSceneCursor.cpp) ---
    // A key on the running board: the goal tip, the cursor and the tile it holds. True when the
    // key did something there; Back and the pause keys are left to onKeyReleased otherwise.
    bool boardKey(int keyCode);
    // A tile picked up, by the keys or a tap, waits for the neighbour to swap with.
    bool tileHeld() const;
    // Shows, moves or hides the cursor's ring for the state the board is in.
    void showCursor();

    // --- Idle hint (GameSceneHint.cpp) ---
    void outTimeTip(float dt);
    // Arms the idle hint (again): a repeating 4 s timer.
    void armIdleHint();
    void cancelIdleHint();
    // Stops the hint's rocking and stands both tiles upright; false when no hint was showing.
    bool stopHintRocking();

    // --- Points and combos of the clears (GameSceneClearFeedback.cpp) ---
    // After a clear pass: the points of each cleared line rise from where it was, and the
    // second and later clears of one cascade show "Combo ×N". before: the colours before the
    // pass, top row first.
    void showClearFeedback(const std::vector<std::string>& before);
    // Removes the points and the callout still showing.
    void removeClearFeedback();

    // --- Result page (GameSceneResult.cpp) ---
    void overPage();
    // Raises the level's stored stars to starCount, with the mark of a relaxed clock's win.
    void saveStars();
    void addStar();
    void showRate();
    void rateMenuBack(eng::Ref* sender);
    // The height of the rate prompt's centre: below the result page's buttons, as far as the
    // screen allows.
    float ratePromptY(float promptHeight) const;
    // Stars for the seconds left after a win.
    static int starsForTimeLeft(int secondsLeft);
    // Where star n (1 to 3) lands on the result panel, for stars starWidth wide.
    eng::Vec2 starPosition(int n, const eng::Node* panel, float starWidth) const;

    // --- Level that cannot be loaded (GameSceneLoadFailed.cpp) ---
    // A map file must pass the checks a level passes before it is played: false, with
    // loadProblems, when it does not.
    bool mapFilePasses();
    // The loader's reasons for a map that could not be loaded, into loadProblems.
    void explainMapFailure();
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

    // The level's own time limit and the relaxed clock it is played on (RelaxedClock's value; 0
    // the normal clock, when timeLimit is normalTimeLimit).
    int normalTimeLimit = 0;
    int relaxedClock = 0;

    // The level's map or its time could not be read, or a map file breaks a level's rules: the
    // play screen only offers the way back to level selection and never saves progress.
    bool levelMissing = false;
    // Why, one sentence each ("cell 0,0: a target on a hole; ..."); the page shows the first.
    std::vector<std::string> loadProblems;
    // The level is a map file played outside the worlds (world and level are 0): nothing is
    // saved, the result page offers Retry and Menu, and Menu leads to the title screen.
    bool fromMapFile = false;
    // The map this play screen loads: "tmx/W-L.tmx" or the map file.
    std::string mapPath;
    // Sheets still to come (loadSheetsAndAnimations), and the listener that waits for them.
    std::vector<std::string> sheetsToCome;
    int sheetArrivals = 0;
    // The level map node (the board's cells and background pieces), child of the play screen.
    eng::TMXTiledMap* levelMap = nullptr;
    eng::RefPtr<eng::EventListenerTouchOneByOne> touchListener;
    eng::RefPtr<eng::EventListenerKeyboard> keyListener;

    // The result page has been built (once per play screen; levelOver is set already when the
    // clock runs out, a second before the FAILED page).
    bool resultShown = false;
    // The selected tile waits for a second tap (it was tapped, not dragged).
    bool tapArmed = false;
    // Finger 0 is down on the tile its press selected.
    bool fingerOnSelection = false;
    // Where finger 0 came down, and whether it has reached another cell since.
    GameTile* pressCell = nullptr;
    bool pressWandered = false;
    // The selected tile was already waiting for a tap when this press came down on it.
    bool pressOnArmed = false;
    // Clear passes since the board last came to rest.
    int clearPasses = 0;
    // The glow under the selected tile (a child of the play screen), or null.
    eng::Sprite* selectionGlow = nullptr;
    // The keys' cursor: its cell (column, row; -1 until it is first placed), whether the player
    // steers with keys (a touch or a mouse press hides it), and its ring, a child of the play
    // screen.
    int cursorX = -1;
    int cursorY = -1;
    bool cursorShown = false;
    FocusRing* cursorRing = nullptr;

protected:
    GameScene();
};
