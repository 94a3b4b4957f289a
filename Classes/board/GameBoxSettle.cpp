// The settle cycle: straight falls and refill, diagonal slides under walls, and the pass that
// chooses between them, a clear and the move search.
#include <algorithm>
#include <cstdlib>

#include "board/BoardHost.h"
#include "board/GameBox.h"
#include "engine/action/IntervalActions.h"
#include "engine/base/Log.h"

void GameBox::afterAllMoveDone() {
    settlePending = false;
    int m = checkisDown();
    eng::log("checkisDown maxCount:%d", m);
    if (m >= 1) {
        waitThenOverMove(float(m) * FALL_PER_ROW + AFTER_FALL);
        return;
    }
    if (checkisDownlr() >= 1) {
        waitThenOverMove(AFTER_SLIDE);
        return;
    }
    if (check1()) {
        return;
    }
    hasMove = haveMore();
    eng::log("havemore:%d", int(hasMove));
    if (hasMove) {
        settlePending = false;
        if (scene) {
            scene->checkOver();
        }
    } else {
        replaceAllTiles();
    }
}

void GameBox::overMove() {
    settlePending = true;
    updateScore();
}

void GameBox::updateScore() {
    if (scene) {
        scene->setScore(score);
    }
}

int GameBox::checkisDown() {
    int longest = 0;
    for (int x = 0; x < width(); ++x) {
        longest = std::max(longest, repair1test(x));
    }
    return longest;
}

int GameBox::repair1test(int x) {
    // The column's empty playable cells above its last wall, lowest first; falling tiles take
    // them from the bottom and leave their own cells behind at the top.
    GameTile* empties[ROWS];
    int lowest = 0;
    int count = 0;
    int result = 0;
    for (int y = 0; y < std::min(height(), ROWS); ++y) {
        GameTile* c = objectAtXandY(x, y);
        if (c->wall) {
            // Nothing falls past a wall.
            lowest = count = 0;
        } else if (!c->onBoard) {
            // Holes never hold a tile; tiles fall past them.
        } else if (c->value == 0) {
            empties[count++] = c;
        } else if (count > lowest) {
            GameTile* to = empties[lowest++];
            int rows = c->y - to->y;
            if (c->node) {
                c->node->runAction(eng::MoveBy::create(
                    float(rows) * FALL_PER_ROW, eng::Vec2(0, -GameTile::CELL_SIZE * float(rows) * scale)));
            }
            to->value = c->value;
            to->node = c->node;
            c->value = 0;
            c->node = nullptr;
            empties[count++] = c;
            result = rows;
        }
    }
    // New tiles for the empty cells left at the top, each entering from as many rows above its
    // cell as there are new tiles, so that the column's new tiles fall together.
    int gaps = count - lowest;
    float drop = GameTile::CELL_SIZE * float(gaps) * scale;
    for (int i = lowest; i < count; ++i) {
        GameTile* target = empties[i];
        int v = int(lrand48() % 6 + 1);
        eng::Node* node = makeTileNode(v, cellCentre(x, target->y + gaps));
        if (node) {
            node->runAction(eng::MoveBy::create(float(gaps) * FALL_PER_ROW, eng::Vec2(0, -drop)));
        }
        target->value = v;
        target->node = node;
    }
    return std::max(result, gaps);
}

int GameBox::checkisDownlr() {
    int slid = 0;
    for (int x = 0; x < width(); ++x) {
        slid = std::max(slid, downleft(x));
    }
    for (int x = width() - 1; x >= 0; --x) {
        slid = std::max(slid, downright(x));
    }
    eng::log("maxCount:%d", slid);
    return slid;
}

int GameBox::downleft(int x) {
    return slideFrom(x, -1);
}

int GameBox::downright(int x) {
    return slideFrom(x, 1);
}

int GameBox::slideFrom(int x, int dx) {
    for (int y = 1; y < height(); ++y) {
        GameTile* c = objectAtXandY(x, y);
        if (c->wall || c->value == 0 || !c->node) {
            continue;
        }
        GameTile* d = objectAtXandY(x + dx, y - 1);
        if (d != outside.get() && d->onBoard && !d->wall && d->value == 0) {
            moveIncline(c, d);
            // The tiles above the vacated cell fall into it and the column refills.
            repair1test(x);
            return 1;
        }
    }
    return 0;
}

void GameBox::moveIncline(GameTile* from, GameTile* to) {
    if (from->node) {
        from->node->stopAllActions();
        from->node->runAction(eng::MoveTo::create(SLIDE_TIME, cellCentre(to->x, to->y)));
    }
    to->value = from->value;
    to->node = from->node;
    from->value = 0;
    from->node = nullptr;
}
