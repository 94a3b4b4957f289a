// The move search, the check of a tried swap, and the replacement of a board without moves.
#include "support/board_fixture.h"

namespace {

using boardtest::BoardTest;
using boardtest::cellName;

// Places a few tiles on an empty board and asks haveMore() whether a swap can make a line, and
// which. The search leaves its answer in hintFrom and hintTo; trading those two and calling
// checkMoveOk() confirms it. The last test follows the other outcome, where a board without a move
// is emptied and filled again while its cells keep their ice, walls and pieces.
struct Placed {
    int x, y, value;
};

// from is the tile that completes the line and to is the cell it fills, both written as "x,y". Two
// empty strings mean that no move may be found.
struct MoveCase {
    const char* name;
    std::vector<Placed> tiles; // on an otherwise empty board, where nothing can move
    const char* from;
    const char* to;
};

// Each candidate of the search, with the scanned tile of colour 1 at (3, 4) and the cell it
// fills holding a 2.
std::vector<MoveCase> candidateCases() {
    // The letter tells where the second tile lies: A directly below the scanned tile, B two below,
    // C directly to the right, D two to the right. The number picks the third tile. In A2 the pair
    // (3, 4), (3, 3) needs (3, 5), and the 1 at (2, 5) can step into it. In the last case the
    // pair's left end would be (-1, 0), outside the grid.
    return {
        {"A1", {{3, 4, 1}, {3, 3, 1}, {3, 6, 1}, {3, 5, 2}}, "3,6", "3,5"},
        {"A2", {{3, 4, 1}, {3, 3, 1}, {2, 5, 1}, {3, 5, 2}}, "2,5", "3,5"},
        {"A3", {{3, 4, 1}, {3, 3, 1}, {4, 5, 1}, {3, 5, 2}}, "4,5", "3,5"},
        {"A4", {{3, 4, 1}, {3, 3, 1}, {3, 1, 1}, {3, 2, 2}}, "3,1", "3,2"},
        {"A5", {{3, 4, 1}, {3, 3, 1}, {2, 2, 1}, {3, 2, 2}}, "2,2", "3,2"},
        {"A6", {{3, 4, 1}, {3, 3, 1}, {4, 2, 1}, {3, 2, 2}}, "4,2", "3,2"},
        {"B1", {{3, 4, 1}, {3, 2, 1}, {3, 1, 1}, {3, 3, 2}}, "3,4", "3,3"},
        {"B2", {{3, 4, 1}, {3, 2, 1}, {2, 3, 1}, {3, 3, 2}}, "2,3", "3,3"},
        {"B3", {{3, 4, 1}, {3, 2, 1}, {4, 3, 1}, {3, 3, 2}}, "4,3", "3,3"},
        {"C1", {{3, 4, 1}, {4, 4, 1}, {1, 4, 1}, {2, 4, 2}}, "1,4", "2,4"},
        {"C2", {{3, 4, 1}, {4, 4, 1}, {2, 3, 1}, {2, 4, 2}}, "2,3", "2,4"},
        {"C3", {{3, 4, 1}, {4, 4, 1}, {2, 5, 1}, {2, 4, 2}}, "2,5", "2,4"},
        {"C4", {{3, 4, 1}, {4, 4, 1}, {6, 4, 1}, {5, 4, 2}}, "6,4", "5,4"},
        {"C5", {{3, 4, 1}, {4, 4, 1}, {5, 3, 1}, {5, 4, 2}}, "5,3", "5,4"},
        {"C6", {{3, 4, 1}, {4, 4, 1}, {5, 5, 1}, {5, 4, 2}}, "5,5", "5,4"},
        {"D1", {{3, 4, 1}, {5, 4, 1}, {6, 4, 1}, {4, 4, 2}}, "3,4", "4,4"},
        {"D2", {{3, 4, 1}, {5, 4, 1}, {2, 4, 1}, {4, 4, 2}}, "5,4", "4,4"},
        {"D3", {{3, 4, 1}, {5, 4, 1}, {4, 3, 1}, {4, 4, 2}}, "4,3", "4,4"},
        {"D4", {{3, 4, 1}, {5, 4, 1}, {4, 5, 1}, {4, 4, 2}}, "4,5", "4,4"},
        // The examples of the rules, each the board's only move.
        {"C6 of (0, 6)", {{0, 6, 1}, {1, 6, 1}, {2, 6, 2}, {2, 7, 1}}, "2,7", "2,6"},
        {"B3 of (0, 2)", {{0, 0, 3}, {0, 1, 4}, {0, 2, 3}, {1, 1, 3}}, "1,1", "0,1"},
        {"D3 of (3, 6)", {{3, 6, 5}, {4, 6, 2}, {5, 6, 5}, {4, 5, 5}}, "4,5", "4,6"},
        {"C3 of (4, 6)", {{4, 6, 1}, {5, 6, 1}, {3, 6, 2}, {3, 7, 1}}, "3,7", "3,6"},
        {"a candidate reaching past the grid fails", {{0, 0, 1}, {1, 0, 1}, {0, 1, 2}}, "", ""},
    };
}

class BoardMoves : public BoardTest {
protected:
    void place(const std::vector<Placed>& tiles) {
        std::vector<std::string> rows(10, "00000000");
        for (const Placed& p : tiles) {
            // y counts from the bottom and rows from the top, so y = 4 is written to index 5.
            rows[size_t(9 - p.y)][size_t(p.x)] = char('0' + p.value);
        }
        setBoard(rows);
    }
};

TEST_F(BoardMoves, TheSearchFindsEachCandidateAndNamesItsSwap) {
    for (const MoveCase& c : candidateCases()) {
        SCOPED_TRACE(c.name);
        freshBoard();
        place(c.tiles);
        bool found = board->haveMore();
        EXPECT_EQ(found, *c.from != '\0');
        if (found) {
            // These stop the test before a null hint is used below.
            ASSERT_NE(board->hintFrom, nullptr);
            ASSERT_NE(board->hintTo, nullptr);
            EXPECT_EQ(cellName(board->hintFrom), c.from);
            EXPECT_EQ(cellName(board->hintTo), c.to);
            // The named swap does make a line.
            board->hintFrom->trade(board->hintTo);
            // checkMoveOk() judges the board as it stands, so the trade must come first.
            EXPECT_TRUE(board->checkMoveOk(board->hintFrom, board->hintTo));
        }
    }
}

TEST_F(BoardMoves, FrozenTilesNeverMove) {
    // The A2 board, with ice on the tile that would move and then on its partner.
    for (auto [x, y] : {std::pair{2, 5}, {3, 5}}) {
        SCOPED_TRACE(cellName(tile(x, y)));
        freshBoard();
        // Ice is set before the tiles are placed and stays on its cell. Either end of the swap
        // being frozen is enough to rule it out.
        tile(x, y)->ice = true;
        place({{3, 4, 1}, {3, 3, 1}, {2, 5, 1}, {3, 5, 2}});
        EXPECT_FALSE(board->haveMore());
    }
    // Frozen tiles may still be the fixed part of a line.
    freshBoard();
    // Only (2, 5) and (3, 5) trade places here, so ice on the pair that stays put does not matter.
    tile(3, 4)->ice = true;
    tile(3, 3)->ice = true;
    place({{3, 4, 1}, {3, 3, 1}, {2, 5, 1}, {3, 5, 2}});
    EXPECT_TRUE(board->haveMore());
}

TEST_F(BoardMoves, CheckMoveItemIsTrueExactlyForTilesOfALine) {
    // The 4s fill (2, 2) to (2, 4) and the 1s (0, 1) to (2, 1). The two 2s next to them are only a
    // pair, the 5 is alone and (2, 5) is empty, so those four cells are in no line.
    setBoard({"........", "..4.....", "..4.....", "..4.....", "11122...", "..5....."});
    for (auto [x, y, inLine] : {std::tuple{0, 1, true},
                                {1, 1, true},
                                {2, 1, true},
                                {3, 1, false},
                                {2, 2, true},
                                {2, 4, true},
                                {2, 0, false},
                                {4, 1, false},
                                {2, 5, false}}) {
        EXPECT_EQ(board->checkMoveItem(tile(x, y)), inLine) << x << "," << y;
    }
    // One of the two tiles in a line is enough: (3, 1) is in none, but (2, 3) is in the middle of
    // the 4s.
    EXPECT_TRUE(board->checkMoveOk(tile(3, 1), tile(2, 3)));
    EXPECT_FALSE(board->checkMoveOk(tile(3, 1), tile(2, 0)));
}

TEST_F(BoardMoves, ABoardWithoutMovesIsReplacedAndRefilled) {
    setCells({"........", "........", "........", "........", "........", "........", "........", "........",
              ".I......", "W..8...."});
    // The quiet board has neither a line nor a move, so the pass goes straight on to the
    // replacement.
    setBoard(boardtest::quietRows());
    std::vector<eng::RefPtr<eng::Node>> old;
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 8; ++x) {
            if (tile(x, y)->node) {
                // Keeps the old nodes alive so that their parent and scale can still be read after
                // the host has removed them.
                old.emplace_back(tile(x, y)->node);
            }
        }
    }
    board->afterAllMoveDone();
    EXPECT_TRUE(logged("havemore:0"));
    EXPECT_TRUE(logged("new Scene-----"));
    EXPECT_FALSE(board->hasMove);
    // A replaced board is not at rest; the cycle goes on until a board with a move has settled.
    EXPECT_EQ(host->rests, 0);
    for (const std::string& row : board->colourRows()) {
        EXPECT_EQ(row, "00000000");
    }
    EXPECT_NEAR(waitSeconds(), 0.03f, 1e-6);
    EXPECT_EQ(board->score, 0);
    // The old tiles shrink over 0.3 s and go; the new ones start falling after 0.03 s.
    EXPECT_EQ(framesUntilScore(), boardtest::framesFor(0.03));
    step(1);
    EXPECT_TRUE(logged("checkisDown maxCount:10"));
    // The old tiles are still shrinking on the host while the new ones already fall.
    EXPECT_EQ(old.front()->getParent(), host);
    EXPECT_LT(old.front()->getScale(), 1.0f);
    // Steps only what remains of the 0.3 s, taking off the 0.03 s wait and the single frame
    // already run.
    step(boardtest::framesFor(0.3) - boardtest::framesFor(0.03) - 1);
    for (const auto& node : old) {
        EXPECT_EQ(node->getParent(), nullptr);
        EXPECT_EQ(node->getScale(), 0.0f);
    }
    // Replacement empties the colours only: the ice keeps its full strength, and the wall and the
    // piece stay.
    EXPECT_TRUE(tile(1, 1)->ice);
    EXPECT_EQ(tile(1, 1)->strength, 2);
    EXPECT_TRUE(tile(0, 0)->wall);
    EXPECT_EQ(tile(3, 0)->bg, 8);
}

} // namespace
