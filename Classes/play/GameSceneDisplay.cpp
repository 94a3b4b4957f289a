// The backdrop, the heads-up display in the top frame and the outline around the playable cells.
#include <algorithm>

#include "board/LevelPieces.h"
#include "engine/core/Director.h"
#include "engine/scene/Menu.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TMXTiledMap.h"
#include "play/GameScene.h"
#include "play/PlayNodes.h"

namespace {

// Higher values draw over lower ones, so the bar (13) covers its background (12) and both cover
// the top frame (2). Changing one value here can hide a part behind its neighbour.
constexpr int Z_BACKGROUND = 0;
constexpr int Z_TOP_FRAME = 2;
constexpr int Z_SCORE_TITLE = 3;
constexpr int Z_SCORE_ANCHOR = 4;
constexpr int Z_LEVEL_TITLE = 5;
constexpr int Z_LEVEL_ANCHOR = 6;
constexpr int Z_TARGET_TITLE = 7;
constexpr int Z_PAUSE_MENU = 8;
// GameSceneClock.cpp holds its own constant with this name and value, because checkOver() puts
// fresh cleared digits into the same layer. Change both together.
constexpr int Z_TARGET_COUNTER = 9;
constexpr int Z_TIME_BAR_BG = 12;
constexpr int Z_TIME_BAR = 13;
constexpr int Z_SCORE_HOLDER = 14;
constexpr int Z_WORLD_DIGITS = 15;
constexpr int Z_LEVEL_DIGITS = 16;
constexpr int Z_LEVEL_DASH = 17;
// The base for the outline, not a layer in use itself: addMapEdge() adds a running count that
// starts at 1, so a full board of 8 by 10 cells takes 32 to 111.
constexpr int Z_FIRST_EDGE = 31;

// How far the outline's top pieces reach above the board: "edge1.png" is 8 high, centred 1.5
// above the board's top; the tiles are cut a pixel inside it.
constexpr float EDGE_ABOVE_BOARD = 4;

// Between the digits' cells and the dash's in the level number (each cell has room of its own).
constexpr float LEVEL_NUMBER_GAP = 2;

} // namespace

