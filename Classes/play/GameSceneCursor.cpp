// The board without a mouse: a cursor cell that the arrows (the D-pad, the left stick) move;
// Enter or A picks up the tile under it, and an arrow then swaps it with that neighbour the way a
// drag onto the neighbour does; Back (Escape, Backspace, Space, B) puts it down again. Enter or A also lifts
// the goal tip. The cursor shows only while the player steers with keys: a touch or a mouse press
// hides it, and the first key after that shows it where it was.
#include "board/GameBox.h"
#include "board/GameTile.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "menus/FocusRing.h"
#include "menus/MenuParts.h"
#include "play/GameScene.h"

namespace {

// Over the tiles, their ice and walls, under the points that rise and the pages.
constexpr int Z_CURSOR = 140;
// The ring's line runs along the cell's edge, in the margin the tiles leave free.
constexpr float RING_GAP = 0;
// Gold as the focus of the menus; white, and breathing, round a tile it holds.
constexpr eng::Color3B HOLDING_TINT{255, 255, 255};

} // namespace

bool GameScene::tileHeld() const {
    return selectedTile && selectedTile->value != 0 && tapArmed && !swapDone;
}

void GameScene::showCursor() {
    if (!cursorRing) {
        if (!(cursorRing = FocusRing::create())) {
            return;
        }
        cursorRing->setVisible(false);
        addChild(cursorRing, Z_CURSOR, TAG_CURSOR);
    }
    if (cursorX < 0 && cursorShown && boardTakesInput()) {
        // The cursor starts on the tile of a possible swap once the board has first come to
        // rest; a key before that finds it in the middle of the board.
        if (gameBox->hintFrom && !gameBox->settlePending) {
            cursorX = gameBox->hintFrom->x;
            cursorY = gameBox->hintFrom->y;
        }
    }
    const bool visible = cursorShown && boardTakesInput() && cursorX >= 0;
    if (!visible) {
        cursorRing->setVisible(false);
        cursorRing->setPulsing(false);
        return;
    }
    GameTile* cell = gameBox->objectAtXandY(cursorX, cursorY);
    const eng::Vec2 centre = cell->pixPosition() * scale;
    if (cursorRing->getPosition() != centre) {
        cursorRing->setPosition(centre);
    }
    cursorRing->setBox(eng::Size(GameTile::CELL_SIZE * scale, GameTile::CELL_SIZE * scale), RING_GAP);
    const bool holding = tileHeld() && selectedTile == cell;
    cursorRing->setTint(holding ? HOLDING_TINT : FocusRing::GOLD);
    cursorRing->setPulsing(holding);
    cursorRing->setVisible(true);
}

bool GameScene::boardKey(int keyCode) {
    const MenuKey key = menuKeyOf(keyCode);
    const eng::Vec2 arrow = arrowDirection(key);
    const bool isArrow = arrow != eng::Vec2(0, 0);
    const bool press = key == MenuKey::Press;
    if (!gameBox || (!isArrow && !press)) {
        return false;
    }
    if (goalTipShowing) {
        if (!press || paused) {
            return isArrow;
        }
        cursorShown = true;
        dismissGoalTip();
        showCursor();
        return true;
    }
    if (!boardTakesInput()) {
        return false;
    }
    if (!cursorShown || cursorX < 0) {
        // The first key shows where the keys act; a tile held by a tap is where they start.
        cursorShown = true;
        if (tileHeld()) {
            cursorX = selectedTile->x;
            cursorY = selectedTile->y;
        } else if (cursorX < 0) {
            showCursor();
            if (cursorX < 0) {
                cursorX = GameBox::COLUMNS / 2;
                cursorY = GameBox::ROWS / 2;
            }
        }
        showCursor();
        return true;
    }
    if (press) {
        GameTile* cell = gameBox->objectAtXandY(cursorX, cursorY);
        if (tileHeld()) {
            clearSelection();
        } else {
            // A tap on the tile: the selection the pointer makes.
            pressTile(cell);
            fingerOnSelection = false;
            tapEnded(cell);
            showSelection();
        }
    } else if (tileHeld()) {
        GameTile* from = selectedTile;
        GameTile* to = gameBox->objectAtXandY(from->x + int(arrow.x), from->y + int(arrow.y));
        trySwapWith(to);
        // The tile went where it was carried; after a refusal it is still held where it was.
        if (swapDone) {
            cursorX = to->x;
            cursorY = to->y;
        }
    } else {
        cursorX = std::clamp(cursorX + int(arrow.x), 0, GameBox::COLUMNS - 1);
        cursorY = std::clamp(cursorY + int(arrow.y), 0, GameBox::ROWS - 1);
    }
    showCursor();
    return true;
}
