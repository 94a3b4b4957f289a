// The clear pass: score, sounds, animations, background pieces, ice and walls.
#include "engine/scene/TMXTiledMap.h"
#include "support/board_fixture.h"

namespace {

using boardtest::BoardTest;

using BoardClear = BoardTest;

// Lays a small board by hand, runs one clear pass on it through check1() and reads the result back
// from the tiles, the score, the sounds and the log. check1() changes values and score at once,
// while the host hears the score and loses the old nodes only when the pass's wait ends, so tests
// of those have to step frames. Where pieces matter, setCells() comes first, then the layer, then
// the colours. A few tests skip the scan and call updateTileBg() or addDeleteArray() directly.
TEST_F(BoardClear, ABoardWithoutLinesIsLeftAlone) {
    setBoard(boardtest::quietRows());
    std::vector<std::string> before = board->colourRows();
    EXPECT_FALSE(board->check1());
    EXPECT_EQ(board->colourRows(), before);
    EXPECT_EQ(board->score, 0);
    EXPECT_TRUE(effects().empty());
    EXPECT_EQ(waitSeconds(), -1.0f);
    EXPECT_TRUE(logged("tilevaluecount:0"));
}

TEST_F(BoardClear, ALineOfThreeScoresSixtyAnimatesAndWaitsBeforeTheNextPass) {
    setBoard({"11123456"});
    // Holds a reference because the board drops its pointer in the pass and the host drops the
    // node later; without it the getParent() check at the end could read a destroyed node.
    eng::RefPtr<eng::Node> cleared(tile(1, 0)->node);
    eng::Node* sprite = cleared->getChildByTag(GameBox::TAG_TILE_SPRITE);
    ASSERT_NE(sprite, nullptr);
    EXPECT_TRUE(board->check1());
    // Each cleared tile is worth 20, so 3 × 20.
    EXPECT_EQ(board->score, 60);
    EXPECT_EQ(board->colourRows().back(), "00023456");
    // The cells let go of their nodes at once, although the sprites are still on the host playing
    // their animation.
    for (int x = 0; x < 3; ++x) {
        EXPECT_EQ(tile(x, 0)->node, nullptr);
    }
    EXPECT_EQ(effects(), std::vector<std::string>{"music/bomb.mp3"});
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 1u);
    EXPECT_NEAR(waitSeconds(), 0.4f, 1e-6);
    for (const char* line : {"tilevaluecount:3", "for delete", "this over1", "this over"}) {
        EXPECT_TRUE(logged(line)) << line;
    }
    // The new score is on the board only; the host has not been told yet.
    EXPECT_TRUE(host->scores.empty());
    EXPECT_FALSE(board->settlePending);

    // The score reaches the play screen when the wait ends; the old sprites go at the same time.
    EXPECT_EQ(framesUntilScore(), boardtest::framesFor(0.4));
    EXPECT_EQ(host->scores, std::vector<int>{60});
    EXPECT_TRUE(board->settlePending);
    EXPECT_EQ(cleared->getParent(), nullptr);
    // Eight tiles less the three cleared. Nothing has fallen or entered yet, since that is the
    // work of the next pass.
    EXPECT_EQ(tileNodeCount(), 5);
}

TEST_F(BoardClear, AHorizontalFourInAFullRowClearsTheRow) {
    setBoard({"12345612", "23456123", "22221345"});
    EXPECT_TRUE(board->check1());
    // The four 2s set off a row clear, so all eight tiles of the row count: 8 × 20. The four are
    // both in the line and in the row but score once.
    EXPECT_EQ(board->score, 160);
    EXPECT_EQ(board->colourRows().back(), "00000000");
    EXPECT_EQ(effectCount("music/san.wav"), 1);
    EXPECT_EQ(effectCount("music/bomb.mp3"), 1);
}

TEST_F(BoardClear, AVerticalFiveClearsEveryTileOfItsColourWithoutASweep) {
    // Five 4s stand in column 0 and three more are scattered at (4, 3), (7, 1) and (3, 0), which
    // makes the eight tiles scored below.
    setBoard({"4.......", "4...4...", "4.......", "4......4", "4..4...."});
    EXPECT_TRUE(board->check1());
    EXPECT_EQ(board->score, 8 * 20);
    for (const std::string& row : board->colourRows()) {
        EXPECT_EQ(row, "00000000");
    }
    // A five collects its colour instead of firing a line effect, so there is neither the sweep
    // sound nor a sweep sprite.
    EXPECT_EQ(effectCount("music/san.wav"), 0);
    for (eng::Node* child : host->getChildren()) {
        EXPECT_NE(child->getLocalZOrder(), GameBox::Z_SWEEP);
    }
}

