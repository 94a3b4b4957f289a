// The settle cycle: straight falls, refill, diagonal slides, the waits between passes and the
// end of a cycle.
#include "support/board_fixture.h"

namespace {

using boardtest::BoardTest;
using boardtest::framesFor;

using BoardSettle = BoardTest;

// Rows top first with the cell (x, y) emptied.
std::vector<std::string> quietWithout(std::vector<std::pair<int, int>> cells) {
    std::vector<std::string> rows = boardtest::quietRows();
    for (auto [x, y] : cells) {
        // The lists are top first, so (0, 4) is at index 5 of the rows; '0' is an empty cell.
        rows[size_t(9 - y)][size_t(x)] = '0';
    }
    return rows;
}

TEST_F(BoardSettle, OneEmptyCellLetsTheTilesAboveFallOneRowAndOneTileEnter) {
    // Fixes the colour of the tile that will enter, so the run is the same each time.
    srand48(5);
    setBoard(quietWithout({{0, 4}}));
    std::vector<eng::Node*> above;
    for (int y = 5; y < 10; ++y) {
        above.push_back(tile(0, y)->node);
    }
    int before = tileNodeCount();
    board->afterAllMoveDone();
    EXPECT_TRUE(logged("checkisDown maxCount:1"));
    // One row takes 0.12 s, plus the 0.03 s before the next pass.
    EXPECT_NEAR(waitSeconds(), 0.15f, 1e-6);
    EXPECT_EQ(tileNodeCount(), before + 1);
    for (int y = 4; y < 9; ++y) {
        // The pass gives the nodes to their new cells at once and only then lets them travel: the
        // node of (0, 5) already belongs to (0, 4) but is still drawn one row higher.
        EXPECT_EQ(tile(0, y)->node, above[size_t(y - 4)]) << y;
        EXPECT_EQ(tile(0, y)->node->getPosition(), board->cellCentre(0, y + 1)) << y;
    }
    GameTile* top = tile(0, 9);
    ASSERT_NE(top->node, nullptr);
    EXPECT_GE(top->value, 1);
    EXPECT_LE(top->value, 6);
    // Row 10 is just above the grid, so the new tile enters from outside, one row behind the old
    // top tile.
    EXPECT_EQ(top->node->getPosition(), board->cellCentre(0, 10));
    EXPECT_EQ(top->node->getTag(), GameBox::TAG_TILE);
    EXPECT_EQ(top->node->getLocalZOrder(), GameBox::Z_TILE);
    EXPECT_EQ(top->node->getContentSize(), eng::Size(90, 90));
    eng::Node* sprite = top->node->getChildByTag(GameBox::TAG_TILE_SPRITE);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getLocalZOrder(), GameBox::Z_TILE_SPRITE);
    EXPECT_EQ(sprite->getPosition(), eng::Vec2(0, 0));

    // Every move takes 0.12 s; the next pass is due 0.03 s later.
    step(framesFor(0.12) - 1);
    // One frame before the end the tile must still be on its way, which pins the duration from
    // both sides.
    EXPECT_NE(tile(0, 9)->node->getPosition(), board->cellCentre(0, 9));
    step(1);
    for (int y = 4; y < 10; ++y) {
        EXPECT_EQ(tile(0, y)->node->getPosition(), board->cellCentre(0, y)) << y;
    }
    // Arriving does not start the next pass; the rest of the wait has to run out first.
    EXPECT_FALSE(board->settlePending);
    step(framesFor(0.15) - framesFor(0.12));
    EXPECT_TRUE(board->settlePending);
    // The score is reported at the end of each wait, even when nothing was cleared.
    EXPECT_EQ(host->scores, std::vector<int>{0});
}

TEST_F(BoardSettle, NothingFallsPastAWall) {
    setCells({"........", "........", "........", "........", "#.......", "........", "........", "........",
              "........", "........"});
    // The stone is at (0, 5) and the empty cell at (0, 2), so only the tiles in rows 3 and 4 lie
    // between and can fall.
    setBoard(quietWithout({{0, 2}}));
    eng::Node* row3 = tile(0, 3)->node;
    eng::Node* row4 = tile(0, 4)->node;
    int before = tileNodeCount();
    EXPECT_EQ(board->repair1test(0), 1);
    EXPECT_EQ(tile(0, 2)->node, row3);
    EXPECT_EQ(tile(0, 3)->node, row4);
    // The gap ends up right under the stone. No new tile can reach it from the top, so a slide
    // from the side has to fill it.
    EXPECT_EQ(tile(0, 4)->value, 0);
    EXPECT_EQ(tile(0, 4)->node, nullptr);
    EXPECT_EQ(tileNodeCount(), before);
}

