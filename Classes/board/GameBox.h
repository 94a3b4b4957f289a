#pragma once
#include <string>
#include <vector>

#include "board/GameTile.h"
#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"

namespace eng {
class TMXLayer;
}

class BoardHost;

// Direction of a match scan and of a line clear.
enum Orientation { Vertical = 0, Horizontal = 1 };

// Tiles found by a scan, in the order found. A list, not a set: a tile where two lines cross is
// listed once per line.
using TileList = std::vector<GameTile*>;

// The board of one level: the 8 x 10 cells and every board rule (match scan, clearing and its
// effects, falls, slides and refill, the move search). The board is not in the scene graph: its
// sprites are children of the host's node and its delayed steps run as actions there, so the host
// must outlive the board. The host calls update(dt) every frame.
class GameBox : public eng::Node {
public:
    static constexpr int COLUMNS = 8;
    static constexpr int ROWS = 10;
    static constexpr int SCORE_PER_TILE = 20;
    static constexpr int TAG_TILE = 20;
    static constexpr int TAG_TILE_SPRITE = 5;
    static constexpr int Z_TILE = 30;
    static constexpr int Z_TILE_SPRITE = 5;
    static constexpr int Z_SWEEP = 99;
    // Tag of the board's waits on the host (a delay followed by overMove()).
    static constexpr int TAG_WAIT = 0x6b0a;
    // Tag of the way a tile's picture is going to its cell (a TilePath on the tile's node).
    static constexpr int TAG_TILE_PATH = 0x6b0b;

    // Seconds of the settle cycle.
    static constexpr float FALL_PER_ROW = 0.12f;
    static constexpr float SLIDE_TIME = 0.12f;
    static constexpr float AFTER_FALL = 0.03f;
    static constexpr float AFTER_SLIDE = 0.12f;
    static constexpr float AFTER_CLEAR = 0.4f;
    static constexpr float AFTER_REPLACE = 0.03f;
    static constexpr float SHRINK_TIME = 0.3f;
    static constexpr float BG_FADE = 0.3f;

    // A board of size.width columns and size.height rows, every cell empty. Its scale comes from
    // the current view and its sound switch from the saved settings.
    explicit GameBox(const eng::Size& size);
    // The same, handed out autoreleased.
    static GameBox* create(const eng::Size& size);
    ~GameBox() override;

    // --- Grid (GameBox.cpp) ---
    // The cell at column x, row y; the outside tile off the 8 x 10 grid, never null.
    GameTile* objectAtXandY(int x, int y) const {
        if (x < 0 || x > COLUMNS - 1 || y < 0 || y > ROWS - 1) {
            return outside.get();
        }
        return rows[size_t(y)][size_t(x)].get();
    }
    // Centre of cell (x, y) on the host, in the host's coordinates.
    eng::Vec2 cellCentre(int x, int y) const;
    // The per-frame step: runs the settle pass when one is due.
    void update(float dt) override;
    void checkUpdate();
    // Sets every cell's colour from ten rows of eight '0'..'6', top row first, and rebuilds the
    // tile nodes on their cells. False, changing nothing, for bad rows or a colour on a wall or
    // a hole.
    bool setColours(const std::vector<std::string>& rowsTopFirst);
    // The colours as ten rows of eight digits, top row first.
    std::vector<std::string> colourRows() const;

    // --- Match scan (GameBoxScan.cpp) ---
    // Scans every line in direction o: tiles of lines go to matched, tiles that their effects
    // take to extra.
    void checkWith(Orientation o, TileList& matched, TileList& extra);
    // The line effect: every tile of tile's row (Horizontal) or column (Vertical) not yet in
    // extra, with its sweep and sound.
    void addHVAction(GameTile* tile, int direction, TileList& extra);
    // The colour effect: every tile of tile's colour.
    void addSameColor(GameTile* tile, TileList& extra);

