// Swap input: a touch selects a tile, dragging onto a neighbour (or tapping the tile, then the
// neighbour) tries the exchange. The same handlers dismiss the goal tip.
#include <cmath>

#include "board/GameBox.h"
#include "board/GameTile.h"
#include "engine/action/InstantActions.h"
#include "engine/action/IntervalActions.h"
#include "engine/base/Log.h"
#include "engine/core/Touch.h"
#include "engine/platform/Audio.h"
#include "play/GameScene.h"
#include "play/PlayNodes.h"

namespace {

constexpr float SWAP_SECONDS = 0.12f;
// The selection glow lies under the tiles (z 30) and breathes.
constexpr int Z_SELECTION = 29;
constexpr float GLOW_PULSE_SECONDS = 0.35f;
constexpr float GLOW_PULSE_SCALE = 1.1f;

// Truncates towards zero, so a touch up to one cell short of the board still maps to its first
// column or row; far-off values map off the board.
int cellIndex(float quotient) {
    if (!std::isfinite(quotient) || quotient <= -1000 || quotient >= 1000) {
        return -1;
    }
    return int(quotient);
}

} // namespace

GameTile* GameScene::tileAtLocation(const eng::Vec2& location) const {
    const float s = scale;
    int column = cellIndex((location.x - 40 * s) / (90 * s));
    int row = cellIndex((location.y - 168 * s) / (90 * s));
    return gameBox->objectAtXandY(column, row);
}

bool GameScene::boardTakesInput() const {
    return gameBox && !goalTipShowing && !paused && !levelOver;
}

bool GameScene::onTouchBegan(eng::Touch* touch, eng::Event*) {
    if (touch->getID() != 0) {
        return true;
    }
    eng::log("onTouchBegan");
    if (!boardTakesInput()) {
        return true;
    }
    pressCell = tileAtLocation(touch->getLocation());
    pressWandered = false;
    pressTile(pressCell);
    showSelection();
    return true;
}

void GameScene::onTouchMoved(eng::Touch* touch, eng::Event*) {
    eng::log("pTouch->getID():%d", touch->getID());
    if (touch->getID() != 0) {
        return;
    }
    eng::log("onTouchMoved");
    if (!boardTakesInput()) {
        return;
    }
    if (tileAtLocation(touch->getLocation()) != pressCell) {
        pressWandered = true;
    }
    operationTile(touch->getLocation());
    showSelection();
}

void GameScene::onTouchEnded(eng::Touch* touch, eng::Event*) {
    if (touch->getID() != 0 || !gameBox) {
        return;
    }
    if (goalTipShowing) {
        dismissGoalTip();
        return;
    }
    const bool heldSelection = fingerOnSelection;
    fingerOnSelection = false;
    if (!boardTakesInput()) {
        return;
    }
    if (tileAtLocation(touch->getLocation()) != pressCell) {
        pressWandered = true;
    }
    if (heldSelection && !pressWandered) {
        tapEnded(pressCell);
    }
    showSelection();
}

void GameScene::dismissGoalTip() {
    // While the pause page is open the tip stays until the page is closed.
    if (!goalTipShowing || paused || !gameBox) {
        return;
    }
    goalTipShowing = false;
    rememberCardsShown();
    removeChildByTag(TAG_GOAL_TIP, true);
    removeChildByTag(TAG_GOAL_MASK, true);
    gameBox->afterAllMoveDone();
    // A board that was already full may have decided the level in that first pass.
    if (!levelOver) {
        startClock();
    }
}

void GameScene::pressTile(GameTile* cell) {
    fingerOnSelection = false;
    // A tile a cascade has taken since it was tapped waits no more.
    const bool waiting = tapArmed && selectedTile && selectedTile->value != 0;
    if (waiting && cell != selectedTile && cell->value != 0 && cell->nearTile(selectedTile)) {
        // The second tap of tap-then-tap exchanges the two tiles as a drag onto the neighbour would.
        tapArmed = false;
        trySwapWith(cell);
        return;
    }
    if (cell->value == 0 || cell->ice) {
        // An empty cell, a wall, a hole or a frozen tile selects nothing; the selection stays.
        return;
    }
    pressOnArmed = tapArmed && cell == selectedTile;
    tapArmed = false;
    selectedTile = cell;
    swapDone = false;
    fingerOnSelection = true;
    if (effectsOn) {
        eng::playEffectOnce("music/point.mp3");
    }
}

void GameScene::tapEnded(GameTile* cell) {
    if (swapDone || cell != selectedTile) {
        return;
    }
    if (pressOnArmed) {
        clearSelection();
        return;
    }
    tapArmed = true;
}

