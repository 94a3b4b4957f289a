// The idle hint: 4 s after the board comes to rest, the pair the move search finds rocks.
#include "support/play_fixture.h"

#include "engine/action/IntervalActions.h"

namespace {

using namespace play_test;

using HintTest = PlayScreenTest;

// The two waits bracket the delay: nothing at 3.9 s, showing at 4.1 s.
TEST_F(HintTest, AStableBoardShowsTheHintFourSecondsLater) {
    GameScene* screen = openAtRest();
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->isScheduled("outTimeTip"));
    seconds(3.9);
    EXPECT_FALSE(screen->hintShowing);
    seconds(0.2);
    ASSERT_TRUE(screen->hintShowing);
    EXPECT_TRUE(logged("show tip Action"));
    EXPECT_FALSE(screen->isScheduled("outTimeTip"));

    // The pair is the first one the move search finds.
    GameTile* from = screen->hintTile1;
    GameTile* to = screen->hintTile2;
    // The search is run again on the unchanged board, so it must arrive at the pair already
    // rocking.
    ASSERT_TRUE(screen->gameBox->haveMore());
    EXPECT_EQ(from, screen->gameBox->hintFrom);
    EXPECT_EQ(to, screen->gameBox->hintTo);
    // Both tiles run copies of the kept actions.
    ASSERT_TRUE(screen->hintAction1 && screen->hintAction2);
    EXPECT_EQ(from->node->getNumberOfRunningActions(), 1u);
    EXPECT_EQ(to->node->getNumberOfRunningActions(), 1u);
    // A null target shows that the kept actions were never started themselves; each tile runs a
    // copy.
    EXPECT_EQ(screen->hintAction1->getTarget(), nullptr);
    EXPECT_EQ(screen->hintAction2->getTarget(), nullptr);
    // They rock between 15 and -15 degrees, 0.4 s each way.
    float highest = 0, lowest = 0;
    // At 60 frames a second, 96 frames are 1.6 s, or four swings of 0.4 s, enough for each tile to
    // reach both extremes.
    for (int i = 0; i < 96; ++i) {
        frames(1);
        highest = std::max(highest, from->node->getRotation());
        lowest = std::min(lowest, to->node->getRotation());
    }
    EXPECT_NEAR(highest, 15, 0.5);
    EXPECT_NEAR(lowest, -15, 0.5);
}

TEST_F(HintTest, ARefusedSwapLeavesItRockingAndACommittedSwapStopsIt) {
    GameScene* screen = openAtRest();
    ASSERT_NE(screen, nullptr);
    seconds(4.1);
    ASSERT_TRUE(screen->hintShowing);
    // The nodes are kept here because they are still needed after the swap has ended the hint.
    eng::Node* rocking1 = screen->hintTile1->node;
    eng::Node* rocking2 = screen->hintTile2->node;

    // Find a refused swap away from the hint pair and try it.
    down(cellCentre(5, 6));
    move(cellCentre(6, 6));
    ASSERT_FALSE(screen->swapDone);
    up(cellCentre(6, 6));
    frames(20);
    EXPECT_TRUE(screen->hintShowing);
    EXPECT_GE(rocking1->getNumberOfRunningActions(), 1u);

    down(cellCentre(2, 1));
    move(cellCentre(2, 0));
    ASSERT_TRUE(screen->swapDone);
    EXPECT_FALSE(screen->hintShowing);
    // Stopping a rock in mid-swing would leave the tile tilted, so the rotation must be put back
    // to 0.
    EXPECT_EQ(rocking1->getRotation(), 0);
    EXPECT_EQ(rocking2->getRotation(), 0);
}

TEST_F(HintTest, ACommittedSwapCancelsAnArmedHint) {
    GameScene* screen = openAtRest();
    ASSERT_NE(screen, nullptr);
    // The swap comes 2 s into the 4 s wait. Three more seconds pass the moment the old hint was
    // due, yet are too short for a hint armed by the next rest to appear.
    seconds(2.0);
    down(cellCentre(2, 1));
    move(cellCentre(2, 0));
    ASSERT_TRUE(screen->swapDone);
    EXPECT_FALSE(screen->isScheduled("outTimeTip"));
    seconds(3.0);
    EXPECT_FALSE(screen->hintShowing);
}

TEST_F(HintTest, TilesStillMovingWhenTheTimerFiresGetNoHint) {
    GameScene* screen = openAtRest();
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(screen->gameBox->haveMore());
    // A move by nothing keeps the tile busy for 10 s without shifting it. The waits add up to 9.1
    // s, so it is still running at the last check.
    screen->gameBox->hintFrom->node->runAction(eng::MoveBy::create(10, eng::Vec2(0, 0)));
    seconds(4.1);
    EXPECT_FALSE(screen->hintShowing);
    EXPECT_FALSE(screen->isScheduled("outTimeTip")) << "off until the next rest arms it";
    seconds(5.0);
    EXPECT_FALSE(screen->hintShowing);
}

} // namespace
