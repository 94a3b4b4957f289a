// The board standing still: under the pause page, and for good once the level has ended. The
// board's waits, its passes, the clock and the hint all run on the play screen and its children,
// so holding those (and not the pages over them) stops the level exactly where it is.
#include "board/GameTile.h"
#include "play/GameScene.h"
#include "play/Notice.h"

namespace {

// The pages and notes over the board, which keep moving while the board stands still.
bool isOverTheBoard(int tag) {
    switch (tag) {
    case GameScene::TAG_GOAL_TIP:
    case GameScene::TAG_GOAL_MASK:
    case GameScene::TAG_PAUSE_PAGE:
    case GameScene::TAG_RESULT_PAGE:
    case GameScene::TAG_LOAD_FAILED_PAGE:
    case GameScene::TAG_RATE_PROMPT:
    case GameScene::TAG_TIMES_UP:
    case play::TAG_NOTICE:
        return true;
    default:
        return false;
    }
}

void holdTree(eng::Node* node, bool hold) {
    if (hold) {
        node->pause();
    } else {
        node->resume();
    }
    for (eng::Node* child : node->getChildren()) {
        holdTree(child, hold);
    }
}

} // namespace

void GameScene::holdBoard(bool hold) {
    if (hold) {
        pause();
    } else {
        resume();
    }
    for (eng::Node* child : getChildren()) {
        if (!isOverTheBoard(child->getTag())) {
            holdTree(child, hold);
        }
    }
}

void GameScene::stillBoardForTheEnd() {
    stopClock();
    cancelIdleHint();
    clearSelection();
    removeClearFeedback();
    holdBoard(true);
    showCursor();
    // The rocking stands still with the board; the tiles stand upright under the page.
    if (hintShowing) {
        for (GameTile* cell : {hintTile1, hintTile2}) {
            if (cell && cell->node) {
                cell->node->setRotation(0);
            }
        }
        hintShowing = false;
    }
}
