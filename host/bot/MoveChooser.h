#pragma once
#include <array>
#include <optional>
#include <vector>

class GameBox;

namespace host::bot {

// What the bot reads off the board before a move: colours, which tiles may move, where target
// pieces are still waiting. Plain data, so move choice can be tested without a game.
struct BoardSnapshot {
    static constexpr int COLUMNS = 8;
    static constexpr int ROWS = 10;

    struct Cell {
        int colour = 0;
        bool movable = false;
        // A background piece still to be cleared lies under this cell.
        bool target = false;
    };
    // cells[y][x], row 0 at the bottom like the board.
    std::array<std::array<Cell, COLUMNS>, ROWS> cells{};

    const Cell& at(int x, int y) const { return cells[size_t(y)][size_t(x)]; }
    Cell& at(int x, int y) { return cells[size_t(y)][size_t(x)]; }
    static bool inside(int x, int y) { return x >= 0 && x < COLUMNS && y >= 0 && y < ROWS; }

    static BoardSnapshot of(const GameBox& board);
};

// A swap of the tile at (fromX, fromY) with its neighbour at (toX, toY).
struct Swap {
    int fromX = 0;
    int fromY = 0;
    int toX = 0;
    int toY = 0;

    friend bool operator==(const Swap&, const Swap&) = default;
};

// What one swap would clear in its first pass (cascades are not foreseen).
struct SwapValue {
    Swap swap;
    // Target cells among the cleared ones.
    int targetsHit = 0;
    // Tiles the lines and their row, column and colour effects take.
    int tilesCleared = 0;
    // The lowest row of the lines made: clears low on the board bring more tiles down.
    int lowestRow = 0;
};

// Every swap of two movable neighbours that makes a line, with what it would clear, in board
// order (from the bottom row up, left to right; right neighbour before upper neighbour).
std::vector<SwapValue> valuedSwaps(const BoardSnapshot& board);

// The swap a decent player makes: the most target cells, then the most tiles cleared, then the
// lowest line; the first in board order among equals. None when no swap makes a line.
std::optional<Swap> chooseSwap(const BoardSnapshot& board);

} // namespace host::bot
