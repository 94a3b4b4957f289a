/*
 * Holds the grid, puts its pictures on the host and starts the settle passes. A cell and its
 * picture are separate objects: the cell lives in rows, while the picture is a child of the host's
 * node that the cell points to. Time passes on the host too: a wait ends in overMove(), and the
 * next update() runs the pass that has come due. Without a host, colours can still be set and
 * read, but no picture appears and no wait runs.
 */
#include "board/GameBox.h"

#include <string>
#include <vector>

#include "app/SavedKeys.h"
#include "app/ScreenFit.h"
#include "board/BoardHost.h"
#include "engine/action/InstantActions.h"
#include "engine/action/IntervalActions.h"
#include "engine/base/Log.h"
#include "engine/platform/Audio.h"
#include "engine/scene/Sprite.h"

GameBox::GameBox(const eng::Size& size) : boardSize(size) {
    outside = new GameTile(-1, -1);
    // The new tile starts with one reference and outside adds its own, so this release leaves
    // outside as the sole owner. The cells below are handed to their row in the same way.
    outside->release();
    scale = screenFitScale();
    eng::log("gamebox is gameScale:%f", double(scale));
    originX = GameTile::BOARD_LEFT;
    originY = GameTile::BOARD_BOTTOM;
    // Row 0 is the bottom row. objectAtXandY() bounds its lookup by COLUMNS and ROWS rather than
    // by boardSize, so the size passed in has to be 8 x 10 for the two to agree.
    for (int y = 0; y < height(); ++y) {
        std::vector<eng::RefPtr<GameTile>> row;
        for (int x = 0; x < width(); ++x) {
            GameTile* tile = new GameTile(x, y);
            row.emplace_back(tile);
            tile->release();
        }
        rows.push_back(std::move(row));
    }
    score = 0;
    bgLayer = nullptr;
    wallLayer = nullptr;
    hasMove = true;
    settlePending = false;
    // This is a copy: a later change of the saved setting reaches this board only if the field is
    // set as well.
    effectsOn = savedkeys::effectsOn();
}

GameBox* GameBox::create(const eng::Size& size) {
    auto* box = new GameBox(size);
    // A caller that keeps the board must hold a reference of its own.
    box->autorelease();
    return box;
}

GameBox::~GameBox() = default;

// Column 3 is centred 3.5 cells to the right of the origin. The origin is scaled together with the
// cells, so the whole board shrinks towards the host's corner.
eng::Vec2 GameBox::cellCentre(int x, int y) const {
    float cell = GameTile::CELL_SIZE;
    return eng::Vec2(scale * (cell * float(x) + originX + cell / 2),
                     scale * (cell * float(y) + originY + cell / 2));
}

void GameBox::update(float) {
    checkUpdate();
}

void GameBox::checkUpdate() {
    if (settlePending) {
        afterAllMoveDone();
    }
}

// Works in two passes: the first only checks, so a fault in the last row still leaves the board
// untouched, and the second writes. It does not make a settle pass due, so lines among the new
// colours stay until one is.
bool GameBox::setColours(const std::vector<std::string>& rowsTopFirst) {
    if (rowsTopFirst.size() != size_t(height())) {
        eng::log("board: setColours needs %d rows, got %zu", height(), rowsTopFirst.size());
        return false;
    }
    for (int r = 0; r < height(); ++r) {
        const std::string& text = rowsTopFirst[size_t(r)];
        if (text.size() != size_t(width())) {
            eng::log("board: setColours row %d has %zu cells, expected %d", r, text.size(), width());
            return false;
        }
        for (int x = 0; x < width(); ++x) {
            char c = text[size_t(x)];
            if (c < '0' || c > '6') {
                eng::log("board: setColours row %d column %d: '%c' is not a colour 0 to 6", r, x, c);
                return false;
            }
            // The text starts at the top and the grid at the bottom: with ten rows, text row 0 is
            // y 9.
            GameTile* tile = objectAtXandY(x, height() - 1 - r);
            if (c != '0' && (tile->wall || !tile->onBoard)) {
                eng::log("board: setColours row %d column %d: a wall or hole holds no colour", r, x);
                return false;
            }
        }
    }
    for (int r = 0; r < height(); ++r) {
        for (int x = 0; x < width(); ++x) {
            GameTile* tile = objectAtXandY(x, height() - 1 - r);
            // The old picture must leave the host before the pointer is dropped, or it would stay
            // on screen with no cell to remove it.
            removeSprite(tile->node);
            tile->node = nullptr;
            tile->value = rowsTopFirst[size_t(r)][size_t(x)] - '0';
            if (tile->value > 0) {
                tile->node = makeTileNode(tile->value, cellCentre(tile->x, tile->y));
            }
        }
    }
    return true;
}

std::vector<std::string> GameBox::colourRows() const {
    std::vector<std::string> out;
    for (int y = height() - 1; y >= 0; --y) {
        std::string row;
        for (int x = 0; x < width(); ++x) {
            // This works for single digits only; a value of 10 would come out as ':'.
            row += char('0' + objectAtXandY(x, y)->value);
        }
        out.push_back(std::move(row));
    }
    return out;
}

eng::Node* GameBox::hostNode() const {
    return scene ? scene->boardNode() : nullptr;
}

void GameBox::playEffect(const char* path) const {
    if (effectsOn) {
        eng::playEffectOnce(path);
    }
}

void GameBox::waitThenOverMove(float seconds) {
    eng::Node* host = hostNode();
    if (!host) {
        eng::log("board: no host to wait on; the settle cycle stops");
        return;
    }
    // The host owns the board, so a wait that still runs on it always finds the board alive.
    auto* wait = eng::Sequence::create(
        {eng::DelayTime::create(seconds), eng::CallFunc::create([this] { overMove(); })});
    wait->setTag(TAG_WAIT);
    host->runAction(wait);
}

eng::Node* GameBox::makeTileNode(int value, const eng::Vec2& position) const {
    eng::Node* host = hostNode();
    if (!host) {
        return nullptr;
    }
    // The container takes the position and scale and the sprite sits inside it, so check1() can
    // animate the sprite without touching either.
    eng::Node* container = eng::Node::create();
    eng::Sprite* sprite = eng::Sprite::createWithSpriteFrameName(GameTile::colourFrameName(value));
    if (sprite) {
        container->setContentSize(sprite->getContentSize());
        container->addChild(sprite, Z_TILE_SPRITE, TAG_TILE_SPRITE);
    } else {
        // The container is still attached and returned, so the cell has a node to move and remove
        // even without a picture.
        eng::log("board: tile of colour %d shows no sprite", value);
    }
    container->setScale(scale);
    container->setPosition(position);
    host->addChild(container, Z_TILE, TAG_TILE);
    return container;
}
