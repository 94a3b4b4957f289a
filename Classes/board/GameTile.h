#pragma once
#include <string>

#include "engine/base/Geometry.h"
#include "engine/scene/Node.h"

namespace eng {
class Sprite;
}

// One cell of the board. The cell stays where it is for the whole level; what moves between
// cells is its content, the colour `value` and the display `node` that shows it. Everything else
// (playable or hole, wall, ice, background piece) belongs to the cell. A node only for its
// reference count: it is never attached to the scene graph and draws nothing.
class GameTile : public eng::Node {
public:
    // Frame of the colour sprites, for colours 1 to 6.
    static constexpr const char* COLOUR_FRAME_FORMAT = "monster_d%d.png";
    // Sheet of the wall and ice covers; 90 x 90 cells given by their top-left corner.
    static constexpr const char* COVER_IMAGE = "plist/02.png";
    static constexpr float CELL_SIZE = 90;
    static constexpr float BOARD_LEFT = 40;
    static constexpr float BOARD_BOTTOM = 168;

    // An empty, playable cell at column x, row y (row 0 at the bottom).
    GameTile(int x, int y);
    // Strips the colour sprite off the tile's node if the cell still shows one; the node must
    // still exist, so a board goes before the play screen's children.
    ~GameTile() override;

    // True for orthogonal neighbours only (not the cell itself, not diagonals).
    bool nearTile(const GameTile* other) const;
    // Exchanges colour and node with other; nothing else moves.
    void trade(GameTile* other);
    // Applies a level-map code: 7, 8, 9 a background piece, 10 a wall and 11 ice with the given
    // strength; other codes change nothing.
    void setProps(int type, int value);
    // One hit on the wall: the cover cracks at strength 2, goes at strength 1, and the cell is
    // free once no strength is left. Cells without wall, strength or cover ignore it.
    void updateWall();
    // The same for ice.
    void updateIce();
    // The player may move this tile: it is on the board, not frozen and holds a colour.
    bool getMoveAble() const;
    // Centre of the cell in design pixels (before the board scale).
    eng::Vec2 pixPosition() const;
    // The sprite frame that shows colour value: "monster_d3.png" for 3.
    static std::string colourFrameName(int value);

    int x;
    int y;
    int value = 0;
    eng::Node* node = nullptr;
    bool wall = false;
    bool ice = false;
    int strength = 0;
    int bg = 0;
    eng::Sprite* coverNode = nullptr;
    bool onBoard = true;

private:
    // The shared hit rule of walls and ice; crackedCell is the cover's cell at strength 1.
    void hitCover(bool& blocked, const eng::Rect& crackedCell);
};

// Shows the 90 x 90 cell at (left, top) of image on sprite. Logs and leaves the sprite as it is
// when the image cannot be read.
void showImageCell(eng::Sprite* sprite, const char* image, float left, float top);
