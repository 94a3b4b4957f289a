// The clock, the time bar, the warning, the score display and the end-of-level decision.
#include "support/play_fixture.h"

#include "engine/scene/ProgressTimer.h"

namespace {

using namespace play_test;

class ClockTest : public PlayScreenTest {
protected:
    static float barPercent(GameScene* screen) {
        auto* bar = dynamic_cast<eng::ProgressTimer*>(screen->getChildByTag(GameScene::TAG_TIME_BAR));
        return bar ? bar->getPercentage() : -1;
    }
};

TEST_F(ClockTest, NSecondsGiveNTicksWithTheWarningAtFiveSecondsLeft) {
    struct Case {
        bool effectsOn;
        int warnings;
    };
    for (Case c : {Case{true, 1}, Case{false, 0}}) {
        SCOPED_TRACE(c.effectsOn ? "effects on" : "effects off");
        savedkeys::setEffectsOn(c.effectsOn);
        audio->calls.clear();
        GameScene* screen = openWithOneLine(8);
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->effectsOn, c.effectsOn);
        EXPECT_FLOAT_EQ(barPercent(screen), 100);
        for (int tick = 1; tick <= 7; ++tick) {
            seconds(1.0);
            EXPECT_EQ(screen->timeLeft, 8 - tick);
            EXPECT_NEAR(barPercent(screen), (8 - tick) * 100.0f / 8, 1e-3);
            EXPECT_EQ(played("music/timeover.mp3"), tick >= 3 ? c.warnings : 0) << "tick " << tick;
            EXPECT_FALSE(screen->levelOver);
        }
        seconds(1.0);
        EXPECT_EQ(screen->timeLeft, 0);
        EXPECT_TRUE(screen->levelOver);
        EXPECT_FALSE(screen->levelWon);
        EXPECT_TRUE(logged("show overpage "));
        EXPECT_FALSE(screen->isScheduled("updateTime"));
        EXPECT_GE(audioCalls("stopAllEffects"), 1);
        seconds(3.0);
        EXPECT_EQ(screen->timeLeft, 0) << "the clock has been cancelled";
        eng::Director::getInstance()->replaceScene(eng::Scene::create());
        frames(1);
    }
}

TEST_F(ClockTest, PausingDoesNotShortenTheLevel) {
    GameScene* screen = openWithOneLine(30);
    ASSERT_NE(screen, nullptr);
    seconds(2.0);
    EXPECT_EQ(screen->timeLeft, 28);
    screen->stopCallback(nullptr);
    seconds(10.0);
    EXPECT_EQ(screen->timeLeft, 28);
    key(eng::KEY_BACK);
    seconds(1.0);
    EXPECT_EQ(screen->timeLeft, 27);
}

TEST_F(ClockTest, TheLastTargetClearedAsTheClockRunsOutWins) {
    GameScene* screen = openWithOneLine(3);
    ASSERT_NE(screen, nullptr);
    settle(screen);
    ASSERT_FALSE(screen->levelOver);
    seconds(2.0);
    ASSERT_EQ(screen->timeLeft, 1);
    screen->gameBox->objectAtXandY(7, 0)->bg = 0;
    seconds(1.0);
    EXPECT_EQ(screen->timeLeft, 0);
    EXPECT_TRUE(screen->levelOver);
    EXPECT_TRUE(screen->levelWon);
    EXPECT_EQ(screen->targetsCleared, 1);
}

TEST_F(ClockTest, ALevelWithoutTargetsIsWonAtItsFirstRest) {
    GameScene* screen = openWithOneLine(60, NO_PROPS);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->targetTotal, 0);
    // The board was full, so the first pass came to rest at once.
    EXPECT_TRUE(screen->levelOver);
    EXPECT_TRUE(screen->levelWon);
    EXPECT_FALSE(screen->isScheduled("updateTime"));

    // From an empty board the decision waits for the refill to come to rest.
    screen = openLevel(3, 2, 60, FULL_GROUND, NO_PROPS);
    ASSERT_NE(screen, nullptr);
    dismissTip();
    EXPECT_FALSE(screen->levelOver);
    EXPECT_TRUE(screen->isScheduled("updateTime"));
    settle(screen);
    EXPECT_TRUE(screen->levelOver);
    EXPECT_TRUE(screen->levelWon);
    EXPECT_FALSE(screen->isScheduled("updateTime"));
}

