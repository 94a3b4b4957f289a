// The bot's choice of swap on boards built by hand: a background of four colours that offers no
// move at all, with a few tiles of colours 5 and 6 placed to make the swaps a case needs.
#include <gtest/gtest.h>

#include <vector>

#include "bot/MoveChooser.h"

namespace host::bot {
// Failures name the cells.
void PrintTo(const Swap& s, std::ostream* out) {
    *out << "(" << s.fromX << "," << s.fromY << ")<->(" << s.toX << "," << s.toY << ")";
}
} // namespace host::bot

namespace {

using host::bot::BoardSnapshot;
using host::bot::chooseSwap;
using host::bot::Swap;
using host::bot::valuedSwaps;

struct Tile {
    int x, y, colour;
};

struct Case {
    const char* name;
    std::vector<Tile> tiles;
    std::vector<std::pair<int, int>> targets;
    std::vector<std::pair<int, int>> frozen;
    bool hasMove;
    Swap expected;
};

// Rows alternate 12341234 and 34123412: no line and no swap that makes one.
BoardSnapshot boardOf(const Case& c) {
    BoardSnapshot board;
    for (int y = 0; y < BoardSnapshot::ROWS; ++y) {
        for (int x = 0; x < BoardSnapshot::COLUMNS; ++x) {
            board.at(x, y).colour = (x + 2 * (y % 2)) % 4 + 1;
            board.at(x, y).movable = true;
        }
    }
    for (const Tile& t : c.tiles) {
        board.at(t.x, t.y).colour = t.colour;
    }
    for (auto [x, y] : c.targets) {
        board.at(x, y).target = true;
    }
    for (auto [x, y] : c.frozen) {
        board.at(x, y).movable = false;
    }
    return board;
}

// Three in row 2 once (2, 3) comes down; four in row 7 once (2, 8) comes down.
const std::vector<Tile> THREE_LOW = {{0, 2, 5}, {1, 2, 5}, {2, 3, 5}};
const std::vector<Tile> FOUR_HIGH = {{0, 7, 6}, {1, 7, 6}, {3, 7, 6}, {2, 8, 6}};

std::vector<Tile> both(std::vector<Tile> a, const std::vector<Tile>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const Case CASES[] = {
    {"a board without a move offers none", {}, {}, {}, false, {}},
    {"the one swap that makes a line", THREE_LOW, {}, {}, true, {2, 2, 2, 3}},
    {"a line of four, which takes its row, beats a lower line of three",
     both(THREE_LOW, FOUR_HIGH),
     {},
     {},
     true,
     {2, 7, 2, 8}},
    {"a line over a target beats a bigger clear",
     both(THREE_LOW, FOUR_HIGH),
     {{0, 2}},
     {},
     true,
     {2, 2, 2, 3}},
    {"a target taken by a row clear counts as hit",
     both(THREE_LOW, FOUR_HIGH),
     {{0, 2}, {6, 7}, {7, 7}},
     {},
     true,
     {2, 7, 2, 8}},
    // (0, 1) going up makes three in row 2; (5, 1) going right makes three in row 1.
    {"among equal clears the lower line wins, though found later",
     {{0, 1, 5}, {1, 2, 5}, {2, 2, 5}, {3, 1, 6}, {4, 1, 6}, {6, 1, 6}},
     {},
     {},
     true,
     {5, 1, 6, 1}},
    {"a frozen tile is not moved", THREE_LOW, {}, {{2, 3}}, false, {}},
    {"nor swapped with", THREE_LOW, {}, {{2, 2}}, false, {}},
};

TEST(BotMoveChoice, PicksTheSwapADecentPlayerWould) {
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.name);
        std::optional<Swap> swap = chooseSwap(boardOf(c));
        ASSERT_EQ(swap.has_value(), c.hasMove);
        if (c.hasMove) {
            EXPECT_EQ(*swap, c.expected);
        }
    }
}

TEST(BotMoveChoice, ValuesEachSwapByWhatItsFirstClearTakes) {
    Case c{"", both(THREE_LOW, FOUR_HIGH), {{1, 2}, {5, 7}}, {}, true, {}};
    // Also five in row 5 once (5, 6) comes down: every tile of colour 5 goes.
    c.tiles = both(c.tiles, {{3, 5, 5}, {4, 5, 5}, {6, 5, 5}, {7, 5, 5}, {5, 6, 5}});
    struct Expected {
        Swap swap;
        int tilesCleared, targetsHit, lowestRow;
    };
    // Board order. Each gap also closes from the side, as a plain three.
    const Expected expected[] = {
        {{2, 2, 2, 3}, 3, 1, 2}, {{4, 5, 5, 5}, 3, 0, 5},
        {{5, 5, 6, 5}, 3, 0, 5}, {{5, 5, 5, 6}, 8, 1, 5}, // the five and the three other tiles of colour 5
        {{2, 7, 3, 7}, 3, 0, 7}, {{2, 7, 2, 8}, 8, 1, 7}, // the whole of row 7
    };
    std::vector<host::bot::SwapValue> swaps = valuedSwaps(boardOf(c));
    ASSERT_EQ(swaps.size(), std::size(expected));
    for (size_t i = 0; i < swaps.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(swaps[i].swap, expected[i].swap);
        EXPECT_EQ(swaps[i].tilesCleared, expected[i].tilesCleared);
        EXPECT_EQ(swaps[i].targetsHit, expected[i].targetsHit);
        EXPECT_EQ(swaps[i].lowestRow, expected[i].lowestRow);
    }
}

} // namespace
