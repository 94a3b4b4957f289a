// Swap input on the play screen: the goal tip, committed and refused swaps, one swap per gesture.
#include "support/play_fixture.h"

#include "engine/core/Touch.h"

namespace {

using namespace play_test;

// Drives the play screen with simulated touches and checks how a drag, or a tap followed by a
// second tap, becomes a swap. A touch selects a tile, and reaching an orthogonal neighbour tries
// the swap: one that makes a line changes the model at once and glides afterwards, one that makes
// none leaves the model alone and only moves the pictures there and back. The tests follow this
// through selectedTile, targetTile, swapDone and tapArmed, and through log lines that tell a
// refused try from no try. Most start from a settled board on which swapping (2,1) with (2,0)
// makes a line, so input that is wrongly accepted shows up as a change.
class SwapTest : public PlayScreenTest {
protected:
    static eng::Vec2 nodeAt(GameScene* screen, int x, int y) {
        GameTile* cell = screen->gameBox->objectAtXandY(x, y);
        return cell->node ? cell->node->getPosition() : eng::Vec2(-1, -1);
    }
};

// The drag used here, (2,1) to (2,0), would make a line on this board, so unchanged rows prove
// that the tip blocks input. A drag that makes no line would prove nothing.
TEST_F(SwapTest, TheGoalTipBlocksInputUntilTheFirstLiftedTouch) {
    GameScene* screen = openLevel(3, 1, 300, FULL_GROUND, ONE_TARGET);
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->goalTipShowing);
    EXPECT_NE(screen->getChildByTag(GameScene::TAG_GOAL_TIP), nullptr);
    EXPECT_NE(screen->getChildByTag(GameScene::TAG_GOAL_MASK), nullptr);
    setBoard(screen, boardWithOneLine());

    // While the tip shows, a touch selects nothing and dragging swaps nothing.
    down(cellCentre(2, 1));
    EXPECT_EQ(screen->selectedTile, nullptr);
    move(cellCentre(2, 0));
    EXPECT_EQ(screen->gameBox->colourRows(), boardWithOneLine());
    EXPECT_FALSE(screen->isScheduled("updateTime"));

    // The lift ends the tip, not the press, and the same step schedules the clock. The time is
    // still the full 300 at that moment and drops to 299 only after a whole second.
    up(cellCentre(2, 0));
    EXPECT_FALSE(screen->goalTipShowing);
    EXPECT_EQ(screen->getChildByTag(GameScene::TAG_GOAL_TIP), nullptr);
    EXPECT_EQ(screen->getChildByTag(GameScene::TAG_GOAL_MASK), nullptr);
    EXPECT_TRUE(screen->isScheduled("updateTime"));
    EXPECT_EQ(screen->timeLeft, 300);
    seconds(1.0);
    EXPECT_EQ(screen->timeLeft, 299);
}

// The board is left empty on purpose. Two seconds pass without a tile appearing, so it is the
// dismissal that starts the fill and not the time elapsed.
TEST_F(SwapTest, DismissingTheTipFillsTheEmptyBoard) {
    GameScene* screen = openLevel(3, 1, 300, FULL_GROUND, ONE_TARGET);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->gameBox->colourRows(), LayerRows(10, "00000000"));
    seconds(2.0);
    EXPECT_EQ(screen->gameBox->colourRows(), LayerRows(10, "00000000")) << "the tip waits for the player";
    dismissTip();
    settle(screen);
    for (const std::string& row : screen->gameBox->colourRows()) {
        // A '0' in a row marks an empty cell, so finding none means the row is full.
        EXPECT_EQ(row.find('0'), std::string::npos) << row;
    }
}

// The press comes five frames after opening and the lift five frames later. The lift must count
// even though its touch began before the tip had come to rest.
TEST_F(SwapTest, ATipTouchThatBeginsWhileItSlidesInStillDismissesIt) {
    GameScene* screen = openLevel(3, 1, 300, FULL_GROUND, ONE_TARGET);
    ASSERT_NE(screen, nullptr);
    frames(5);
    down(eng::Vec2(400, 640));
    frames(5);
    up(eng::Vec2(400, 640));
    EXPECT_FALSE(screen->goalTipShowing);
}