TEST_F(ClockTest, TheDecisionIsTakenOnceAndTheCounterNeverGoesDown) {
    GameScene* screen = openWithOneLine(2);
    ASSERT_NE(screen, nullptr);
    seconds(2.0);
    ASSERT_TRUE(screen->levelOver);
    ASSERT_FALSE(screen->levelWon);
    const size_t sent = eng::Bridge::getInstance()->sentMessages().size();
    // A board that comes to rest after the page opened moves the counter but not the outcome.
    screen->gameBox->objectAtXandY(7, 0)->bg = 0;
    screen->checkOver();
    EXPECT_EQ(screen->targetsCleared, 1);
    EXPECT_FALSE(screen->levelWon);
    EXPECT_EQ(eng::Bridge::getInstance()->sentMessages().size(), sent);
    EXPECT_FALSE(screen->isScheduled("outTimeTip"));
    screen->gameBox->objectAtXandY(7, 0)->bg = 9;
    screen->checkOver();
    EXPECT_EQ(screen->targetsCleared, 1);
}

TEST_F(ClockTest, TheScoreAndCounterAreDigitRowsOnTheirAnchors) {
    GameScene* screen = openWithOneLine(60);
    ASSERT_NE(screen, nullptr);
    screen->setScore(150);
    eng::Node* holder = screen->getChildByTag(GameScene::TAG_SCORE_HOLDER);
    ASSERT_NE(holder, nullptr);
    ASSERT_EQ(holder->getChildrenCount(), 1u);
    eng::Node* digits = holder->getChildren()[0];
    EXPECT_EQ(digits->getChildrenCount(), 3u);
    const float width = digits->getContentSize().width;
    eng::Node* title = screen->getChildByTag(GameScene::TAG_SCORE_TITLE);
    EXPECT_FLOAT_EQ(holder->getPositionX(), title->getPositionX() - width * 0.5f + 15);
    screen->setScore(0);
    EXPECT_EQ(holder->getChildrenCount(), 1u);

    eng::Node* counter = screen->getChildByTag(GameScene::TAG_TARGETS_CLEARED);
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(counter->getLocalZOrder(), 9);
    screen->gameBox->objectAtXandY(7, 0)->bg = 0;
    screen->checkOver();
    eng::Node* slash = screen->getChildByTag(GameScene::TAG_TARGET_SLASH);
    counter = screen->getChildByTag(GameScene::TAG_TARGETS_CLEARED);
    ASSERT_NE(counter, nullptr);
    EXPECT_FLOAT_EQ(counter->getPositionX(), slash->getPositionX() - counter->getContentSize().width);
    EXPECT_FLOAT_EQ(counter->getPositionY(), slash->getPositionY());
}

TEST_F(ClockTest, ALevelWithoutAWholeNumberTimeIsLostAtTheFirstTick) {
    writeMap(3, 1, FULL_GROUND, ONE_TARGET);
    writeFile("tmx/timeset.json", R"({"world3": {"worldItem1": {"time": "ninety"}}})");
    GameScene* screen = open(3, 1);
    ASSERT_NE(screen, nullptr);
    EXPECT_FALSE(screen->levelMissing);
    EXPECT_EQ(screen->timeLimit, 0);
    dismissTip();
    seconds(1.0);
    EXPECT_EQ(screen->timeLeft, -1);
    EXPECT_TRUE(screen->levelOver);
    EXPECT_FALSE(screen->levelWon);
}

} // namespace
