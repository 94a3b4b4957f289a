// The clear pass: lines and their effects leave the board, background pieces, ice and walls take
// their hits, and the score grows.
#include <algorithm>

#include "board/GameBox.h"
#include "engine/action/InstantActions.h"
#include "engine/action/IntervalActions.h"
#include "engine/base/Log.h"
#include "engine/scene/Animation.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TMXTiledMap.h"

namespace {

// Sheet of the background pieces' later stages.
constexpr const char* PIECE_IMAGE = "tmx/02.png";

} // namespace

// Scans both directions before anything is removed, so that two lines sharing a tile are both
// found. The hits, the score and the emptying of the cells then happen at once, while the pictures
// linger for the animation. On false, no wait has been started and the caller has to decide how
// the cycle goes on.
bool GameBox::check1() {
    TileList matched;
    TileList extra;
    checkWith(Vertical, matched, extra);
    checkWith(Horizontal, matched, extra);
    int count =
        int(std::count_if(matched.begin(), matched.end(), [](const GameTile* t) { return t->value > 0; }));
    eng::log("tilevaluecount:%d", count);
    // Only coloured tiles count, so a list of nothing but empty cells ends here too.
    if (count == 0) {
        return false;
    }
    addDeleteArray(matched, extra);
    // Hits come before the colours go: a hit needs the tile's colour, and a tile listed twice
    // takes two.
    updateTileBg(matched);
    updateTileWall(matched);
    playEffect("music/bomb.mp3");
    eng::log("for delete");
    eng::Animation* bomp = eng::AnimationCache::getInstance()->getAnimation("bomp");
    // A tile listed twice is cleared and paid once, because the first visit empties its node and
    // value. Two lines of three that cross give six entries but five tiles, so they score 5 * 20 =
    // 100.
    for (GameTile* t : matched) {
        if (t->node) {
            eng::Node* sprite = t->node->getChildByTag(TAG_TILE_SPRITE);
            if (sprite && bomp) {
                sprite->runAction(eng::Animate::create(bomp));
            }
            // The picture stays on the host until the delay ends, but the cell lets go of it now
            // and is free to take a new one.
            t->node->runAction(eng::Sequence::create(
                {eng::DelayTime::create(AFTER_CLEAR), eng::CallFuncN::create(&GameBox::removeSprite)}));
            t->node = nullptr;
        }
        if (t->value > 0) {
            score += SCORE_PER_TILE;
        }
        t->value = 0;
    }
    eng::log("this over1");
    // This is the same 0.4 seconds as the pictures' delay, so the next pass comes due as they
    // leave.
    waitThenOverMove(AFTER_CLEAR);
    eng::log("this over");
    return true;
}

// Duplicates already in matched are kept, since they stand for a second hit. The search also
// covers tiles just added, so one that several effects took is added once.
void GameBox::addDeleteArray(TileList& matched, TileList& extra) {
    if (extra.empty()) {
        return;
    }
    for (GameTile* t : extra) {
        if (std::find(matched.begin(), matched.end(), t) == matched.end()) {
            matched.push_back(t);
        }
    }
    extra.clear();
}

void GameBox::updateTileBg(const TileList& tiles) {
    bool firstStageHit = false;
    for (GameTile* t : tiles) {
        if (t->ice && t->value > 0) {
            // The ice takes the hit; the piece under it waits until the ice has gone.
            t->updateIce();
            continue;
        }
        if (t->bg <= 0 || t->value <= 0 || !bgLayer) {
            continue;
        }
        // The map layer counts rows from the top and the board from the bottom, so y 0 is layer
        // row 9.
        eng::Sprite* piece = bgLayer->getTileAt(eng::Vec2(float(t->x), float(height() - 1 - t->y)));
        if (!piece) {
            continue;
        }
        void (*fadeEnd)(eng::Node*) = nullptr;
        // A piece steps from 7 to 8 to 9 to 0, one step per listing, so a tile listed twice goes
        // from 7 straight to 9. The number changes at once; the picture follows when the fade-out
        // ends.
        switch (t->bg) {
        case 9:
            fadeEnd = &GameBox::callbackUpdataBg0;
            t->bg = 0;
            break;
        case 8:
            fadeEnd = &GameBox::callbackUpdataBg1;
            t->bg = 9;
            break;
        case 7:
            fadeEnd = &GameBox::callbackUpdataBg2;
            t->bg = 8;
            firstStageHit = true;
            break;
        default:
            break;
        }
        if (fadeEnd) {
            piece->runAction(
                eng::Sequence::create({eng::FadeOut::create(BG_FADE), eng::CallFuncN::create(fadeEnd)}));
        }
    }
    // However many pieces take their first hit in this pass, the sound is asked for once.
    if (firstStageHit) {
        playEffect("music/bomb.mp3");
    }
}

// The piece is hidden but stays in its layer; its tile's bg is already 0, which keeps later hits
// away from it.
void GameBox::callbackUpdataBg0(eng::Node* node) {
    if (node) {
        node->setVisible(false);
    }
}

// Runs at the end of the fade-out, so the piece is invisible while its picture is changed and the
// new stage fades in.
void GameBox::callbackUpdataBg1(eng::Node* node) {
    if (!node) {
        return;
    }
    node->runAction(eng::FadeIn::create(BG_FADE));
    showImageCell(dynamic_cast<eng::Sprite*>(node), PIECE_IMAGE, 180, 0);
}

// Serves the step from 7 to 8 in the same way, before callbackUpdataBg1() serves the one from 8 to
// 9.
void GameBox::callbackUpdataBg2(eng::Node* node) {
    if (!node) {
        return;
    }
    node->runAction(eng::FadeIn::create(BG_FADE));
    showImageCell(dynamic_cast<eng::Sprite*>(node), PIECE_IMAGE, 90, 0);
}

// Has to run while the cleared tiles still have their colours, since tiles without one deal no
// hit. Each listed tile hits its four neighbours, so a wall with one cleared tile to its left and
// another below it is hit twice.
void GameBox::updateTileWall(const TileList& tiles) {
    if (!wallLayer) {
        return;
    }
    for (GameTile* t : tiles) {
        if (t->value <= 0) {
            continue;
        }
        // The edge tests matter because objectAtXandY() would answer with the shared outside tile,
        // which must take no hits.
        if (t->x > 0) {
            objectAtXandY(t->x - 1, t->y)->updateWall();
        }
        if (t->y > 0) {
            objectAtXandY(t->x, t->y - 1)->updateWall();
        }
        if (t->x < width() - 1) {
            objectAtXandY(t->x + 1, t->y)->updateWall();
        }
        if (t->y < height() - 1) {
            objectAtXandY(t->x, t->y + 1)->updateWall();
        }
    }
}

// Static with a single node argument, so it can be called directly and also serve as the callback
// that ends a cleared picture's delay.
void GameBox::removeSprite(eng::Node* node) {
    if (node) {
        node->removeFromParentAndCleanup(true);
    }
}
