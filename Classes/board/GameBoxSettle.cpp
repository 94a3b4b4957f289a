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
    int gaps = 0;
    int result = fallColumn(x, gaps);
    result = std::max(result, gaps);
    refillColumn(x, gaps);
    return result;
}

int GameBox::fallColumn(int x, int& gaps) {
    int result = 0;
    gaps = 0;
    for (int y = 0; y < height(); ++y) {
        GameTile* c = objectAtXandY(x, y);
        if (c->wall) {
            // Nothing falls past a wall.
            gaps = 0;
        } else if (!c->onBoard) {
            // Holes neither hold tiles nor count as room to fall into.
        } else if (c->value == 0) {
            ++gaps;
        } else if (gaps > 0) {
            GameTile* to = objectAtXandY(x, y - gaps);
            if (c->node) {
                c->node->runAction(eng::MoveBy::create(
                    float(gaps) * FALL_PER_ROW, eng::Vec2(0, -GameTile::CELL_SIZE * float(gaps) * scale)));
            }
            to->value = c->value;
            to->node = c->node;
            c->value = 0;
            c->node = nullptr;
            result = gaps;
        }
    }
    return result;
}

void GameBox::refillColumn(int x, int gaps) {
    // New tiles go straight to the column's topmost empty cells, whichever rows its holes take,
    // and each enters from gaps rows above its cell.
    std::vector<GameTile*> targets;
    for (int y = height() - 1; y >= 0 && int(targets.size()) < gaps; --y) {
        GameTile* c = objectAtXandY(x, y);
        if (c->wall) {
            break;
        }
        if (c->onBoard && c->value == 0) {
            targets.push_back(c);
        }
    }
    std::reverse(targets.begin(), targets.end());
    float drop = GameTile::CELL_SIZE * float(gaps) * scale;
    for (GameTile* target : targets) {
        int v = int(lrand48() % 6 + 1);
        eng::Node* node = makeTileNode(v, cellCentre(x, target->y + gaps));
        if (node) {
            node->runAction(eng::MoveBy::create(float(gaps) * FALL_PER_ROW, eng::Vec2(0, -drop)));
        }
        target->value = v;
        target->node = node;
    }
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
