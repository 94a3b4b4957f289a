// Match detection: the run scan over every line and the tiles its effects take.
#include <algorithm>

#include "board/GameBox.h"
#include "engine/action/InstantActions.h"
#include "engine/action/IntervalActions.h"
#include "engine/scene/Animation.h"
#include "engine/scene/Sprite.h"

namespace {

// The search compares pointers, so it asks whether this very cell is in the list, not whether one
// of equal colour is.
bool listed(const TileList& list, const GameTile* tile) {
    return std::find(list.begin(), list.end(), tile) != list.end();
}

} // namespace

// Walks each line cell by cell and counts the current run, appending to matched as the run grows,
// so a run of three or more ends up there whole. A tile enters matched at most once per call, so
// finding one already listed means an earlier call put it there. Crossings therefore show up only
// when the same list is passed through both orientations.
void GameBox::checkWith(Orientation o, TileList& matched, TileList& extra) {
    bool vertical = o == Vertical;
    int lines = vertical ? width() : height();
    int cellsPerLine = vertical ? height() : width();
    for (int line = 0; line < lines; ++line) {
        int length = 0;
        // Neither an empty cell nor a colour, so the first cell of a line opens a new run and no
        // run carries over from the line before.
        int runValue = -1;
        runFirst = nullptr;
        runSecond = nullptr;
        for (int i = 0; i < cellsPerLine; ++i) {
            int x = vertical ? line : i;
            int y = vertical ? i : line;
            GameTile* t = objectAtXandY(x, y);
            int v = t->value;
            if (v != runValue) {
                length = 1;
                runValue = v;
                runFirst = t;
                runSecond = nullptr;
                continue;
            }
            ++length;
            // Runs of empty cells are no lines.
            if (v <= 0) {
                continue;
            }
            // A tile already in a line of the other direction is a crossing: its row and its
            // column both go.
            if (length >= 3 && listed(matched, t)) {
                addHVAction(t, Vertical, extra);
                addHVAction(t, Horizontal, extra);
            }
            if (length == 2) {
                runSecond = t;
            } else if (length == 3) {
                // The first two tiles were passed before the run was known to be a line, so their
                // crossing test is made up for here. The second is looked at only when the first
                // is no crossing.
                if (listed(matched, runFirst)) {
                    addHVAction(runFirst, Vertical, extra);
                    addHVAction(runFirst, Horizontal, extra);
                } else if (listed(matched, runSecond)) {
                    addHVAction(runSecond, Vertical, extra);
                    addHVAction(runSecond, Horizontal, extra);
                }
                matched.push_back(runFirst);
                matched.push_back(runSecond);
                matched.push_back(t);
                runFirst = nullptr;
                runSecond = nullptr;
            } else if (length == 4) {
                matched.push_back(t);
                // At the end of a line this asks for a cell beyond the board, so objectAtXandY has
                // to return a tile there too.
                const GameTile* next = vertical ? objectAtXandY(x, y + 1) : objectAtXandY(x + 1, y);
                // A line of exactly four clears its whole column or row.
                if (next->value != runValue) {
                    // With 3 3 3 3 1 the fourth tile sees a 1 next and sweeps the line. With 3 3 3
                    // 3 3 it sees another 3 and leaves the effect to the fifth tile.
                    addHVAction(t, o, extra);
                }
            } else if (length == 5) {
                matched.push_back(t);
                addSameColor(t, extra);
            } else {
                // From the sixth tile on a run only grows; the colour effect was already added at
                // the fifth.
                matched.push_back(t);
            }
        }
    }
}

// Adds the tile's whole row or column to extra, whatever the cells hold, and plays the sweep
// picture over it. The list is filled even without a host or animation, so the outcome does not
// depend on what can be drawn.
void GameBox::addHVAction(GameTile* tile, int direction, TileList& extra) {
    playEffect("music/san.wav");
    if (direction != Horizontal && direction != Vertical) {
        return;
    }
    bool horizontal = direction == Horizontal;
    eng::Node* host = hostNode();
    eng::Animation* sweep =
        host ? eng::AnimationCache::getInstance()->getAnimation(horizontal ? "h_delete" : "v_delete")
             : nullptr;
    if (sweep) {
        float cell = GameTile::CELL_SIZE;
        // The sweep sits in the middle of the board along its line and on the tile's centre across
        // it. At scale 1 a row sweep for row 2 lies 2 * 90 + 45 = 225 above originY.
        eng::Vec2 centre = horizontal
                               ? eng::Vec2(scale * originX + float(width()) * 0.5f * cell * scale,
                                           scale * originY + float(tile->y) * cell * scale + cell / 2 * scale)
                               : eng::Vec2(scale * originX + float(tile->x) * cell * scale + cell / 2 * scale,
                                           scale * originY + float(height()) * 0.5f * cell * scale);
        eng::Sprite* sprite = eng::Sprite::create();
        sprite->setPosition(centre);
        host->addChild(sprite, Z_SWEEP);
        sprite->runAction(eng::Sequence::create(
            {eng::Animate::create(sweep), eng::CallFuncN::create(&GameBox::removeSprite)}));
    }
    if (horizontal) {
        for (int x = 0; x < width(); ++x) {
            GameTile* t = objectAtXandY(x, tile->y);
            // A crossing adds a row and a column that share a tile; the test keeps that tile from
            // being entered twice.
            if (!listed(extra, t)) {
                extra.push_back(t);
            }
        }
    } else {
        for (int y = 0; y < height(); ++y) {
            GameTile* t = objectAtXandY(tile->x, y);
            if (!listed(extra, t)) {
                extra.push_back(t);
            }
        }
    }
}

void GameBox::addSameColor(GameTile* tile, TileList& extra) {
    // Without this an empty tile would match every empty cell of the board.
    if (tile->value == 0) {
        return;
    }
    for (int x = 0; x < width(); ++x) {
        for (int y = 0; y < height(); ++y) {
            GameTile* t = objectAtXandY(x, y);
            if (t->value == tile->value) {
                // The given tile is taken as well. Nothing is checked against extra here, so a
                // tile that a sweep already added appears in it again.
                extra.push_back(t);
            }
        }
    }
}
