// The settle cycle: straight falls and refill, diagonal slides under walls, and the pass that
// chooses between them, a clear and the move search.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "board/BoardHost.h"
#include "board/GameBox.h"
#include "board/TilePath.h"
#include "engine/base/Log.h"

void GameBox::afterAllMoveDone() {
    settlePending = false;
    // The next pass starts once every picture moved in this one has arrived: a tile that moves
    // twice in one pass, or falls further than the column's last fall, takes longer than the
    // pass's own figure.
    m_passArrival = 0;
    int m = checkisDown();
    eng::log("checkisDown maxCount:%d", m);
    if (m >= 1) {
        waitThenOverMove(std::max(float(m) * FALL_PER_ROW, m_passArrival) + AFTER_FALL);
        return;
    }
    if (checkisDownlr() >= 1) {
        waitThenOverMove(std::max(AFTER_SLIDE, m_passArrival));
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
            to->value = c->value;
            to->node = c->node;
            c->value = 0;
            c->node = nullptr;
            sendPicture(to, float(rows) * FALL_PER_ROW);
            empties[count++] = c;
            result = rows;
        }
    }
    // New tiles for the empty cells left at the top, each entering from as many rows above its
    // cell as there are new tiles, so that the column's new tiles fall together; and above the
    // pictures of tiles that entered the column earlier in the pass and are still on their way.
    int gaps = count - lowest;
    int entry = gaps;
    if (gaps > 0) {
        entry = std::max(gaps, rowAbovePictures(x) - empties[lowest]->y);
    }
    for (int i = lowest; i < count; ++i) {
        GameTile* target = empties[i];
        int v = int(lrand48() % 6 + 1);
        target->value = v;
        target->node = makeTileNode(v, cellCentre(x, target->y + entry));
        sendPicture(target, float(entry) * FALL_PER_ROW);
    }
    return std::max(result, gaps);
}

void GameBox::sendPicture(GameTile* cell, float seconds) {
    walkPicture(cell->node, cellCentre(cell->x, cell->y), seconds);
}

void GameBox::walkPicture(eng::Node* node, const eng::Vec2& to, float seconds) {
    if (!node) {
        return;
    }
    auto* path = dynamic_cast<TilePath*>(node->getActionByTag(TAG_TILE_PATH));
    if (path) {
        path->append(to, seconds);
    } else {
        path = TilePath::create(to, seconds);
        path->setTag(TAG_TILE_PATH);
        node->runAction(path);
    }
    // How long the picture takes to arrive counts towards the wait of the running pass.
    m_passArrival = std::max(m_passArrival, path->remaining());
}

void GameBox::stopPicture(eng::Node* node) {
    if (node) {
        node->stopActionByTag(TAG_TILE_PATH);
    }
}

int GameBox::rowAbovePictures(int x) const {
    const float bottom = cellCentre(x, 0).y;
    const float cell = GameTile::CELL_SIZE * scale;
    int above = 0;
    for (int y = 0; y < height(); ++y) {
        if (const eng::Node* node = objectAtXandY(x, y)->node) {
            // A picture a hair below a row's centre is on that row.
            float row = (node->getPositionY() - bottom) / cell;
            above = std::max(above, int(std::ceil(row - 0.001f)) + 1);
        }
    }
    return above;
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
    if (eng::Node* node = from->node) {
        // A slide ends whatever else the picture was doing, but not the way it is still going to
        // the cell it slides from.
        eng::RefPtr<eng::Action> path(node->getActionByTag(TAG_TILE_PATH));
        node->stopAllActions();
        if (path) {
            node->runAction(path.get());
        }
    }
    to->value = from->value;
    to->node = from->node;
    from->value = 0;
    from->node = nullptr;
    sendPicture(to, SLIDE_TIME);
}