TEST_F(BoardSettle, AFullBoardNeitherFallsNorCreatesTiles) {
    setBoard(boardtest::quietRows());
    // Counted before both steps, straight fall and slide, because either of them can bring in new
    // tiles.
    int before = tileNodeCount();
    EXPECT_EQ(board->checkisDown(), 0);
    EXPECT_EQ(board->checkisDownlr(), 0);
    EXPECT_EQ(tileNodeCount(), before);
    EXPECT_TRUE(logged("maxCount:0"));
}

TEST_F(BoardSettle, AnEmptyBoardFillsWithTenTilesPerColumnFallingTogether) {
    srand48(11);
    board->afterAllMoveDone();
    EXPECT_TRUE(logged("checkisDown maxCount:10"));
    // The longest fall is ten rows: 10 × 0.12 + 0.03.
    EXPECT_NEAR(waitSeconds(), 1.23f, 1e-5);
    EXPECT_EQ(tileNodeCount(), 80);
    for (int x = 0; x < 8; ++x) {
        for (int y = 0; y < 10; ++y) {
            ASSERT_NE(tile(x, y)->node, nullptr);
            // Each new tile starts ten rows above its cell, so the whole column travels the same
            // distance and keeps its order.
            EXPECT_EQ(tile(x, y)->node->getPosition(), board->cellCentre(x, y + 10));
        }
    }
    step(framesFor(1.2));
    for (int x = 0; x < 8; ++x) {
        for (int y = 0; y < 10; ++y) {
            EXPECT_EQ(tile(x, y)->node->getPosition(), board->cellCentre(x, y));
        }
    }
    // Adds the frames already stepped to those still needed, since the wait is measured from the
    // start of the pass.
    EXPECT_EQ(framesUntilScore() + framesFor(1.2), framesFor(1.23));
}

// One column and what a single repair1test() does with it. filled runs from the bottom up, and its
// first entry is the lowest new tile.
struct RefillCase {
    const char* name;
    std::vector<std::string> cells; // a single column: row 9 first
    std::vector<int> emptied;       // rows of column 0 emptied before the pass
    std::vector<int> filled;        // rows of column 0 that receive new tiles
    int startRow;                   // row whose centre the lowest new tile starts from
};

TEST_F(BoardSettle, NewTilesFillTheTopmostEmptyCellsOfTheColumn) {
    // New tiles line up from the row just above the highest playable cell. With holes in rows 8
    // and 9 the top playable row is 7, so the tiles for rows 6 and 7 start at 8 and 9 and both
    // fall two rows. An empty cell lower down, such as row 2, is filled by the tiles above it, and
    // the new tile goes in at the top.
    const RefillCase cases[] = {
        {"holes on top", {"x", "x", ".", ".", ".", ".", ".", ".", ".", "."}, {6, 7}, {6, 7}, 8},
        {"holes at the bottom", {".", ".", ".", ".", ".", ".", ".", ".", "x", "x"}, {9}, {9}, 10},
        {"a hole between playable cells", {".", ".", ".", ".", "x", ".", ".", ".", ".", "."}, {2}, {9}, 10},
        {"holes on top and an empty cell below tiles",
         {"x", ".", ".", ".", ".", ".", ".", ".", ".", "."},
         {2},
         {8},
         9},
    };
    for (const RefillCase& c : cases) {
        SCOPED_TRACE(c.name);
        freshBoard();
        std::vector<std::string> cells;
        for (const std::string& cell : c.cells) {
            // Widens the single column to full rows; the other seven columns are plain playable
            // cells.
            cells.push_back(cell + ".......");
        }
        setCells(cells);
        std::vector<std::string> rows = boardtest::quietRows();
        for (int y = 0; y < 10; ++y) {
            // A hole cannot hold a colour, and rows that give it one are refused, so the quiet
            // board's digit is blanked there.
            if (!tile(0, y)->onBoard) {
                rows[size_t(9 - y)][0] = '0';
            }
        }
        for (int y : c.emptied) {
            rows[size_t(9 - y)][0] = '0';
        }
        setBoard(rows);
        // Remembers the nodes from before the pass; a node missing from this list must have been
        // created by it.
        std::vector<eng::Node*> old;
        for (int y = 0; y < 10; ++y) {
            if (tile(0, y)->node) {
                old.push_back(tile(0, y)->node);
            }
        }
        board->repair1test(0);
        for (int y = 0; y < 10; ++y) {
            GameTile* t = tile(0, y);
            bool isNew = std::find(c.filled.begin(), c.filled.end(), y) != c.filled.end();
            if (!t->onBoard) {
                // Holes stay empty even when tiles have passed over them.
                EXPECT_EQ(t->value, 0) << y;
                EXPECT_EQ(t->node, nullptr) << y;
                continue;
            }
            ASSERT_NE(t->node, nullptr) << y;
            // Cells in filled must show a node made in this pass; the others must show one that
            // was already on the board.
            EXPECT_EQ(std::find(old.begin(), old.end(), t->node) == old.end(), isNew) << y;
        }
        GameTile* lowest = tile(0, c.filled.front());
        EXPECT_EQ(lowest->node->getPosition(), board->cellCentre(0, c.startRow));
    }
}