using BoardPieces = BoardTest;

TEST_F(BoardPieces, EachClearStepsAPieceAndItsFrameChangesAfterTheFade) {
    // The layer must be made after the cells have their pieces: a piece given to a cell later has
    // no map tile to show it.
    setCells({"789....."});
    board->bgLayer = addPieceLayer();
    setBoard({"111....."});
    EXPECT_TRUE(board->check1());
    // One step raises 7 to 8 and 8 to 9, and takes 9 to 0, which means no piece is left and its
    // sprite is hidden.
    EXPECT_EQ(tile(0, 0)->bg, 8);
    EXPECT_EQ(tile(1, 0)->bg, 9);
    EXPECT_EQ(tile(2, 0)->bg, 0);
    // One bomb for the pass and one for the level-7 piece.
    EXPECT_EQ(effectCount("music/bomb.mp3"), 2);
    step(boardtest::framesFor(0.3));
    EXPECT_EQ(piece(0, 0)->getSpriteFrame()->getRect(), eng::Rect(90, 0, 90, 90));
    EXPECT_EQ(piece(1, 0)->getSpriteFrame()->getRect(), eng::Rect(180, 0, 90, 90));
    EXPECT_FALSE(piece(2, 0)->isVisible());
    // Coming back to full opacity takes another 0.3 s after the frame change; the extra frame lets
    // it finish.
    step(boardtest::framesFor(0.3) + 1);
    EXPECT_EQ(piece(0, 0)->getOpacity(), 255);
    EXPECT_EQ(piece(1, 0)->getOpacity(), 255);
}

TEST_F(BoardPieces, TheCornerOfAnLTakesTwoStepsButScoresOnce) {
    setCells({"........", "........", "7......."});
    board->bgLayer = addPieceLayer();
    setBoard({"1.......", "1.......", "111....."});
    EXPECT_TRUE(board->check1());
    // The corner is in the vertical line and in the horizontal line, so it is listed twice and its
    // piece goes 7, 8, 9 in one pass.
    EXPECT_EQ(tile(0, 0)->bg, 9);
    // The corner's column and row: 3 + 2 line tiles, 20 each, the corner once.
    EXPECT_EQ(board->score, 5 * 20);
    EXPECT_EQ(effectCount("music/san.wav"), 2);
}

TEST_F(BoardPieces, APieceUnderIceOnAnEmptyCellOrWithoutAMapTileStays) {
    setCells({"999....."});
    board->bgLayer = addPieceLayer();
    // Ice over (0, 0); (3, 0) gets its piece after the map was drawn, so no map tile shows it.
    tile(0, 0)->setProps(11, 2);
    addCover(tile(0, 0), 90, 90);
    tile(3, 0)->setProps(9, 2);
    // Leaves (2, 0) without a tile while it still has a piece, which is the empty-cell case.
    setBoard({"11.1...."});
    TileList list = {tile(0, 0), tile(1, 0), tile(2, 0), tile(3, 0)};
    board->updateTileBg(list);
    EXPECT_EQ(tile(0, 0)->bg, 9);
    // The ice took the hit, going from 2 to 1, in place of the piece beneath it.
    EXPECT_EQ(tile(0, 0)->strength, 1);
    // The only one of the four that meets every condition, so it alone steps, from 9 to 0.
    EXPECT_EQ(tile(1, 0)->bg, 0);
    EXPECT_EQ(tile(2, 0)->bg, 9);
    EXPECT_EQ(tile(3, 0)->bg, 9);
    EXPECT_TRUE(effects().empty());
    // Without a layer no piece changes.
    board->bgLayer = nullptr;
    // Puts a piece back on the one cell that did change, so that only the absent layer can keep it
    // at 8.
    tile(1, 0)->bg = 8;
    board->updateTileBg(list);
    EXPECT_EQ(tile(1, 0)->bg, 8);
}

TEST_F(BoardClear, AFrozenTileInALineIsClearedAndItsIceCracks) {
    setCells({".I......"});
    setBoard({"111....."});
    EXPECT_TRUE(board->check1());
    GameTile* frozen = tile(1, 0);
    // The ice does not shield the tile: the colour goes in the first hit while the ice stays with
    // strength 1. Cracking adds nothing to the score.
    EXPECT_EQ(frozen->value, 0);
    EXPECT_TRUE(frozen->ice);
    EXPECT_EQ(frozen->strength, 1);
    EXPECT_EQ(frozen->coverNode->getSpriteFrame()->getRect(), eng::Rect(180, 90, 90, 90));
    EXPECT_EQ(board->score, 60);
}