TEST_F(SwapTest, ACommittedSwapGlidesForAFractionOfASecondThenClearsTheLine) {
    GameScene* screen = openAtRest();
    ASSERT_NE(screen, nullptr);
    const int scoreBefore = screen->gameBox->score;
    // The nodes are fetched before the swap because the cells exchange them at once; afterwards
    // objectAtXandY(2, 1) would hand back the partner's node.
    eng::Node* moving = screen->gameBox->objectAtXandY(2, 1)->node;
    eng::Node* partner = screen->gameBox->objectAtXandY(2, 0)->node;

    down(cellCentre(2, 1));
    EXPECT_EQ(screen->selectedTile, screen->gameBox->objectAtXandY(2, 1));
    EXPECT_EQ(played("music/point.mp3"), 1);
    move(cellCentre(2, 0));
    EXPECT_TRUE(screen->swapDone);
    // The model holds the swapped tiles at once.
    EXPECT_EQ(screen->gameBox->objectAtXandY(2, 0)->value, 5);
    EXPECT_EQ(screen->gameBox->objectAtXandY(2, 0)->node, moving);
    EXPECT_EQ(screen->gameBox->objectAtXandY(2, 1)->node, partner);
    EXPECT_TRUE(logged("ismoveOk is 1"));

    frames(4);
    // Four frames are 0.067 s. The tile travels from y = 303 down to y = 213 and must still be
    // more than one unit above its goal, while the model has already changed.
    EXPECT_GT(moving->getPositionY(), cellCentre(2, 0).y + 1) << "still gliding";
    // The pass that clears lines is asked for by the end of the move, so nothing may be pending
    // while the tiles glide.
    EXPECT_FALSE(screen->gameBox->settlePending);
    frames(4); // 0.133 s: the move has ended and its callback asked for a pass
    EXPECT_EQ(moving->getPosition(), cellCentre(2, 0));
    EXPECT_EQ(partner->getPosition(), cellCentre(2, 1));
    // Both pointers are let go when the glide ends, so the next gesture starts without a leftover
    // selection or target.
    EXPECT_EQ(screen->selectedTile, nullptr);
    EXPECT_EQ(screen->targetTile, nullptr);
    // The pass runs in the frames after the callback, so the score is read two frames later and
    // not together with the positions.
    frames(2);
    EXPECT_EQ(screen->gameBox->score, scoreBefore + 60) << "the line of three is cleared";
}

// The model must stay as it was through the whole movement, because only the pictures travel. The
// refused neighbour stays in targetTile for the rest of the gesture, which keeps the finger from
// trying the same swap again while still allowing another neighbour.
TEST_F(SwapTest, ARefusedSwapGoesThereAndBackAndTheGestureMayTryAnotherNeighbour) {
    GameScene* screen = openAtRest();
    ASSERT_NE(screen, nullptr);
    const LayerRows before = screen->gameBox->colourRows();
    eng::Node* moving = screen->gameBox->objectAtXandY(2, 1)->node;
    eng::Node* partner = screen->gameBox->objectAtXandY(3, 1)->node;

    down(cellCentre(2, 1));
    move(cellCentre(3, 1));
    EXPECT_TRUE(logged("ismoveOk is 0"));
    EXPECT_FALSE(screen->swapDone);
    EXPECT_EQ(screen->targetTile, screen->gameBox->objectAtXandY(3, 1));
    EXPECT_EQ(screen->gameBox->colourRows(), before);

    float furthest = 0;
    // Sixteen frames are 0.267 s, just longer than the 0.24 s there and back. The position is
    // sampled once a frame, so the turning point can fall between two samples; this is why the
    // distance of one cell, 90, is checked with a tolerance of 8.
    for (int i = 0; i < 16; ++i) {
        frames(1);
        furthest = std::max(furthest, moving->getPositionX() - cellCentre(2, 1).x);
        EXPECT_EQ(screen->gameBox->colourRows(), before);
    }
    EXPECT_NEAR(furthest, 90, 8) << "the tile reaches its neighbour's cell";
    EXPECT_EQ(moving->getPosition(), cellCentre(2, 1)) << "and is back after 0.24 s";
    EXPECT_EQ(partner->getPosition(), cellCentre(3, 1));
    EXPECT_FALSE(screen->gameBox->settlePending);

    // Back onto the refused neighbour tries nothing; another neighbour is tried.
    logLines.clear();
    move(cellCentre(3, 1));
    EXPECT_FALSE(logged("ismoveOk is 0"));
    // This neighbour makes a line, so the same gesture, still not lifted, can commit after a
    // refusal.
    move(cellCentre(2, 0));
    EXPECT_TRUE(screen->swapDone);
    EXPECT_EQ(screen->gameBox->objectAtXandY(2, 0)->value, 5);
}

