// The match scan: which tiles the lines list, which tiles their effects add, and in what order.
#include "support/board_fixture.h"

namespace {

using boardtest::columnCells;
using boardtest::join;
using boardtest::rowCells;

// Runs the match scan on small boards and compares the order of what it lists. Lines go into
// matched, and cells added by their effects go into extra. The vertical scan comes first and the
// horizontal one works on the same two lists, because a crossing shows up only as a tile that is
// already matched. The later tests call the effect helpers addHVAction() and addSameColor()
// directly, and check that reads outside the grid share one tile that stays empty.
struct ScanCase {
    const char* name;
    std::vector<std::string> colours; // top row first; rows left out at the top are empty
    std::vector<std::string> cells;   // cell properties, same layout
    std::string matched;
    std::string extra;
    int sweeps; // line effects fired ("music/san.wav")
};

// The 1s fill rows 6 to 9 of column 0, so the run ends at the grid's edge with no other colour
// above to close it.
const std::vector<std::string> TOP_FOUR = {"1.......", "1.......", "1.......", "1.......", "2.......",
                                           "........", "........", "........", "........", "........"};

std::vector<ScanCase> scanCases() {
    // In the L case the vertical scan lists (0, 0) to (0, 2); the horizontal one then meets (0, 0)
    // again, lists it a second time and clears its column and row, two effects. With a run of four
    // ending on a crossing, the four fires its own row effect as well, making three, but the row's
    // cells are already in extra and are not added again. Five or more in a line fire none and
    // collect the colour instead.
    return {
        {"a board without lines lists nothing", {"12121212", "21212121"}, {}, "", "", 0},
        {"a line of three", {"11123456"}, {}, "0,0 1,0 2,0", "", 0},
        {"two lines of three in one row", {"11122200"}, {}, "0,0 1,0 2,0 3,0 4,0 5,0", "", 0},
        {"a pair beyond another colour is no line", {"11121100"}, {}, "0,0 1,0 2,0", "", 0},
        {"a vertical four ending in the top row clears its column",
         TOP_FOUR,
         {},
         "0,6 0,7 0,8 0,9",
         columnCells(0),
         1},
        {"a vertical four below another colour clears its column",
         {"3.......", "2.......", "2.......", "2.......", "2......."},
         {},
         "0,0 0,1 0,2 0,3",
         columnCells(0),
         1},
        {"a vertical five takes every tile of its colour and no column",
         {"1.......", "1.......", "1......1", "1.......", "1..1...."},
         {},
         "0,0 0,1 0,2 0,3 0,4",
         "0,0 0,1 0,2 0,3 0,4 3,0 7,2",
         0},
        {"a line of six behaves like five",
         {"1.......", "1...1...", "1.......", "1.......", "1.......", "1......."},
         {},
         "0,0 0,1 0,2 0,3 0,4 0,5",
         "0,0 0,1 0,2 0,3 0,4 0,5 4,4",
         0},
        {"a horizontal four clears its row", {"22223100"}, {}, "0,0 1,0 2,0 3,0", rowCells(0), 1},
        {"an L lists its corner twice and clears the corner's row and column",
         {"1.......", "1.......", "111....."},
         {},
         "0,0 0,1 0,2 0,0 1,0 2,0",
         join(columnCells(0), rowCells(0, 0)),
         2},
        {"a crossing at the end of a run of three fires on that tile",
         {"..1.....", "..1.....", "111....."},
         {},
         "2,0 2,1 2,2 0,0 1,0 2,0",
         join(columnCells(2), rowCells(0, 2)),
         2},
        {"when both first tiles of a run are matched only the first fires",
         {"11......", "11......", "111....."},
         {},
         "0,0 0,1 0,2 1,0 1,1 1,2 0,0 1,0 2,0",
         join(columnCells(0), rowCells(0, 0)),
         2},
        {"a run of four ending on a crossing fires three line effects",
         {"...1....", "...1....", "1111...."},
         {},
         "3,0 3,1 3,2 0,0 1,0 2,0 3,0",
         join(columnCells(3), rowCells(0, 3)),
         3},
        {"a frozen tile counts like any other", {"111....."}, {".I......"}, "0,0 1,0 2,0", "", 0},
        {"a row clear lists walls and empty cells",
         {"2222...."},
         {"....#..."},
         "0,0 1,0 2,0 3,0",
         rowCells(0),
         1},
    };
}

using BoardScan = boardtest::BoardTest;

TEST_F(BoardScan, VerticalThenHorizontalScanGivesTheListsOfTheRules) {
    for (const ScanCase& c : scanCases()) {
        SCOPED_TRACE(c.name);
        freshBoard();
        // Cell properties have to be in place before the colours; most cases need none.
        if (!c.cells.empty()) {
            setCells(c.cells);
        }
        setBoard(c.colours);
        TileList matched;
        TileList extra;
        board->checkWith(Vertical, matched, extra);
        // Must follow the vertical scan, whose matched tiles it reads to find crossings.
        board->checkWith(Horizontal, matched, extra);
        EXPECT_EQ(boardtest::cellsText(matched), c.matched);
        EXPECT_EQ(boardtest::cellsText(extra), c.extra);
        EXPECT_EQ(effectCount("music/san.wav"), c.sweeps);
        // The sweeps are the only sounds of a scan; the bomb sound belongs to check1().
        EXPECT_EQ(int(effects().size()), c.sweeps);
    }
}

TEST_F(BoardScan, TheVerticalScanAloneFindsNoCrossings) {
    setBoard({"1.......", "1.......", "111....."});
    TileList matched;
    TileList extra;
    board->checkWith(Vertical, matched, extra);
    EXPECT_EQ(boardtest::cellsText(matched), "0,0 0,1 0,2");
    // The corner is part of both lines, but with only the vertical one listed nothing crosses yet.
    EXPECT_TRUE(extra.empty());
}

TEST_F(BoardScan, OutsideTheGridIsTheOutsideTileAndTheScanNeverWritesIt) {
    GameTile* outside = board->outside.get();
    // Every position off the grid, on any side and at any distance, gives the same tile.
    for (auto [x, y] : {std::pair{8, 0}, {0, 10}, {-1, 5}, {7, -1}, {100, 100}}) {
        EXPECT_EQ(tile(x, y), outside) << x << "," << y;
    }
    EXPECT_EQ(outside->x, -1);
    EXPECT_EQ(outside->y, -1);
    EXPECT_EQ(tile(7, 9)->x, 7);
    EXPECT_EQ(tile(7, 9)->y, 9);
    // A run that touches the top edge makes the scan look past row 9, where a stray write to the
    // outside tile would happen.
    setBoard(TOP_FOUR);
    EXPECT_TRUE(board->check1());
    // It has to stay empty: with a colour in it, runs could seem to go on beyond the edge.
    EXPECT_EQ(outside->value, 0);
    EXPECT_EQ(outside->node, nullptr);
}

TEST_F(BoardScan, LineEffectsSweepTheirRowOrColumnOnce) {
    setBoard({"12345612"});
    TileList extra;
    board->addHVAction(tile(2, 0), Horizontal, extra);
    // The row is already listed, so no cell is added, yet the sound and the sprite come again.
    board->addHVAction(tile(2, 0), Horizontal, extra);
    EXPECT_EQ(boardtest::cellsText(extra), rowCells(0));
    // A direction that is neither of the two adds no cells and no sprite, but the sound still
    // plays, the third of three calls.
    board->addHVAction(tile(2, 0), 7, extra);
    EXPECT_EQ(boardtest::cellsText(extra), rowCells(0));
    EXPECT_EQ(effectCount("music/san.wav"), 3);

    // Two sweep sprites, unscaled, on the row's and the column's centres, at z-order 99.
    board->addHVAction(tile(2, 0), Vertical, extra);
    std::vector<eng::Vec2> sweeps;
    for (eng::Node* child : host->getChildren()) {
        if (child->getLocalZOrder() == GameBox::Z_SWEEP) {
            sweeps.push_back(child->getPosition());
            EXPECT_EQ(child->getScale(), 1.0f);
        }
    }
    // Two from the row calls and one from the column call.
    ASSERT_EQ(sweeps.size(), 3u);
    // Cell centres are 90 apart, starting at (85, 213). The row's middle is 85 + 3.5 × 90 = 400,
    // and the column's is 213 + 4.5 × 90 = 618 at x = 85 + 2 × 90 = 265.
    EXPECT_EQ(sweeps[0], eng::Vec2(400, 213));
    EXPECT_EQ(sweeps[2], eng::Vec2(265, 618));
    // The row sweep ends after 11 frames of 0.05 s, the column sweep after 12.
    step(boardtest::framesFor(0.55));
    int left = 0;
    for (eng::Node* child : host->getChildren()) {
        left += child->getLocalZOrder() == GameBox::Z_SWEEP ? 1 : 0;
    }
    // Both row sweeps are gone and the column sweep has one frame left.
    EXPECT_EQ(left, 1);
    step(boardtest::framesFor(0.05));
    left = 0;
    for (eng::Node* child : host->getChildren()) {
        left += child->getLocalZOrder() == GameBox::Z_SWEEP ? 1 : 0;
    }
    EXPECT_EQ(left, 0);
}

TEST_F(BoardScan, AddSameColorListsTheColourColumnByColumnAndNothingForEmpty) {
    setBoard({"3......3", "..3.....", "3......."});
    TileList extra;
    // The cell (1, 1) is empty. Treating empty as a colour would list all the empty cells.
    board->addSameColor(tile(1, 1), extra);
    EXPECT_TRUE(extra.empty());
    board->addSameColor(tile(0, 0), extra);
    // Columns go from left to right, and within a column from the bottom up.
    EXPECT_EQ(boardtest::cellsText(extra), "0,0 0,2 2,1 7,2");
    board->addSameColor(tile(0, 0), extra);
    // Unlike addHVAction(), this appends without looking for entries already there, so four become
    // eight.
    EXPECT_EQ(extra.size(), 8u);
}

} // namespace