TEST_F(BoardSettle, TilesFallPastAHoleAndNeverIntoIt) {
    setCells({"........", "........", "........", "........", "x.......", "........", "........",
              "........", "........", "........"});
    // The hole is at (0, 5) and the empty cell at (0, 2). Rows 3 and 4 drop by one, and the tile
    // of row 6 has to cross the hole to reach row 4.
    setBoard(quietWithout({{0, 2}}));
    eng::Node* aboveHole = tile(0, 6)->node;
    // One empty cell counts as 1, although the tile that crosses the hole travels two rows.
    EXPECT_EQ(board->repair1test(0), 1);
    EXPECT_EQ(tile(0, 5)->node, nullptr);
    EXPECT_EQ(tile(0, 5)->value, 0);
    EXPECT_EQ(tile(0, 4)->node, aboveHole);
    // Two rows down over the hole take 0.24 s.
    step(framesFor(0.24) - 1);
    EXPECT_NE(aboveHole->getPosition(), board->cellCentre(0, 4));
    step(1);
    EXPECT_EQ(aboveHole->getPosition(), board->cellCentre(0, 4));
}

TEST_F(BoardSettle, ACellUnderAWallIsFilledByASlideFromTheUpperRight) {
    srand48(3);
    setCells({"........", "........", "........", "........", ".#......", "........", "........", "........",
              "........", "........"});
    // The stone at (1, 5) keeps column 1 from falling into (1, 4), so no straight fall is possible
    // and only a slide can fill the cell.
    setBoard(quietWithout({{1, 4}}));
    eng::Node* upperRight = tile(2, 5)->node;
    eng::Node* aboveIt = tile(2, 6)->node;
    board->afterAllMoveDone();
    // The first line is the straight fall, which finds nothing; the second is the slide that
    // follows it.
    EXPECT_TRUE(logged("checkisDown maxCount:0"));
    EXPECT_TRUE(logged("maxCount:1"));
    // A slide pass waits just the 0.12 s of the move, without the extra 0.03 s of a straight fall.
    EXPECT_NEAR(waitSeconds(), 0.12f, 1e-6);
    // The upper left tile at (0, 5) could slide as well, but the right side comes first.
    EXPECT_EQ(tile(1, 4)->node, upperRight);
    // The neighbour column settles and refills at once.
    EXPECT_EQ(tile(2, 5)->node, aboveIt);
    EXPECT_NE(tile(2, 9)->node, nullptr);
    EXPECT_EQ(tile(2, 9)->node->getPosition(), board->cellCentre(2, 10));
    step(framesFor(0.12));
    EXPECT_EQ(upperRight->getPosition(), board->cellCentre(1, 4));
    // The slide and the fall behind it run side by side, so the neighbour column is in place at
    // the same moment.
    EXPECT_EQ(aboveIt->getPosition(), board->cellCentre(2, 5));
    EXPECT_TRUE(board->settlePending);
}