// After the swap the finger goes on to (1,0) and (3,0), both neighbours of the cell it has just
// reached. With swapDone set neither may be tried, whether it would make a line or not, so both
// log texts must be missing.
TEST_F(SwapTest, OneGestureCommitsOneSwapAtMost) {
    GameScene* screen = openAtRest();
    ASSERT_NE(screen, nullptr);
    down(cellCentre(2, 1));
    move(cellCentre(2, 0));
    ASSERT_TRUE(screen->swapDone);
    const LayerRows afterSwap = screen->gameBox->colourRows();
    // Drops the "ismoveOk is 1" of the committed swap, which would otherwise fail the check below.
    logLines.clear();
    move(cellCentre(1, 0));
    move(cellCentre(3, 0));
    EXPECT_TRUE(logged("changeOne:1"));
    EXPECT_FALSE(logged("ismoveOk is 1"));
    EXPECT_FALSE(logged("ismoveOk is 0"));
    EXPECT_EQ(screen->gameBox->colourRows(), afterSwap);
    up(cellCentre(3, 0));
    // A new touch may swap again once it selects a tile.
    down(cellCentre(4, 4));
    // Selecting a tile is what resets swapDone; the lift before it is not what is tested here.
    EXPECT_FALSE(screen->swapDone);
}

TEST_F(SwapTest, OnlyOrthogonalNeighboursAreTried) {
    GameScene* screen = openAtRest();
    ASSERT_NE(screen, nullptr);
    const LayerRows before = screen->gameBox->colourRows();
    struct Case {
        int x, y;
    };
    // Seen from (2,1) these are a diagonal, two cells along the row, two cells up the column, and
    // a cell away in both directions.
    for (Case target : {Case{3, 0}, Case{4, 1}, Case{2, 3}, Case{0, 3}}) {
        SCOPED_TRACE(::testing::Message() << "to (" << target.x << "," << target.y << ")");
        down(cellCentre(2, 1));
        logLines.clear();
        move(cellCentre(target.x, target.y));
        EXPECT_FALSE(logged("ismoveOk is 0"));
        EXPECT_FALSE(logged("ismoveOk is 1"));
        up(cellCentre(target.x, target.y));
        // Twenty frames, 0.333 s, outlast the 0.24 s of a refused swap, so a late change to the
        // board would be seen.
        frames(20);
        EXPECT_EQ(screen->gameBox->colourRows(), before);
    }
}

