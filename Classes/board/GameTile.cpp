/*
 * Holds the state of one board cell and the rules that change it: content is exchanged by swapping
 * colour and node, while wall and ice stay with the cell and wear down under hits. Both covers
 * share one strength counter and one hit routine, which gets the flag to clear by reference. Level
 * setup has to supply strength and cover node before hits have an effect. The remaining functions
 * turn a cell or colour into what is needed to draw it.
 */
#include "board/GameTile.h"
#include "board/LevelPieces.h"

#include <cstdlib>
#include <utility>
#include <vector>

#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"

namespace {
const eng::Rect CRACKED_WALL(0, 180, GameTile::CELL_SIZE, GameTile::CELL_SIZE);
const eng::Rect CRACKED_ICE(180, 90, GameTile::CELL_SIZE, GameTile::CELL_SIZE);
} // namespace

void showImageCell(eng::Sprite* sprite, const char* image, float left, float top) {
    if (!sprite) {
        return;
    }
    eng::SpriteFrame* frame = eng::SpriteFrame::createWithFile(
        image, eng::Rect(left, top, GameTile::CELL_SIZE, GameTile::CELL_SIZE));
    if (!frame) {
        eng::log("board: cannot show cell (%.0f, %.0f) of %s", left, top, image);
        return;
    }
    sprite->setSpriteFrame(frame);
}

GameTile::GameTile(int column, int row) : x(column), y(row) {}

GameTile::~GameTile() {
    if (node) {
        node->removeAllChildrenWithCleanup(true);
        node = nullptr;
    }
}

bool GameTile::nearTile(const GameTile* other) const {
    if (!other) {
        return false;
    }
    return (x == other->x && std::abs(y - other->y) == 1) || (y == other->y && std::abs(x - other->x) == 1);
}

// Only the pointers change hands; both pictures stay where they are on screen until something
// moves them.
void GameTile::trade(GameTile* other) {
    std::swap(value, other->value);
    std::swap(node, other->node);
}

// The strength is used for walls and ice only. Both write the same field, so the later call
// decides it.
void GameTile::setProps(int type, int propValue) {
    switch (type) {
    case piece::TARGET_3:
    case piece::TARGET_2:
    case piece::TARGET_1:
        bg = type;
        break;
    case piece::WALL:
        wall = true;
        strength = propValue;
        break;
    case piece::ICE:
        ice = true;
        strength = propValue;
        break;
    default:
        break;
    }
}

// From strength 2 the first hit shows the cracked picture and leaves 1; the second hides the
// cover, reaches 0 and clears the flag. A higher strength just counts down at first, with no
// change of picture.
void GameTile::hitCover(bool& blocked, const eng::Rect& crackedCell) {
    if (!blocked || strength <= 0 || !coverNode) {
        return;
    }
    if (strength == 2) {
        showImageCell(coverNode, COVER_IMAGE, crackedCell.origin.x, crackedCell.origin.y);
    } else if (strength == 1) {
        coverNode->setVisible(false);
    }
    --strength;
    if (strength == 0) {
        blocked = false;
    }
}

void GameTile::updateWall() {
    hitCover(wall, CRACKED_WALL);
}

void GameTile::updateIce() {
    hitCover(ice, CRACKED_ICE);
}

bool GameTile::getMoveAble() const {
    return !ice && onBoard && value != 0;
}

eng::Vec2 GameTile::pixPosition() const {
    // Column 2, row 0 gives x = 90 * 2 + 40 + 45 = 265 and y = 0 + 168 + 45 = 213.
    return eng::Vec2(CELL_SIZE * float(x) + BOARD_LEFT + CELL_SIZE / 2,
                     CELL_SIZE * float(y) + BOARD_BOTTOM + CELL_SIZE / 2);
}

std::string GameTile::colourFrameName(int value) {
    // Formatted once: every tile the board makes asks for one.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> list;
        for (int colour = 0; colour <= 9; ++colour) {
            list.push_back(eng::format(COLOUR_FRAME_FORMAT, colour));
        }
        return list;
    }();
    // Values outside 0 to 9 are formatted on the spot rather than read past the table.
    bool known = value >= 0 && size_t(value) < names.size();
    return known ? names[size_t(value)] : eng::format(COLOUR_FRAME_FORMAT, value);
}