// Builds the display from the top down, each part placed from the ones before it. Content sizes
// are unscaled, so each size used in a position is multiplied by the scale. world, level,
// targetTotal and the time limit must be set before this runs: the numbers are drawn from them
// here, and showCountdown() draws nothing while the limit is 0.
void GameScene::initBackgroundMap() {
    loadSheetsAndAnimations();

    const eng::Size view = play::visibleSize();
    const float W = view.width;
    const float H = view.height;
    const float s = scale;

    addChild(play::centredSprite("bg2.jpg"), Z_BACKGROUND);

    eng::Sprite* frame = play::imageSprite("gamescene/frame_e1.png");
    const eng::Size frameSize = frame->getContentSize();
    frame->setScale(s);
    // Half the scaled height below the top of the view puts the frame's upper edge flush with it.
    // F, its centre, is what most of the display is measured from.
    frame->setPosition(W / 2, H - frameSize.height * s / 2);
    addChild(frame, Z_TOP_FRAME);
    const eng::Vec2 F = frame->getPosition();
    // A quarter of the height above the centre is the middle of the frame's upper half, the shared
    // line of the three titles.
    const float rowY = F.y + frameSize.height * s / 4;

    eng::Sprite* scoreTitle = play::imageSprite("gamescene/score.png");
    scoreTitle->setScale(s);
    scoreTitle->setPosition(W / 8 + 30 * s, rowY);
    addChild(scoreTitle, Z_SCORE_TITLE, TAG_SCORE_TITLE);

    eng::Sprite* scoreAnchor = play::imageSprite("gamescene/frame_e2.png");
    scoreAnchor->setScale(s);
    scoreAnchor->setPosition(W / 8 + 30 * s, F.y - 10 * s);
    scoreAnchor->setVisible(false);
    addChild(scoreAnchor, Z_SCORE_ANCHOR);

    eng::Sprite* levelTitle = play::imageSprite("gamescene/level_e1.png");
    levelTitle->setScale(s);
    levelTitle->setPosition(F.x - W / 8 + 30 * s, rowY);
    addChild(levelTitle, Z_LEVEL_TITLE);

    eng::Sprite* levelAnchor = play::imageSprite("gamescene/frame_e2.png");
    levelAnchor->setScale(s);
    levelAnchor->setPosition(F.x - W / 8 + 30 * s, F.y - 10 * s);
    levelAnchor->setVisible(false);
    addChild(levelAnchor, Z_LEVEL_ANCHOR);
    const eng::Vec2 E = levelAnchor->getPosition();

    eng::Sprite* targetTitle = play::imageSprite("gamescene/target.png");
    targetTitle->setScale(s);
    targetTitle->setPosition(F.x + W / 8 + 50 * s, rowY);
    addChild(targetTitle, Z_TARGET_TITLE);
    const eng::Vec2 T = targetTitle->getPosition();

    eng::MenuItem* pauseButton = play::imageButton("gamescene/btn_pause.png", "gamescene/btn_pause2.png",
                                                   [this](eng::Ref* sender) { stopCallback(sender); });
    pauseButton->setScale(s);
    // The button's centre lies one full button width inside the frame's right edge, which leaves
    // half a width free beside it.
    pauseButton->setPosition(F.x + frameSize.width * 0.5f * s - pauseButton->getContentSize().width * s, F.y);
    eng::Menu* pauseMenu = eng::Menu::createWithItems({pauseButton});
    // With the menu at the origin, the button's position, worked out in scene coordinates, holds
    // unchanged.
    pauseMenu->setPosition(0, 0);
    addChild(pauseMenu, Z_PAUSE_MENU);

    // The icon keeps its own size whatever the fit scale.
    eng::Sprite* targetIcon = play::imageSprite("plist/02.png", eng::Rect(180, 0, 90, 90));
    targetIcon->setPosition(T.x - 80 * s, T.y - 42 * s);
    targetIcon->setScale(0.4f);
    addChild(targetIcon, Z_TARGET_COUNTER);
    const eng::Vec2 icon = targetIcon->getPosition();

    // Must agree with the 0 drawn below: checkOver() redraws the counter only when its count
    // exceeds this value.
    targetsCleared = 0;
    eng::Node* clearedDigits = getNodeByNum("star_n%d.png", 0);
    clearedDigits->setScale(s);
    // Right-aligned, so that the number ends where the slash is placed and grows to the left.
    // checkOver() places later numbers from the slash by the same sum; a change here alone would
    // make the counter jump at the first cleared target.
    clearedDigits->setPosition(icon.x + 100 * s - clearedDigits->getContentSize().width * s, icon.y);
    addChild(clearedDigits, Z_TARGET_COUNTER, TAG_TARGETS_CLEARED);

    eng::Sprite* slash = play::frameSprite("star_n10.png");
    slash->setScale(s);
    slash->setPosition(icon.x + 100 * s, clearedDigits->getPositionY());
    addChild(slash, Z_TARGET_COUNTER, TAG_TARGET_SLASH);

    eng::Node* totalDigits = getNodeByNum("star_n%d.png", targetTotal);
    totalDigits->setScale(s);
    totalDigits->setPosition(slash->getPositionX() + slash->getContentSize().width * s,
                             slash->getPositionY());
    addChild(totalDigits, Z_TARGET_COUNTER);

    eng::Sprite* barBackground = play::imageSprite("gamescene/progress_bg.png");
    barBackground->setScale(s);
    // Hangs the bar under the frame, with its top edge 6 units (scaled) above the frame's lower
    // edge so that the two overlap.
    barBackground->setPosition(F.x, F.y - frameSize.height * 0.5f * s -
                                        barBackground->getContentSize().height * 0.5f * s + 6 * s);
    addChild(barBackground, Z_TIME_BAR_BG);
    // Tiles that drop in from above the board come out from behind the outline's top edge: they
    // are cut where the edge pieces (drawn over the tiles) end, never drawn over the outline or
    // the strip under the time bar. A popping tile of the top row goes behind the edge the same
    // way. Where the top frame reaches into the board (relatively wide frames) the board stays whole.
    const float boardTop = getTitlePoint(0, 0).y;
    const float barBottom = barBackground->getPositionY() - barBackground->getContentSize().height * 0.5f * s;
    // With a scale of 1 the board's top is 1068 and the outline ends at 1072. A bar bottom at 1100
    // gives 1072, one at 1070 gives 1070, and one at 1050 gives 1068, because the outer max never
    // lets the cut go below the board's top.
    const float clipTop = std::max(boardTop, std::min(barBottom, boardTop + EDGE_ABOVE_BOARD * s));
    setChildClip(TAG_TILE, eng::Rect(0, 0, W, clipTop));

    eng::ProgressTimer* timeBar = eng::ProgressTimer::create(play::imageSprite("gamescene/progress1.png"));
    timeBar->setType(eng::ProgressTimer::Type::BAR);
    // Only the width follows the percentage, and the midpoint's x of 0 keeps the left end fixed,
    // so the bar shortens towards the left as updateTime() lowers it.
    timeBar->setBarChangeRate(eng::Vec2(1, 0));
    timeBar->setMidpoint(eng::Vec2(0, 1));
    timeBar->setPercentage(100);
    timeBar->setScale(s);
    timeBar->setPosition(barBackground->getPosition());
    // Has to be in the scene under its tag before showCountdown() runs, which finds the bar by
    // that tag, places the number beside it and returns without a word if there is none.
    addChild(timeBar, Z_TIME_BAR, TAG_TIME_BAR);
    addStarMarks();
    showCountdown();

    eng::Node* scoreHolder = eng::Node::create();
    // Only the height set here lasts: setScore() works out x anew from the width of the digits, to
    // keep the number under its title.
    scoreHolder->setPosition(scoreTitle->getPositionX(), scoreTitle->getPositionY() -
                                                             scoreTitle->getContentSize().height * 0.5f * s -
                                                             32 * s);
    addChild(scoreHolder, Z_SCORE_HOLDER, TAG_SCORE_HOLDER);
    // Comes after both the title and the holder are added, since setScore() looks them up by tag
    // and does nothing if either is absent.
    setScore(0);

    // "world-level" centred on the hidden anchor under the level title, with one gap on either
    // side of the dash whatever the number of digits.
    eng::Node* worldDigits = getNodeByNum("star_n%d.png", world);
    eng::Node* levelDigits = getNodeByNum("star_n%d.png", level);
    eng::Sprite* dash = play::frameSprite("time_n10.png");
    worldDigits->setScale(s);
    levelDigits->setScale(s);
    dash->setScale(s);
    play::layOutInRow({worldDigits, dash, levelDigits}, E, LEVEL_NUMBER_GAP * s);
    addChild(worldDigits, Z_WORLD_DIGITS);
    addChild(levelDigits, Z_LEVEL_DIGITS);
    addChild(dash, Z_LEVEL_DASH);
}

