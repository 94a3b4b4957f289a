// Swap input: a touch selects a tile, dragging onto a neighbour tries the exchange. The same
// handlers dismiss the goal tip.
#include <cmath>

#include "board/GameBox.h"
#include "board/GameTile.h"
#include "engine/action/InstantActions.h"
#include "engine/action/IntervalActions.h"
#include "engine/base/Log.h"
#include "engine/core/Touch.h"
#include "engine/platform/Audio.h"
#include "play/GameScene.h"

namespace {

constexpr float SWAP_SECONDS = 0.12f;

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

bool GameScene::onTouchBegan(eng::Touch* touch, eng::Event*) {
    if (touch->getID() != 0) {
        return true;
    }
    eng::log("onTouchBegan");
    if (goalTipShowing || paused || levelOver || !gameBox) {
        return true;
    }
    GameTile* cell = tileAtLocation(touch->getLocation());
    if (cell->value != 0 && !cell->ice) {
        selectedTile = cell;
        swapDone = false;
        if (effectsOn) {
            eng::playEffectOnce("music/point.mp3");
        }
    }
    return true;
}

void GameScene::onTouchMoved(eng::Touch* touch, eng::Event*) {
    eng::log("pTouch->getID():%d", touch->getID());
    if (touch->getID() != 0) {
        return;
    }
    eng::log("onTouchMoved");
    if (goalTipShowing || paused || levelOver || !gameBox) {
        return;
    }
    operationTile(touch->getLocation());
}

void GameScene::onTouchEnded(eng::Touch* touch, eng::Event*) {
    // While the pause page is open the tip stays until the page is closed.
    if (touch->getID() != 0 || !goalTipShowing || paused || !gameBox) {
        return;
    }
    goalTipShowing = false;
    removeChildByTag(TAG_GOAL_TIP, true);
    removeChildByTag(TAG_GOAL_MASK, true);
    gameBox->afterAllMoveDone();
    // A board that was already full may have decided the level in that first pass.
    if (!levelOver) {
        startClock();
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
    if (hintShowing && hintTile1 && hintTile2 && hintTile1->node && hintTile2->node) {
        hintTile1->node->stopAllActions();
        hintTile2->node->stopAllActions();
        hintTile1->node->setRotation(0);
        hintTile2->node->setRotation(0);
        hintShowing = false;
    } else {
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
