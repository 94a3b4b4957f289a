// The relaxed clock: a level lasts 1.5 or 2 times its time, or has no clock at all; its stars
// still count from the normal time, and its win is marked on the result page and in the store and
// never reaches the leaderboard as a normal win.
#include "support/play_fixture.h"

#include "app/Settings.h"
#include "engine/scene/Label.h"

namespace {

using namespace play_test;
using settings::RelaxedClock;

// Plays level 3-1, whose normal time is 40 seconds, under the relaxed clocks and follows the
// outcome from the setting to the result page, the store and the bridge messages. openOn stores
// the clock and then opens the level; winAfter lets time pass and ends the level by hand. A stored
// win outlives the screen, so a test that plays several levels must reset the store or count on
// what the earlier win left there.
class RelaxedClockTest : public PlayScreenTest {
protected:
    // Level 3-1 of 40 seconds on the clock given, its tip lifted, its board still.
    GameScene* openOn(RelaxedClock clock) {
        settings::setRelaxedClock(clock);
        GameScene* screen = openLevel(3, 1, 40, FULL_GROUND, ONE_TARGET);
        if (screen) {
            setBoard(screen, lineFreeColours());
            dismissTip();
        }
        return screen;
    }
    // Plays `played` seconds, then wins the level.
    void winAfter(GameScene* screen, int played) {
        // The extra hundredth carries the run just past the last whole second, so that second is
        // counted too.
        seconds(played + 0.01);
        screen->levelWon = true;
        screen->overPage();
    }
};

TEST_F(RelaxedClockTest, EachClockGivesItsTimeAndTheStarsOfTheNormalOne) {
    struct Case {
        RelaxedClock clock;
        int limit;   // the seconds the level lasts
        int played;  // before the win
        int stars;   // from the normal 40 s
        bool leaderboard;
    };
    // The limit is 40 times 1.5 or 2, while the stars come from 40 less the seconds played: 25
    // played leaves 15, two stars. Without a clock the limit stays 40, and 70 played gives -30, no
    // star.
    const Case cases[] = {
        {RelaxedClock::Normal, 40, 10, 3, true},     {RelaxedClock::OneAndAHalf, 60, 10, 3, false},
        {RelaxedClock::OneAndAHalf, 60, 25, 2, false}, {RelaxedClock::Double, 80, 30, 1, false},
        {RelaxedClock::Double, 80, 50, 0, false},    {RelaxedClock::None, 40, 70, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.clock) * 1000 + c.played);
        // Stars are replaced only by a higher count, so without the reset the row with 2 stars
        // would still read the 3 of the row before.
        eng::UserDefault::getInstance()->reset();
        eng::Bridge::getInstance()->reset();
        GameScene* screen = openOn(c.clock);
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->timeLimit, c.limit);
        EXPECT_EQ(screen->normalTimeLimit, 40);
        winAfter(screen, c.played);
        EXPECT_EQ(screen->starCount, c.stars);
        EXPECT_EQ(savedkeys::storedStars(3, 1), c.stars);
        EXPECT_EQ(savedkeys::storedRelaxedWin(3, 1), int(c.clock));
        EXPECT_EQ(sentCount("GoogleSbLeader"), c.leaderboard ? 1 : 0);
        EXPECT_EQ(sentCount("RelaxedWin"), c.leaderboard ? 0 : 1);
        eng::Node* page = screen->getChildByTag(GameScene::TAG_RESULT_PAGE);
        ASSERT_NE(page, nullptr);
        auto* mark = dynamic_cast<eng::Label*>(page->getChildByTag(GameScene::TAG_RELAXED_MARK));
        EXPECT_EQ(mark != nullptr, c.clock != RelaxedClock::Normal);
        if (mark) {
            EXPECT_EQ(mark->getString(), "Relaxed clock: " + settings::relaxedClockText(c.clock));
        }
    }
}

TEST_F(RelaxedClockTest, WithoutAClockTheLevelNeverRunsOutAndNoWarningSounds) {
    GameScene* screen = openOn(RelaxedClock::None);
    ASSERT_NE(screen, nullptr);
    seconds(100);
    EXPECT_FALSE(screen->levelOver);
    EXPECT_EQ(played("music/timeover.mp3"), 0);
    // 40 less 100 is -60; the bound of -59 allows for a last tick that has not landed yet.
    EXPECT_LE(screen->normalSecondsLeft(), -59);
}

TEST_F(RelaxedClockTest, OnTheFailedPageTheMarkAndTheTargetsClearedDoNotCoverEachOther) {
    for (RelaxedClock clock : {RelaxedClock::OneAndAHalf, RelaxedClock::Double, RelaxedClock::None}) {
        SCOPED_TRACE(int(clock));
        GameScene* screen = openOn(clock);
        ASSERT_NE(screen, nullptr);
        seconds(5);
        screen->levelWon = false;
        screen->overPage();
        eng::Node* page = screen->getChildByTag(GameScene::TAG_RESULT_PAGE);
        ASSERT_NE(page, nullptr);
        eng::Node* mark = page->getChildByTag(GameScene::TAG_RELAXED_MARK);
        eng::Node* targets = page->getChildByTag(GameScene::TAG_FAILED_TARGETS);
        ASSERT_TRUE(mark && targets);
        // Both nodes are children of the page, so their boxes can be compared directly.
        EXPECT_FALSE(mark->getBoundingBox().intersectsRect(targets->getBoundingBox()));
        EXPECT_LT(targets->getPositionY(), mark->getPositionY()) << "the targets come under the mark";
    }
}

// Both wins leave 35 seconds and earn 3 stars. The second does not beat the stored count, so
// clearing the mark must not depend on new stars being saved.
TEST_F(RelaxedClockTest, AWinOnTheNormalClockWithTheSameStarsTakesTheMarkAway) {
    GameScene* relaxed = openOn(RelaxedClock::Double);
    ASSERT_NE(relaxed, nullptr);
    winAfter(relaxed, 5);
    EXPECT_EQ(savedkeys::storedRelaxedWin(3, 1), int(RelaxedClock::Double));
    GameScene* normal = openOn(RelaxedClock::Normal);
    ASSERT_NE(normal, nullptr);
    winAfter(normal, 5);
    EXPECT_EQ(savedkeys::storedStars(3, 1), 3);
    EXPECT_EQ(savedkeys::storedRelaxedWin(3, 1), 0);
}

} // namespace