// Gives the upper left corner of a cell on screen. Map rows count down from the top while y grows
// upwards, hence the subtraction: at a scale of 1, cell (0, 0) gives (40, 1068) and cell (7, 9)
// gives (670, 258). The range is not checked.
eng::Vec2 GameScene::getTitlePoint(int column, int mapRow) const {
    const float s = scale;
    return eng::Vec2(90 * s * float(column) + 40 * s, (168 * s + 900 * s) - 90 * s * float(mapRow));
}

// Answers whether a cell can be played, not which tile it has. Cells outside the 8 by 10 board
// answer false, so addMapEdge() can ask about neighbours beyond the rim and gets a border there.
// Without a base layer every cell answers false and no outline is drawn.
bool GameScene::getTileGID(const eng::Vec2& cell) const {
    if (!baseLayer || cell.x < 0 || cell.y < 0 || cell.x > 7 || cell.y > 9) {
        return false;
    }
    uint32_t gid = baseLayer->getTileGIDAt(cell);
    // Stones count as outside just like holes, so the outline also runs round those within the
    // board.
    return gid != piece::HOLE && gid != piece::STONE;
}

// Draws the outline by looking at the eight neighbours of each playable cell. Straight pieces are
// centred on the point where two cells meet, so each covers part of both; bends sit beside such a
// point. A join is left to one of the cells around it, which is why some cases below have no else.
// The pieces carry no tag and nothing is removed first, so a second call would lay another outline
// over the first.
void GameScene::addMapEdge() {
    const float s = scale;
    auto playable = [this](int c, int r) { return getTileGID(eng::Vec2(float(c), float(r))); };
    // Only measured for the offsets of the bends, never added to the scene.
    eng::Sprite* probe = play::frameSprite("edge2.png");
    const float w = probe->getContentSize().width;
    const float h = probe->getContentSize().height;

    int n = 0;
    for (int c = 0; c < 8; ++c) {
        for (int r = 0; r < 10; ++r) {
            if (!playable(c, r)) {
                continue;
            }
            ++n;
            auto piece = [&](const char* frameName, float rotation, float px, float py) {
                eng::Sprite* sprite = play::frameSprite(frameName);
                sprite->setRotation(rotation);
                sprite->setPosition(px, py);
                sprite->setScale(s);
                addChild(sprite, Z_FIRST_EDGE + n);
            };
            // Row r - 1 is the one above, as map rows count from the top.
            const bool up = !playable(c, r - 1);
            const bool down = !playable(c, r + 1);
            const bool left = !playable(c - 1, r);
            const bool right = !playable(c + 1, r);
            const bool upLeft = !playable(c - 1, r - 1);
            const bool upRight = !playable(c + 1, r - 1);
            const bool downLeft = !playable(c - 1, r + 1);
            const bool downRight = !playable(c + 1, r + 1);
            const eng::Vec2 corner = getTitlePoint(c, r);
            const float x = corner.x;
            const float y = corner.y;

            // The left border where it passes the cell above. If the upper left cell is empty too,
            // the border runs straight on; if it is playable, the border turns left, and the bend
            // goes into the empty cell on the left.
            if (left && !up) {
                if (upLeft) {
                    piece("edge1.png", 90, x - s, y);
                } else {
                    piece("edge2.png", 90, x - w * s / 2 + 2.5f * s, y - h * s / 2 + 4.1f * s);
                }
            }
            if (up && !left) {
                if (upLeft) {
                    piece("edge1.png", 0, x, y + 1.5f * s);
                } else {
                    piece("edge2.png", -90, x + w * s / 2 - 2 * s, y + h * s / 2 - 2 * s);
                }
            }
            // Straight case only. When the upper right cell is playable the border bends, and that
            // cell draws the bend itself through its "down && !left" case.
            if (right && !up && upRight) {
                piece("edge1.png", 90, x + 90 * s + 2 * s, y);
            }
            if (down && !left) {
                if (downLeft) {
                    piece("edge1.png", 0, x, y - 90 * s);
                } else {
                    piece("edge2.png", 0, x + w * s / 2 - 1.8f * s, y - 90 * s - h * s / 2 + 4 * s);
                }
            }
            // An outer corner of the area: with the diagonal cell empty the bend lies inside this
            // cell, otherwise it lies in the empty cell above.
            if (left && up) {
                if (upLeft) {
                    piece("edge2.png", 0, x + w * s / 2 - 3.5f * s, y - h * s / 2 + 4.5f * s);
                } else {
                    piece("edge2.png", -90, x + w * s / 2 - 4 * s, y + h * s / 2 - 4 * s);
                }
            }
            if (left && down) {
                if (downLeft) {
                    piece("edge2.png", -90, x + w * s / 2 - 4.5f * s, y - 90 * s + h * s / 2 - 3 * s);
                } else {
                    piece("edge2.png", 0, x + w * s / 2, y - 90 * s - h * s / 2 + 5 * s);
                }
            }
            if (up && right) {
                if (upRight) {
                    piece("edge2.png", 90, x + 90 * s - w * s / 2 + 5 * s, y - h * s / 2 + 5 * s);
                } else {
                    piece("edge2.png", 180, x + 90 * s - w * s / 2 + 3 * s, y + h * s / 2 - 5 * s);
                }
            }
            // When the lower right cell is playable nothing is drawn here, because that cell's
            // "left && up" case places the piece at the shared point.
            if (down && right && downRight) {
                piece("edge2.png", 180, x + 90 * s - w * s / 2 + 5 * s, y - 90 * s + h * s / 2 - 3 * s);
            }
            // The bend round an empty upper left cell whose other neighbours at this point are
            // playable. It is placed inside that empty cell, at its lower right.
            if (!left && !up && upLeft) {
                piece("edge2.png", 180, x - w * s / 2 + 3 * s, y + h * s / 2 - 3 * s);
            }
        }
    }
}