// Walls start at strength 2. Rows are given top first but y counts from the bottom, and short
// boards sit on the grid's lowest rows.
struct WallCase {
    const char* name;
    std::vector<std::string> colours;
    std::vector<std::string> cells;
    bool wallLayer;
    int x, y; // the wall
    int strengthLeft;
};

TEST_F(BoardClear, WallsTakeOneHitPerClearedNeighbourEntry) {
    // In the L case the wall at (1, 1) touches the cleared tiles (0, 1) and (1, 0), so it takes
    // two hits and goes from 2 to 0. In the last case the row clear also lists the empty cells (4,
    // 0) and (6, 0) beside the wall, but an entry without a colour gives no hit.
    const WallCase cases[] = {
        {"a wall beside one tile of a line cracks", {"111....."}, {"...W...."}, true, 3, 0, 1},
        {"a wall beside two tiles of an L breaks",
         {"1.......", "1.......", "111....."},
         {"........", ".W......", "........"},
         true,
         1,
         1,
         0},
        {"a wall above a line's end cracks",
         {"........", "111....."},
         {"W.......", "........"},
         true,
         0,
         1,
         1},
        {"without a wall layer walls are never hit", {"111....."}, {"...W...."}, false, 3, 0, 2},
        {"a wall in a cleared row holds no colour and takes no hit from it",
         {"1111...."},
         {".....W.."},
         true,
         5,
         0,
         2},
    };
    for (const WallCase& c : cases) {
        SCOPED_TRACE(c.name);
        freshBoard();
        setCells(c.cells);
        setBoard(c.colours);
        board->wallLayer = c.wallLayer ? addPieceLayer() : nullptr;
        EXPECT_TRUE(board->check1());
        GameTile* w = tile(c.x, c.y);
        EXPECT_EQ(w->strength, c.strengthLeft);
        // The wall flag and the cover must both go off when the strength reaches 0, and not
        // before.
        EXPECT_EQ(w->wall, c.strengthLeft > 0);
        EXPECT_EQ(w->coverNode->isVisible(), c.strengthLeft > 0);
    }
}

TEST_F(BoardClear, AddDeleteArrayMergesExtraWithoutDuplicates) {
    setBoard({"12345612"});
    TileList matched = {tile(0, 0), tile(1, 0)};
    TileList extra;
    board->addDeleteArray(matched, extra);
    EXPECT_EQ(matched.size(), 2u);
    // Two entries are already matched. Only (5, 0) and (6, 0) are appended, in their order in
    // extra, which is then emptied.
    extra = {tile(1, 0), tile(5, 0), tile(0, 0), tile(6, 0)};
    board->addDeleteArray(matched, extra);
    EXPECT_EQ(boardtest::cellsText(matched), "0,0 1,0 5,0 6,0");
    EXPECT_TRUE(extra.empty());
}

class BoardClearSilent : public BoardTest {
    bool effectsSetting() const override { return false; }
};

TEST_F(BoardClearSilent, WithEffectsOffNothingIsPlayed) {
    EXPECT_FALSE(board->effectsOn);
    setBoard({"1111...."});
    // A four would otherwise play both the sweep and the bomb sound. The score is unaffected: 4 ×
    // 20.
    EXPECT_TRUE(board->check1());
    EXPECT_EQ(board->score, 80);
    EXPECT_TRUE(effects().empty());
}

} // namespace

namespace {

using BoardWithoutArt = boardtest::BoardTest;

TEST_F(BoardWithoutArt, MissingFramesAndAnimationsAreLoggedAndPlayGoesOn) {
    // The art has to go before setBoard(), which is when the tiles look for their frames.
    eng::SpriteFrameCache::getInstance()->removeSpriteFrames();
    for (const char* name : {"bomp", "h_delete", "v_delete"}) {
        eng::AnimationCache::getInstance()->removeAnimation(name);
    }
    setBoard({"1111...."});
    EXPECT_TRUE(logged("board: tile of colour 1 shows no sprite"));
    ASSERT_NE(tile(0, 0)->node, nullptr);
    // The tile node is made even without a frame; only its sprite child is absent, so falling and
    // clearing still have a node to work on.
    EXPECT_EQ(tile(0, 0)->node->getChildrenCount(), 0u);
    EXPECT_TRUE(board->check1());
    EXPECT_EQ(board->score, 80);
    EXPECT_EQ(effectCount("music/san.wav"), 1);
    // The wait keeps its length with no animation to play, so the cycle cannot stall on missing
    // art.
    EXPECT_EQ(framesUntilScore(), boardtest::framesFor(0.4));
    EXPECT_EQ(tileNodeCount(), 0);
    // The next pass refills the row without art.
    step(1);
    // The clear left the whole board empty, so all 8 × 10 cells get a new node.
    EXPECT_EQ(tileNodeCount(), 80);
}

} // namespace