    // --- Clear pass (GameBoxClear.cpp) ---
    // Clears every line with its effects, scores and schedules overMove(); false when the board
    // holds no line.
    bool check1();
    // Moves the tiles of extra that matched lacks into matched, then empties extra.
    void addDeleteArray(TileList& matched, TileList& extra);
    // Hits the ice and steps the background pieces of the listed tiles.
    void updateTileBg(const TileList& tiles);
    static void callbackUpdataBg0(eng::Node* node);
    static void callbackUpdataBg1(eng::Node* node);
    static void callbackUpdataBg2(eng::Node* node);
    // Hits the walls next to the listed tiles.
    void updateTileWall(const TileList& tiles);
    // Detaches node from its parent with clean-up; null is ignored.
    static void removeSprite(eng::Node* node);

    // --- Settle cycle (GameBoxSettle.cpp) ---
    // One settle pass: falls and refill, else slides, else a clear, else the move search.
    void afterAllMoveDone();
    // End of a wait: the next pass is due and the host shows the score.
    void overMove();
    void updateScore();
    // Falls and refill of every column; the longest fall in rows, 0 when nothing moved.
    int checkisDown();
    int repair1test(int x);
    // One diagonal slide per column and side at most; 1 when a tile slid.
    int checkisDownlr();
    int downleft(int x);
    int downright(int x);
    void moveIncline(GameTile* from, GameTile* to);
    // Adds a leg to the way a tile's picture is going: to `to` (in the host's coordinates) over
    // seconds, after the legs it still has to walk. Every move of a tile's picture goes through
    // here, so that moves made while the picture is still on its way add up.
    void walkPicture(eng::Node* node, const eng::Vec2& to, float seconds);
    // Drops the way a tile's picture was going; it stays where it is. Null is ignored.
    static void stopPicture(eng::Node* node);

    // --- Move search (GameBoxMoves.cpp) ---
    // True when a swap of two movable neighbours makes a line; hintFrom/hintTo name the first.
    bool haveMore();
    // tile lies in a line of three or more as the board stands.
    bool checkMoveItem(GameTile* tile) const;
    bool checkMoveOk(GameTile* a, GameTile* b) const;
    // A stable board without moves: every tile shrinks away and the board refills.
    void replaceAllTiles();

    // --- What the board shows (GameBoxPictures.cpp) ---
    // Where the colour pictures on the host disagree with the cells, one line per fault: every
    // playable cell shows exactly one picture, of its colour and on its centre, an empty cell
    // none, and no picture lies anywhere else. Meaningful only while no picture moves.
    std::vector<std::string> pictureFaults() const;

    // Fields, in the game's order.
    BoardHost* scene = nullptr;
    float originX = 0;
    float originY = 0;
    float scale = 1;
    eng::TMXLayer* bgLayer = nullptr;
    eng::TMXLayer* wallLayer = nullptr;
    int score = 0;
    GameTile* hintFrom = nullptr;
    GameTile* hintTo = nullptr;
    bool effectsOn = true;
    bool settlePending = false;
    GameTile* runFirst = nullptr;
    GameTile* runSecond = nullptr;
    eng::Size boardSize;
    std::vector<std::vector<eng::RefPtr<GameTile>>> rows;
    eng::RefPtr<GameTile> outside;
    bool hasMove = true;

private:
    int width() const { return int(boardSize.width); }
    int height() const { return int(boardSize.height); }
    eng::Node* hostNode() const;
    // Plays a one-shot effect when sound effects are on.
    void playEffect(const char* path) const;
    // A wait of seconds on the host, then overMove().
    void waitThenOverMove(float seconds);
    // A tile's display node for colour value at position, attached to the host.
    eng::Node* makeTileNode(int value, const eng::Vec2& position) const;
    // At most one slide out of column x into (x + dx, y - 1).
    int slideFrom(int x, int dx);
    // Sends the picture of cell's tile to the cell's centre over seconds, after the way it is
    // still going.
    void sendPicture(GameTile* cell, float seconds);
    // The lowest row above every picture of column x's tiles (rows past the top count on).
    int rowAbovePictures(int x) const;

    // Seconds until the last picture moved in the running pass arrives.
    float m_passArrival = 0;
};