TEST_F(SwapTest, FrozenTilesCanBeNeitherSelectedNorSwappedOnto) {
    LayerRows walls(10, "........");
    walls[8][2] = 'b'; // ice on board cell (2,1)
    walls[9][3] = 'b'; // and on (3,0)
    GameScene* screen = openLevel(3, 1, 300, FULL_GROUND, ONE_TARGET, walls);
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(screen->gameBox->objectAtXandY(2, 1)->ice);
    // The frozen tile blocks the board's one move; a second one, (7,8) up, keeps it from being
    // replaced.
    LayerRows colours = boardWithOneLine();
    // Moving the 6 at (7,8) up to (7,9) puts it beside those at (5,9) and (6,9), a line of three
    // in the top row.
    setColour(colours, 5, 9, '6');
    setColour(colours, 6, 9, '6');
    setColour(colours, 7, 8, '6');
    setBoard(screen, colours);
    dismissTip();
    settle(screen);
    // Confirms that settling neither cleared nor replaced the board, since the touches below rely
    // on these exact cells.
    ASSERT_EQ(screen->gameBox->colourRows(), colours);

    down(cellCentre(2, 1));
    EXPECT_EQ(screen->selectedTile, nullptr);
    up(cellCentre(2, 1));

    down(cellCentre(2, 0));
    EXPECT_EQ(screen->selectedTile, screen->gameBox->objectAtXandY(2, 0));
    // Here the selected tile is free and the neighbour is frozen. The swap is turned down before
    // targetTile is set, so unlike a swap that makes no line it leaves no target behind.
    move(cellCentre(3, 0));
    EXPECT_TRUE(logged("tile is ice or running"));
    EXPECT_FALSE(screen->swapDone);
    EXPECT_EQ(screen->targetTile, nullptr);
}

TEST_F(SwapTest, TouchesJustOffTheBoardMapToTheFirstColumnAndRow) {
    GameScene* screen = openAtRest();
    ASSERT_NE(screen, nullptr);
    // The column is the distance from the board's edge divided by 90 with the fraction dropped:
    // -89 / 90 = -0.99 becomes 0, while -91 / 90 = -1.01 becomes -1 and is off the board. On the
    // right, 721 / 90 = 8.01 is past the last column, 7.
    EXPECT_EQ(screen->tileAtLocation(eng::Vec2(40 - 89, 168 + 45)), screen->gameBox->objectAtXandY(0, 0));
    EXPECT_EQ(screen->tileAtLocation(eng::Vec2(40 + 45, 168 - 89)), screen->gameBox->objectAtXandY(0, 0));
    EXPECT_EQ(screen->tileAtLocation(eng::Vec2(40 - 91, 168 + 45))->x, -1);
    EXPECT_EQ(screen->tileAtLocation(eng::Vec2(40 + 8 * 90 + 1, 168 + 45))->x, -1);
    // Converting a float this large to int is undefined in C++, so such a touch has to end at the
    // off-board tile too. That tile is a real object with x = -1, not a null pointer.
    EXPECT_EQ(screen->tileAtLocation(eng::Vec2(1e30f, -1e30f))->x, -1);
}

TEST_F(SwapTest, NothingIsSelectedWhilePausedOrAfterTheEndOrByASecondFinger) {
    GameScene* screen = openAtRest();
    ASSERT_NE(screen, nullptr);
    // The second argument is the number of the finger; only the first finger, number 0, may
    // select.
    down(cellCentre(5, 5), 1);
    EXPECT_EQ(screen->selectedTile, nullptr);
    up(cellCentre(5, 5), 1);

    screen->stopCallback(nullptr);
    down(cellCentre(2, 1));
    EXPECT_EQ(screen->selectedTile, nullptr);
    move(cellCentre(2, 0));
    EXPECT_FALSE(screen->swapDone);
    up(cellCentre(2, 0));

    // The back key resumes the paused game, so the check that follows depends on levelOver alone.
    key(eng::KEY_BACK);
    ASSERT_FALSE(screen->paused);
    screen->levelOver = true;
    down(cellCentre(2, 1));
    EXPECT_EQ(screen->selectedTile, nullptr);
}