void GameScene::clearSelection() {
    selectedTile = nullptr;
    targetTile = nullptr;
    tapArmed = false;
    fingerOnSelection = false;
    pressOnArmed = false;
    showSelection();
}

void GameScene::showSelection() {
    const bool wanted =
        selectedTile && selectedTile->value != 0 && !swapDone && (fingerOnSelection || tapArmed);
    if (!wanted) {
        if (selectionGlow) {
            selectionGlow->removeFromParentAndCleanup(true);
            selectionGlow = nullptr;
        }
        return;
    }
    const eng::Vec2 centre = selectedTile->pixPosition() * scale;
    if (!selectionGlow) {
        selectionGlow = play::imageSprite("gamescene/tile_glow.png");
        selectionGlow->setScale(scale);
        selectionGlow->runAction(eng::RepeatForever::create(
            eng::Sequence::create({eng::ScaleTo::create(GLOW_PULSE_SECONDS, GLOW_PULSE_SCALE * scale),
                                   eng::ScaleTo::create(GLOW_PULSE_SECONDS, scale)})));
        selectionGlow->setPosition(centre);
        addChild(selectionGlow, Z_SELECTION, TAG_SELECTION);
    } else if (selectionGlow->getPosition() != centre) {
        selectionGlow->setPosition(centre);
    }
}

void GameScene::operationTile(const eng::Vec2& location) {
    eng::log("changeOne:%d", swapDone);
    if (swapDone) {
        return;
    }
    GameTile* t = tileAtLocation(location);
    if (t == selectedTile || t == targetTile) {
        return;
    }
    trySwapWith(t);
}

void GameScene::trySwapWith(GameTile* t) {
    if (t->value == 0) {
        return;
    }
    eng::log("showTipAction:%d", hintShowing);
    if (t->ice) {
        eng::log("tile is ice or running");
        eng::log("1111");
        return;
    }
    if (!selectedTile || selectedTile->value == 0 || !t->nearTile(selectedTile)) {
        return;
    }
    targetTile = t;

    t->trade(selectedTile);
    bool makesLine = gameBox->checkMoveOk(t, selectedTile);
    t->trade(selectedTile);
    eng::log("ismoveOk is %d", makesLine);

    if (!makesLine) {
        changeWithTileBack(selectedTile, t);
        return;
    }
    swapDone = true;
    if (!stopHintRocking()) {
        cancelIdleHint();
    }
    changeWithTileABandSel(selectedTile, t, [this](eng::Node* node) { checkSenderandData(node); });
}

void GameScene::changeWithTileABandSel(GameTile* a, GameTile* b, std::function<void(eng::Node*)> callback) {
    if (!a->node || !b->node) {
        eng::log("GameScene: swap of (%d,%d) and (%d,%d) without a tile node, ignored", a->x, a->y, b->x,
                 b->y);
        return;
    }
    const eng::Vec2 centreA = a->pixPosition() * scale;
    const eng::Vec2 centreB = b->pixPosition() * scale;
    // The player has taken hold of the tiles: they leave the way they were going (a cascade may
    // still be moving them) for each other's cell.
    for (eng::Node* node : {a->node, b->node}) {
        GameBox::stopPicture(node);
    }
    gameBox->walkPicture(a->node, centreB, SWAP_SECONDS);
    gameBox->walkPicture(b->node, centreA, SWAP_SECONDS);
    a->node->runAction(eng::Sequence::create(
        {eng::DelayTime::create(SWAP_SECONDS), eng::CallFuncN::create(std::move(callback))}));
    // The board holds the swapped tiles at once, while they are still gliding.
    a->trade(b);
}

void GameScene::checkSenderandData(eng::Node*) {
    if (gameBox) {
        gameBox->settlePending = true;
    }
    targetTile = nullptr;
    selectedTile = nullptr;
    tapArmed = false;
    showSelection();
}

void GameScene::changeWithTileBack(GameTile* a, GameTile* b) {
    if (!a->node || !b->node) {
        return;
    }
    const eng::Vec2 centreA = a->pixPosition() * scale;
    const eng::Vec2 centreB = b->pixPosition() * scale;
    for (eng::Node* node : {a->node, b->node}) {
        GameBox::stopPicture(node);
    }
    gameBox->walkPicture(a->node, centreB, SWAP_SECONDS);
    gameBox->walkPicture(a->node, centreA, SWAP_SECONDS);
    gameBox->walkPicture(b->node, centreA, SWAP_SECONDS);
    gameBox->walkPicture(b->node, centreB, SWAP_SECONDS);
}