TEST_F(BoardSettle, WithoutAnUpperRightTileTheUpperLeftSlides) {
    setCells({"........", "........", "........", "........", ".##.....", "........", "........", "........",
              "........", "........"});
    // Stones at (1, 5) and (2, 5) block both the fall and the slide from the right, which leaves
    // the tile at (0, 5).
    setBoard(quietWithout({{1, 4}}));
    eng::Node* upperLeft = tile(0, 5)->node;
    EXPECT_EQ(board->checkisDownlr(), 1);
    EXPECT_EQ(tile(1, 4)->node, upperLeft);
    // The column that gave up its tile is refilled in the same pass, with a new tile waiting above
    // the grid.
    EXPECT_EQ(tile(0, 9)->node->getPosition(), board->cellCentre(0, 10));
}

TEST_F(BoardSettle, TheLowestSlideOfAColumnIsMadeAndOnlyOne) {
    setCells({"........", "........", "........", "........", ".#......", "........", ".#......", "........",
              "........", "........"});
    // Both gaps lie under stones, at (1, 5) and (1, 3), so each of them could take a tile from
    // column 2.
    setBoard(quietWithout({{1, 2}, {1, 4}}));
    eng::Node* low = tile(2, 3)->node;
    EXPECT_EQ(board->downleft(2), 1);
    EXPECT_EQ(tile(1, 2)->node, low);
    // The upper gap is left for a later call: one slide per column and call, the lowest first.
    EXPECT_EQ(tile(1, 4)->value, 0);
    // Column 0 has no column on its left to slide into.
    EXPECT_EQ(board->downleft(0), 0);
}

TEST_F(BoardSettle, TilesFallOutOfIceAndTheTileThatEntersIsFrozen) {
    setCells({"........", "........", "........", "........", "........", "I.......", "........", "........",
              "........", "........"});
    setBoard(quietWithout({{0, 3}}));
    eng::Node* frozenTile = tile(0, 4)->node;
    board->repair1test(0);
    // Ice belongs to the cell and not to the tile, so it does not keep the tile from falling out.
    EXPECT_EQ(tile(0, 3)->node, frozenTile);
    EXPECT_TRUE(tile(0, 4)->ice);
    EXPECT_NE(tile(0, 4)->value, 0);
    // The tile that came down from row 5 now sits in the ice and cannot be swapped.
    EXPECT_FALSE(tile(0, 4)->getMoveAble());
}

TEST_F(BoardSettle, ARestingBoardWithAMoveCallsCheckOver) {
    std::vector<std::string> rows = boardtest::quietRows();
    // A pair at the left of row 0 and a 1 at (2, 1) that can move down next to it.
    rows[8] = "45112345";
    // Moving the 1 at (2, 1) down into (2, 0) makes 1, 1, 1 at the left of the bottom row. The
    // board has no line yet, so nothing is cleared first.
    rows[9] = "11345612";
    setBoard(rows);
    // Marks a pass as due by hand, so the next frame runs it just as after a finished wait.
    board->settlePending = true;
    step(1);
    EXPECT_TRUE(logged("havemore:1"));
    EXPECT_TRUE(board->hasMove);
    // The mark is used up and no wait follows, so the board stays still until something starts a
    // new cycle.
    EXPECT_FALSE(board->settlePending);
    EXPECT_EQ(host->rests, 1);
    EXPECT_EQ(waitSeconds(), -1.0f);
}

TEST_F(BoardSettle, OverMoveMarksThePassDueAndReportsTheScore) {
    board->score = 140;
    board->overMove();
    // Only marks the pass; the board takes it up on a later frame.
    EXPECT_TRUE(board->settlePending);
    EXPECT_EQ(host->scores, std::vector<int>{140});
}

TEST_F(BoardSettle, ACycleFromEmptyComesToRestWithAFullBoardAndAMove) {
    srand48(2024);
    board->afterAllMoveDone();
    ASSERT_TRUE(runToRest());
    for (const std::string& row : board->colourRows()) {
        // No playable cell may be left empty at rest, since every gap starts another pass.
        EXPECT_EQ(row.find('0'), std::string::npos) << row;
    }
    EXPECT_TRUE(board->hasMove);
    EXPECT_EQ(tileNodeCount(), 80);
    // Points come in steps of 20 per tile, however many cascades the seed produces.
    EXPECT_EQ(board->score % 20, 0);
    // Stops here if nothing was reported, because back() on an empty list is undefined.
    ASSERT_FALSE(host->scores.empty());
    // The last report must already include everything cleared, so no points are added after it.
    EXPECT_EQ(host->scores.back(), board->score);
}

} // namespace