// Lifting the finger leaves (2,1) selected. The press on the hole finds no tile and must not clear
// that selection.
TEST_F(SwapTest, ATouchOnAnEmptyCellKeepsTheEarlierSelection) {
    LayerRows base = FULL_GROUND;
    base[0] = "0" + base[0].substr(1); // hole at board (0,9)
    GameScene* screen = openLevel(3, 1, 300, base, ONE_TARGET);
    ASSERT_NE(screen, nullptr);
    LayerRows colours = boardWithOneLine();
    // Colour rows are written top row first as well, so [0][0] is board (0,9), the hole made
    // above. A tile must not be put there.
    colours[0][0] = '0';
    setBoard(screen, colours);
    dismissTip();
    settle(screen);
    down(cellCentre(2, 1));
    up(cellCentre(2, 1));
    down(cellCentre(0, 9));
    EXPECT_EQ(screen->selectedTile, screen->gameBox->objectAtXandY(2, 1));
}

TEST_F(SwapTest, TheSelectedTileGlowsWhileTheFingerHoldsIt) {
    GameScene* screen = openAtRest();
    ASSERT_NE(screen, nullptr);
    // Looks the glow up afresh on each call, because the node comes and goes with the selection
    // and a kept pointer could dangle.
    auto glow = [screen] { return screen->getChildByTag(GameScene::TAG_SELECTION); };
    EXPECT_EQ(glow(), nullptr);
    down(cellCentre(2, 1));
    ASSERT_NE(glow(), nullptr);
    EXPECT_EQ(glow()->getPosition(), cellCentre(2, 1));
    EXPECT_LT(glow()->getLocalZOrder(), GameBox::Z_TILE) << "under the tiles";
    // It breathes.
    const float scale = glow()->getScale();
    frames(10);
    EXPECT_NE(glow()->getScale(), scale);
    // Dragging onto a neighbour that makes no line keeps it; lifting the finger there ends it.
    move(cellCentre(3, 1));
    EXPECT_NE(glow(), nullptr);
    // Lifting over another cell ends the glow even though the swap was refused, and it must not
    // arm a tap, or the next touch could count as a second tap.
    up(cellCentre(3, 1));
    EXPECT_EQ(glow(), nullptr);
    EXPECT_FALSE(screen->tapArmed) << "a drag is no tap";
    // A committed swap ends it at once.
    down(cellCentre(2, 1));
    move(cellCentre(2, 0));
    EXPECT_TRUE(screen->swapDone);
    EXPECT_EQ(glow(), nullptr);
    up(cellCentre(2, 0));
    EXPECT_EQ(glow(), nullptr);
}

// The second tap swaps on its press, before the finger lifts. The first tap leaves tapArmed set
// and the tile lit, and half a second of waiting (30 frames) does not undo that.
TEST_F(SwapTest, TapThenTapOnANeighbourSwapsAsADragDoes) {
    GameScene* screen = openAtRest();
    ASSERT_NE(screen, nullptr);
    const int scoreBefore = screen->gameBox->score;
    eng::Node* moving = screen->gameBox->objectAtXandY(2, 1)->node;
    tap(cellCentre(2, 1));
    EXPECT_TRUE(screen->tapArmed);
    EXPECT_EQ(screen->selectedTile, screen->gameBox->objectAtXandY(2, 1));
    ASSERT_NE(screen->getChildByTag(GameScene::TAG_SELECTION), nullptr) << "the tapped tile stays lit";
    frames(30);
    EXPECT_NE(screen->getChildByTag(GameScene::TAG_SELECTION), nullptr);

    down(cellCentre(2, 0));
    EXPECT_TRUE(screen->swapDone);
    EXPECT_TRUE(logged("ismoveOk is 1"));
    EXPECT_EQ(screen->gameBox->objectAtXandY(2, 0)->node, moving) << "the model swaps at once";
    EXPECT_EQ(screen->getChildByTag(GameScene::TAG_SELECTION), nullptr);
    up(cellCentre(2, 0));
    // Ten frames cover the eight of the glide and the two in which the line is cleared, as in the
    // drag test.
    frames(10);
    EXPECT_EQ(moving->getPosition(), cellCentre(2, 0));
    EXPECT_EQ(screen->gameBox->score, scoreBefore + 60) << "the line is cleared as after a drag";
    EXPECT_EQ(screen->selectedTile, nullptr);
    EXPECT_FALSE(screen->tapArmed);
}

