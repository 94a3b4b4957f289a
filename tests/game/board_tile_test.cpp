// Cells: neighbours, trading contents, map codes, hits on walls and ice, movability, positions.
#include "support/board_fixture.h"

namespace {

using boardtest::BoardTest;

// Near means exactly one step along one axis. From (3, 4), the cell (3, 5) differs by 0 and 1 and
// counts, while (4, 5) differs by 1 on both axes and (3, 6) by 2. A tile at the same position is
// not near, and the answer must be the same from both sides.
TEST(BoardTile, NearTileIsTrueForOrthogonalNeighboursOnly) {
    struct Case {
        int x, y;
        bool near;
    };
    const Case cases[] = {{3, 5, true},  {3, 3, true},  {2, 4, true},  {4, 4, true},
                          {4, 5, false}, {3, 6, false}, {3, 4, false}, {-1, -1, false}};
    eng::RefPtr<GameTile> centre(new GameTile(3, 4));
    // The RefPtr holds a reference of its own, so this gives up the one that came with new and
    // leaves the RefPtr as the owner.
    centre->release();
    for (const Case& c : cases) {
        eng::RefPtr<GameTile> other(new GameTile(c.x, c.y));
        other->release();
        EXPECT_EQ(centre->nearTile(other.get()), c.near) << c.x << "," << c.y;
        EXPECT_EQ(other->nearTile(centre.get()), c.near) << c.x << "," << c.y;
    }
}

// Colour and node travel together, while ice, strength and background belong to the cell and stay
// put. A swap that leads to no match can therefore be undone by a second trade().
TEST(BoardTile, TradeSwapsOnlyColourAndNodeAndTwiceRestores) {
    eng::RefPtr<GameTile> a(new GameTile(0, 0));
    eng::RefPtr<GameTile> b(new GameTile(1, 0));
    a->release();
    b->release();
    eng::RefPtr<eng::Node> nodeA(eng::Node::create());
    a->value = 2;
    a->node = nodeA.get();
    a->ice = true;
    a->strength = 2;
    b->value = 5;
    b->bg = 7;
    a->trade(b.get());
    EXPECT_EQ(a->value, 5);
    EXPECT_EQ(a->node, nullptr);
    EXPECT_EQ(b->value, 2);
    EXPECT_EQ(b->node, nodeA.get());
    EXPECT_TRUE(a->ice);
    EXPECT_EQ(a->strength, 2);
    EXPECT_EQ(b->bg, 7);
    EXPECT_FALSE(b->ice);
    a->trade(b.get());
    EXPECT_EQ(a->value, 2);
    EXPECT_EQ(a->node, nodeA.get());
    EXPECT_EQ(b->value, 5);
    EXPECT_EQ(b->node, nullptr);
}

// Codes 7 to 9 land in bg unchanged, 10 makes a wall and 11 makes ice. For ice the second argument
// becomes the strength: (11, 3) gives strength 3. The other codes listed leave a plain cell.
TEST(BoardTile, SetPropsAppliesTheMapCodes) {
    struct Case {
        int type, value;
        int bg;
        bool wall, ice;
        int strength;
    };
    const Case cases[] = {
        {7, 2, 7, false, false, 0}, {8, 5, 8, false, false, 0},  {9, 2, 9, false, false, 0},
        {10, 2, 0, true, false, 2}, {11, 2, 0, false, true, 2},  {11, 3, 0, false, true, 3},
        {6, 2, 0, false, false, 0}, {12, 2, 0, false, false, 0}, {0, 2, 0, false, false, 0},
    };
    for (const Case& c : cases) {
        GameTile t(1, 1);
        t.setProps(c.type, c.value);
        EXPECT_EQ(t.bg, c.bg) << c.type;
        EXPECT_EQ(t.wall, c.wall) << c.type;
        EXPECT_EQ(t.ice, c.ice) << c.type;
        EXPECT_EQ(t.strength, c.strength) << c.type;
        EXPECT_TRUE(t.onBoard);
        // The second argument must not end up as the colour, whatever the code.
        EXPECT_EQ(t.value, 0);
    }
}

// Each refused row breaks one condition alone: no colour, off the board, or frozen.
TEST(BoardTile, MoveAbleNeedsAColourOnAnUnfrozenPlayableCell) {
    struct Case {
        int value;
        bool ice, onBoard;
        bool moveAble;
    };
    const Case cases[] = {
        {3, false, true, true}, {0, false, true, false}, {3, false, false, false}, {3, true, true, false}};
    for (const Case& c : cases) {
        GameTile t(2, 2);
        t.value = c.value;
        t.ice = c.ice;
        t.onBoard = c.onBoard;
        EXPECT_EQ(t.getMoveAble(), c.moveAble) << c.value << c.ice << c.onBoard;
    }
    // Nothing is set here, so the answer comes from the constructed state alone.
    GameTile outside(-1, -1);
    EXPECT_FALSE(outside.getMoveAble());
}

// Cells are 90 pixels apart and the centre of (0, 0) is at (85, 213). Cell (7, 9) gives 85 + 7 *
// 90 = 715 and 213 + 9 * 90 = 1023.
TEST(BoardTile, PixPositionIsTheCellCentreInDesignPixels) {
    EXPECT_EQ(GameTile(0, 0).pixPosition(), eng::Vec2(85, 213));
    EXPECT_EQ(GameTile(7, 9).pixPosition(), eng::Vec2(715, 1023));
    EXPECT_EQ(GameTile(3, 4).pixPosition(), eng::Vec2(355, 573));
}

using BoardTileHits = BoardTest;

TEST_F(BoardTileHits, ACoveredWallCracksThenBreaksAndThenIgnoresHits) {
    setCells({"W......."});
    GameTile* t = tile(0, 0);
    // Kept across the hits: breaking the wall hides this sprite, and the test still reads it
    // afterwards.
    eng::Sprite* cover = t->coverNode;
    t->updateWall();
    EXPECT_TRUE(t->wall);
    EXPECT_EQ(t->strength, 1);
    EXPECT_TRUE(cover->isVisible());
    ASSERT_NE(cover->getSpriteFrame(), nullptr);
    EXPECT_EQ(cover->getSpriteFrame()->getRect(), eng::Rect(0, 180, 90, 90));
    t->updateWall();
    EXPECT_FALSE(t->wall);
    EXPECT_EQ(t->strength, 0);
    EXPECT_FALSE(cover->isVisible());
    // A further hit on a broken wall must not take the strength below 0.
    t->updateWall();
    EXPECT_FALSE(t->wall);
    EXPECT_EQ(t->strength, 0);
}

// Ice also takes two hits, but its cracked frame starts at (180, 90) in the sheet, where the
// wall's starts at (0, 180).
TEST_F(BoardTileHits, IceCracksToItsOwnFrameAndFreesTheCell) {
    setCells({"I......."});
    GameTile* t = tile(0, 0);
    t->updateIce();
    EXPECT_TRUE(t->ice);
    EXPECT_EQ(t->coverNode->getSpriteFrame()->getRect(), eng::Rect(180, 90, 90, 90));
    t->updateIce();
    EXPECT_FALSE(t->ice);
    EXPECT_FALSE(t->coverNode->isVisible());
}

TEST_F(BoardTileHits, HitsOfTheOtherKindOrWithoutStrengthOrCoverChangeNothing) {
    // A character's index is its column, so the blanks put the wall, the ice, the stone and the
    // open cell at x = 0, 2, 4 and 6.
    setCells({"W I # . "});
    GameTile* wall = tile(0, 0);
    GameTile* ice = tile(2, 0);
    GameTile* stone = tile(4, 0);
    wall->updateIce();
    ice->updateWall();
    stone->updateWall();
    EXPECT_TRUE(wall->wall);
    EXPECT_EQ(wall->strength, 2);
    EXPECT_TRUE(ice->ice);
    EXPECT_EQ(ice->strength, 2);
    EXPECT_TRUE(stone->wall);
    EXPECT_EQ(stone->strength, 0);
    // A wall of the props layer has no cover and never breaks.
    GameTile* bare = tile(6, 0);
    bare->setProps(10, 2);
    bare->updateWall();
    EXPECT_TRUE(bare->wall);
    EXPECT_EQ(bare->strength, 2);
}

TEST_F(BoardTileHits, StrengthAboveTwoTakesHitsWithoutAVisibleChange) {
    setCells({"W......."});
    GameTile* t = tile(0, 0);
    // Raised after the board is built, so the cover still shows the uncracked frame. The hit from
    // 3 to 2 keeps that frame and the one from 2 to 1 switches to the cracked one.
    t->strength = 3;
    t->updateWall();
    EXPECT_EQ(t->strength, 2);
    EXPECT_EQ(t->coverNode->getSpriteFrame()->getRect(), eng::Rect(0, 90, 90, 90));
    EXPECT_TRUE(t->coverNode->isVisible());
    t->updateWall();
    EXPECT_EQ(t->coverNode->getSpriteFrame()->getRect(), eng::Rect(0, 180, 90, 90));
}

TEST_F(BoardTileHits, ADestroyedTileStripsTheSpriteOffItsNode) {
    setBoard({"1......."});
    // This reference keeps the node alive after the board has gone, so that its children can still
    // be counted.
    eng::RefPtr<eng::Node> node(tile(0, 0)->node);
    ASSERT_EQ(node->getChildrenCount(), 1u);
    // Cleared before the board is given up, so the host is not left with a pointer to it while the
    // next frame runs.
    host->board = nullptr;
    board.reset();
    // The board's creator reference goes with the end of the frame.
    step(1);
    EXPECT_EQ(node->getChildrenCount(), 0u);
}

} // namespace
