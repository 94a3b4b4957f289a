// The move search, the check of a tried swap, and the replacement of a board without moves.
#include "board/GameBox.h"
#include "engine/action/InstantActions.h"
#include "engine/action/IntervalActions.h"
#include "engine/base/Log.h"

namespace {

// A candidate swap relative to the scanned tile: the tile at `from` moves into the cell at `to`
// and makes a line when the tile at `test` has the scanned tile's colour (for most candidates
// `test` is the moving tile itself).
struct Candidate {
    int testX, testY;
    int fromX, fromY;
    int toX, toY;
};

// A vertical pair ending at the scanned tile.
constexpr Candidate PAIR_BELOW[] = {
    {0, 2, 0, 2, 0, 1},    {-1, 1, -1, 1, 0, 1},    {1, 1, 1, 1, 0, 1},
    {0, -3, 0, -3, 0, -2}, {-1, -2, -1, -2, 0, -2}, {1, -2, 1, -2, 0, -2},
};
// A vertical gap below the scanned tile.
constexpr Candidate GAP_BELOW[] = {
    {0, -3, 0, 0, 0, -1},
    {-1, -1, -1, -1, 0, -1},
    {1, -1, 1, -1, 0, -1},
};
// A horizontal pair starting at the scanned tile.
constexpr Candidate PAIR_RIGHT[] = {
    {-2, 0, -2, 0, -1, 0}, {-1, -1, -1, -1, -1, 0}, {-1, 1, -1, 1, -1, 0},
    {3, 0, 3, 0, 2, 0},    {2, -1, 2, -1, 2, 0},    {2, 1, 2, 1, 2, 0},
};
// A horizontal gap right of the scanned tile.
constexpr Candidate GAP_RIGHT[] = {
    {3, 0, 0, 0, 1, 0},
    {-1, 0, 2, 0, 1, 0},
    {1, -1, 1, -1, 1, 0},
    {1, 1, 1, 1, 1, 0},
};

} // namespace

bool GameBox::haveMore() {
    auto tryGroup = [this](const GameTile* t, const auto& group) {
        for (const Candidate& c : group) {
            if (objectAtXandY(t->x + c.testX, t->y + c.testY)->value != t->value) {
                continue;
            }
            GameTile* from = objectAtXandY(t->x + c.fromX, t->y + c.fromY);
            GameTile* to = objectAtXandY(t->x + c.toX, t->y + c.toY);
            hintFrom = from;
            hintTo = to;
            if (from->getMoveAble() && to->getMoveAble()) {
                return true;
            }
        }
        return false;
    };
    for (int y = 0; y < height(); ++y) {
        for (int x = 0; x < width(); ++x) {
            const GameTile* t = objectAtXandY(x, y);
            int c = t->value;
            if (c <= 0) {
                continue;
            }
            if (y - 1 >= 0 && objectAtXandY(x, y - 1)->value == c && tryGroup(t, PAIR_BELOW)) {
                return true;
            }
            if (y - 2 >= 0 && objectAtXandY(x, y - 2)->value == c && tryGroup(t, GAP_BELOW)) {
                return true;
            }
            if (x + 1 <= 7 && objectAtXandY(x + 1, y)->value == c && tryGroup(t, PAIR_RIGHT)) {
                return true;
            }
            if (x + 2 <= 7 && objectAtXandY(x + 2, y)->value == c && tryGroup(t, GAP_RIGHT)) {
                return true;
            }
        }
    }
    return false;
}

bool GameBox::checkMoveItem(GameTile* tile) const {
    // Every three cells in a row of a five-cell window around the tile include the tile itself.
    auto window = [this, tile](int dx, int dy) {
        int length = 0;
        int runValue = 0;
        for (int i = -2; i <= 2; ++i) {
            int v = objectAtXandY(tile->x + i * dx, tile->y + i * dy)->value;
            if (v == 0 || v != runValue) {
                length = 1;
                runValue = v;
            } else if (++length > 2) {
                return true;
            }
        }
        return false;
    };
    return window(1, 0) || window(0, 1);
}

bool GameBox::checkMoveOk(GameTile* a, GameTile* b) const {
    return checkMoveItem(a) || checkMoveItem(b);
}

void GameBox::replaceAllTiles() {
    eng::log("new Scene-----");
    for (int y = 0; y < height(); ++y) {
        for (int x = 0; x < width(); ++x) {
            GameTile* t = objectAtXandY(x, y);
            if (t->node) {
                t->node->runAction(eng::Sequence::create(
                    {eng::ScaleTo::create(SHRINK_TIME, 0), eng::CallFuncN::create(&GameBox::removeSprite)}));
                t->node = nullptr;
            }
            t->value = 0;
        }
    }
    waitThenOverMove(AFTER_REPLACE);
}