// A tap on a tile that is no neighbour moves the selection there and keeps it armed. The closing
// tap on that same tile disarms it, so the next case begins with nothing selected.
TEST_F(SwapTest, ASecondTapElsewhereSelectsThatTileAndOnTheSameTileLetsItGo) {
    GameScene* screen = openAtRest();
    ASSERT_NE(screen, nullptr);
    const LayerRows before = screen->gameBox->colourRows();
    struct Case {
        const char* what;
        int x, y;
    };
    // Not neighbours of (2,1): diagonal, two away, far.
    for (Case c : {Case{"diagonal", 3, 0}, Case{"two away", 4, 1}, Case{"far", 6, 7}}) {
        SCOPED_TRACE(c.what);
        tap(cellCentre(2, 1));
        logLines.clear();
        tap(cellCentre(c.x, c.y));
        EXPECT_FALSE(logged("ismoveOk is 0"));
        EXPECT_FALSE(logged("ismoveOk is 1"));
        EXPECT_EQ(screen->selectedTile, screen->gameBox->objectAtXandY(c.x, c.y));
        EXPECT_TRUE(screen->tapArmed);
        EXPECT_EQ(screen->getChildByTag(GameScene::TAG_SELECTION)->getPosition(), cellCentre(c.x, c.y));
        frames(20);
        EXPECT_EQ(screen->gameBox->colourRows(), before);
        // A second tap on the selected tile lets it go.
        tap(cellCentre(c.x, c.y));
        EXPECT_EQ(screen->selectedTile, nullptr);
        EXPECT_FALSE(screen->tapArmed);
        EXPECT_EQ(screen->getChildByTag(GameScene::TAG_SELECTION), nullptr);
    }
}

TEST_F(SwapTest, ARefusedTapSwapGoesThereAndBackAndLeavesNothingWaiting) {
    GameScene* screen = openAtRest();
    ASSERT_NE(screen, nullptr);
    const LayerRows before = screen->gameBox->colourRows();
    tap(cellCentre(2, 1));
    tap(cellCentre(3, 1));
    EXPECT_TRUE(logged("ismoveOk is 0"));
    EXPECT_FALSE(screen->tapArmed);
    EXPECT_EQ(screen->getChildByTag(GameScene::TAG_SELECTION), nullptr);
    frames(20);
    EXPECT_EQ(screen->gameBox->colourRows(), before);
    EXPECT_EQ(screen->gameBox->objectAtXandY(2, 1)->node->getPosition(), cellCentre(2, 1));
    // The next tap selects afresh instead of swapping.
    logLines.clear();
    // (2,0) is the neighbour that would make a line with (2,1). If the refused swap had left (2,1)
    // armed, this tap would commit a swap, so the missing log line shows that nothing was waiting.
    tap(cellCentre(2, 0));
    EXPECT_FALSE(logged("ismoveOk is 1"));
    EXPECT_EQ(screen->selectedTile, screen->gameBox->objectAtXandY(2, 0));
    EXPECT_TRUE(screen->tapArmed);
}

// Only (3,0) is frozen, so the move between (2,1) and (2,0) is still there and the board needs no
// extra one. The refusal comes from the ice and not from a missing line, which the log text tells
// apart.
TEST_F(SwapTest, AFrozenNeighbourTakesNoTapSwap) {
    LayerRows walls(10, "........");
    walls[9][3] = 'b'; // ice on board cell (3,0)
    GameScene* screen = openLevel(3, 1, 300, FULL_GROUND, ONE_TARGET, walls);
    ASSERT_NE(screen, nullptr);
    setBoard(screen, boardWithOneLine());
    dismissTip();
    settle(screen);
    tap(cellCentre(2, 0));
    ASSERT_TRUE(screen->tapArmed);
    tap(cellCentre(3, 0));
    EXPECT_TRUE(logged("tile is ice or running"));
    EXPECT_FALSE(screen->swapDone);
    EXPECT_EQ(screen->targetTile, nullptr);
}

} // namespace
