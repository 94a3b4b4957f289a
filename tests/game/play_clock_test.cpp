// The clock, the time bar, the warning, the score display and the end-of-level decision.
#include "support/play_fixture.h"

#include "engine/platform/FileUtils.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Texture2D.h"
#include "engine/scene/ProgressTimer.h"

namespace {

using namespace play_test;

// The tests drive a GameScene through simulated time: they open a level, let seconds pass or call
// checkOver directly, then read the screen's fields, its tagged child nodes, the recorded sounds
// and the log. A target is cleared by writing 0 to bg of the tile at (7, 0), so no test here has
// to play a swap.
class ClockTest : public PlayScreenTest {
protected:
    // Returns -1 when the node is missing or is not a ProgressTimer. That lies outside the
    // percentages the checks compare with, so a lost bar fails an expectation instead of crashing
    // the test.
    static float barPercent(GameScene* screen) {
        auto* bar = dynamic_cast<eng::ProgressTimer*>(screen->getChildByTag(GameScene::TAG_TIME_BAR));
        return bar ? bar->getPercentage() : -1;
    }
};

// With 8 seconds the third tick leaves 5, where the warning plays and the bar stands at 5 * 100 /
// 8 = 62.5 percent. The sound's count must then stay at 1 through the later ticks, or at 0 with
// effects off. The eighth tick reaches 0 and loses the level.
TEST_F(ClockTest, NSecondsGiveNTicksWithTheWarningAtFiveSecondsLeft) {
    struct Case {
        bool effectsOn;
        int warnings;
    };
    for (Case c : {Case{true, 1}, Case{false, 0}}) {
        SCOPED_TRACE(c.effectsOn ? "effects on" : "effects off");
        // Set before the level opens, because the screen's effectsOn is compared with the setting
        // right after opening. The recorded calls are cleared as well, or the first round's
        // warning would be counted in the second.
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
        // A clock that stayed scheduled would take timeLeft below zero during the three extra
        // seconds.
        EXPECT_FALSE(screen->isScheduled("updateTime"));
        EXPECT_GE(audioCalls("stopAllEffects"), 1);
        seconds(3.0);
        EXPECT_EQ(screen->timeLeft, 0) << "the clock has been cancelled";
        // Puts an empty scene in place and runs a frame, so the finished level is not still the
        // running scene when the next case opens its own.
        eng::Director::getInstance()->replaceScene(eng::Scene::create());
        frames(1);
    }
}

// The ten paused seconds must neither be counted as they pass nor be caught up on resuming: once
// Back ends the pause, one more second gives 27, not 17.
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

// The target is cleared with one second left and without a call to checkOver, so the last tick
// itself has to recount the targets before it settles the outcome. Judging by the clock alone, or
// by an earlier count, would turn this win into a loss.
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

// With targetTotal at 0 the goal is met from the start, yet the win is decided when the board
// first comes to rest, not when the level opens. The two halves show both sides: a full board that
// rests at once, and an empty one whose clock keeps running until settle.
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

// checkOver can run again after the outcome is fixed. The message count taken beforehand shows
// that no second result is sent, and levelWon stays false although the target is now gone. Writing
// 9 back makes the cell a target again, so a plain recount would give 0, but targetsCleared must
// hold at 1.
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

// A score of 150 gives three digit nodes inside one row node. The holder sits half the row's width
// left of the title, plus 15: for a row 60 wide that is 15 to the left. Setting 0 afterwards must
// leave one row, because a new row replaces the old one instead of being drawn over it.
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
    // Looked up again by its tag, so the check does not depend on the earlier pointer if checkOver
    // rebuilt the counter. Its x is one full width left of the slash, so a wider number moves
    // further left instead of running into it.
    counter = screen->getChildByTag(GameScene::TAG_TARGETS_CLEARED);
    ASSERT_NE(counter, nullptr);
    EXPECT_FLOAT_EQ(counter->getPositionX(), slash->getPositionX() - counter->getContentSize().width);
    EXPECT_FLOAT_EQ(counter->getPositionY(), slash->getPositionY());
}

// The map exists, so the level is not missing, but a time given as text leaves timeLimit at 0. The
// first tick then takes timeLeft from 0 to -1, so the clock must count as run out below zero too;
// a test for exactly zero would let this level run on.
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

// levelOver is set by the third tick, but the result page waits. In between, the text stands alone
// over the board, and input must be ignored, because a pause or a selected tile would act on a
// level that is already decided.
TEST_F(ClockTest, ALostLevelShowsTimesUpOverTheBoardForASecondBeforeTheFailedPage) {
    GameScene* screen = openWithOneLine(3);
    ASSERT_NE(screen, nullptr);
    settle(screen);
    audio->calls.clear();
    seconds(3.0);
    ASSERT_TRUE(screen->levelOver);
    EXPECT_FALSE(screen->levelWon);
    auto* text = dynamic_cast<eng::Sprite*>(screen->getChildByTag(GameScene::TAG_TIMES_UP));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getTexture()->getPath(), eng::FileUtils::getInstance()->fullPathForFilename("gamescene/times_up.png"))
        << "its words drawn at the size they show";
    EXPECT_GT(text->getLocalZOrder(), 99) << "above the board's effects";
    EXPECT_LT(text->getLocalZOrder(), 198) << "below the pages";
    EXPECT_NEAR(text->getPositionY(), 168 + 450, 1) << "over the middle of the board";
    EXPECT_EQ(screen->getChildByTag(GameScene::TAG_RESULT_PAGE), nullptr);
    EXPECT_EQ(played("music/fail.mp3"), 0);

    // The moment takes no Back, no pause and no touch.
    key(eng::KEY_BACK);
    EXPECT_FALSE(screen->paused);
    EXPECT_EQ(findRunningGameScene(), screen);
    down(cellCentre(2, 1));
    EXPECT_EQ(screen->selectedTile, nullptr);
    up(cellCentre(2, 1));

    // This wait and the next bracket the delay: the page is absent after 0.8 seconds and present
    // after 1.1. The fail sound belongs to the page, not to the moment of losing, so its count
    // goes from 0 to 1 here.
    seconds(0.8);
    EXPECT_EQ(screen->getChildByTag(GameScene::TAG_RESULT_PAGE), nullptr);
    seconds(0.3);
    EXPECT_NE(screen->getChildByTag(GameScene::TAG_RESULT_PAGE), nullptr);
    EXPECT_EQ(screen->getChildByTag(GameScene::TAG_TIMES_UP), nullptr);
    EXPECT_EQ(played("music/fail.mp3"), 1);
}

TEST_F(ClockTest, NothingMovesUnderAResultPage) {
    for (bool won : {false, true}) {
        SCOPED_TRACE(won ? "won" : "lost");
        GameScene* screen = openWithOneLine(300);
        ASSERT_NE(screen, nullptr);
        settle(screen);
        // After 4.5 seconds without input the hint is showing. The further 0.2 lets its movement
        // get under way, so that ending the level has tilted tiles to set upright.
        seconds(4.5);
        ASSERT_TRUE(screen->hintShowing);
        seconds(0.2);
        if (won) {
            screen->gameBox->objectAtXandY(7, 0)->bg = 0;
            screen->checkOver();
        } else {
            // Skips to the last second of the 300. A lost level opens its page after
            // TIMES_UP_SECONDS, so the wait has to outlast that, while a won one has its page
            // straight after checkOver.
            screen->timeLeft = 1;
            seconds(1.0);
            seconds(GameScene::TIMES_UP_SECONDS + 0.1);
        }
        ASSERT_NE(screen->getChildByTag(GameScene::TAG_RESULT_PAGE), nullptr);
        EXPECT_FALSE(screen->hintShowing);
        EXPECT_FALSE(screen->isScheduled("outTimeTip"));
        for (GameTile* cell : {screen->hintTile1, screen->hintTile2}) {
            EXPECT_EQ(cell->node->getRotation(), 0) << "the hint's tiles stand upright";
        }
        // Records five numbers for each direct child except the result page, which may move by
        // itself. Comparing two such lists also catches a child added or removed, since the length
        // changes; movement deeper in the tree goes unseen.
        auto picture = [screen] {
            std::vector<float> out;
            for (eng::Node* child : screen->getChildren()) {
                if (child->getTag() != GameScene::TAG_RESULT_PAGE) {
                    out.insert(out.end(), {child->getPositionX(), child->getPositionY(), child->getRotation(),
                                           child->getScale(), float(child->getOpacity())});
                }
            }
            return out;
        };
        const std::vector<float> before = picture();
        seconds(3.0);
        EXPECT_EQ(picture(), before);
        eng::Director::getInstance()->replaceScene(eng::Scene::create());
        frames(1);
    }
}

// On a 40-second bar the marks for 6, 12 and 20 seconds sit at 15, 30 and 50 percent of its width
// from the left end. The bar's position is its middle, hence the half width taken off to find that
// end.
TEST_F(ClockTest, TheTimeBarMarksTheStarsAndDimsEachMarkOnceTimePassesIt) {
    GameScene* screen = openWithOneLine(40);
    ASSERT_NE(screen, nullptr);
    auto* bar = dynamic_cast<eng::ProgressTimer*>(screen->getChildByTag(GameScene::TAG_TIME_BAR));
    ASSERT_NE(bar, nullptr);
    const float left = bar->getPositionX() - bar->getContentSize().width / 2;
    struct Mark {
        int tag, seconds;
    };
    const Mark marks[] = {{GameScene::TAG_STAR_MARK, 6},
                          {GameScene::TAG_STAR_MARK + 1, 12},
                          {GameScene::TAG_STAR_MARK + 2, 20}};
    for (Mark m : marks) {
        eng::Node* mark = screen->getChildByTag(m.tag);
        ASSERT_NE(mark, nullptr) << m.seconds;
        // Where the bar ends when that many seconds are left.
        EXPECT_NEAR(mark->getPositionX(), left + bar->getContentSize().width * float(m.seconds) / 40, 0.01);
        EXPECT_FLOAT_EQ(mark->getPositionY(), bar->getPositionY());
        EXPECT_EQ(mark->getOpacity(), 255);
    }
    auto lit = [&] {
        std::vector<bool> out;
        for (Mark m : marks) {
            out.push_back(screen->getChildByTag(m.tag)->getOpacity() == 255);
        }
        return out;
    };
    struct Case {
        int left;
        std::vector<bool> lit;
    };
    // The pairs straddle each limit, which is strict: 21 seconds left still earns three stars,
    // exactly 20 earns two, 12 earns one and 6 none. The times must go downwards, because the loop
    // below can only let the clock run on to a smaller value.
    for (const Case& c :
         {Case{21, {true, true, true}}, Case{20, {true, true, false}}, Case{13, {true, true, false}},
          Case{12, {true, false, false}}, Case{7, {true, false, false}}, Case{6, {false, false, false}}}) {
        while (screen->timeLeft > c.left) {
            seconds(1.0);
        }
        EXPECT_EQ(lit(), c.lit) << c.left << " s left";
        // A lit mark is a star still in reach.
        EXPECT_EQ(int(std::count(c.lit.begin(), c.lit.end(), true)), GameScene::starsForTimeLeft(c.left));
    }
}

// In 15 seconds the marks for 6 and 12 fit on the bar, but 20 seconds left can never occur, so the
// third mark must not be created.
TEST_F(ClockTest, AShortLevelMarksOnlyTheStarsItsTimeReaches) {
    GameScene* screen = openWithOneLine(15);
    ASSERT_NE(screen, nullptr);
    EXPECT_NE(screen->getChildByTag(GameScene::TAG_STAR_MARK), nullptr);
    EXPECT_NE(screen->getChildByTag(GameScene::TAG_STAR_MARK + 1), nullptr);
    EXPECT_EQ(screen->getChildByTag(GameScene::TAG_STAR_MARK + 2), nullptr);
}

} // namespace

namespace {

TEST_F(ClockTest, TheCountdownBesideTheBarShowsTheSecondsTheLastTenLargeAndPulsing) {
    GameScene* screen = openWithOneLine(14);
    ASSERT_NE(screen, nullptr);
    auto* number = dynamic_cast<eng::Label*>(screen->getChildByTag(GameScene::TAG_COUNTDOWN));
    ASSERT_NE(number, nullptr);
    auto* bar = screen->getChildByTag(GameScene::TAG_TIME_BAR);
    EXPECT_GT(number->getPositionX(), bar->getPositionX() + bar->getContentSize().width / 2);
    EXPECT_FLOAT_EQ(number->getPositionY(), bar->getPositionY());
    struct Step {
        double wait;
        const char* text;
        bool large;
    };
    float smallScale = 0;
    // Each step starts just after a tick (the large ones look half a second later).
    for (Step step : {Step{0, "14", false}, Step{3.0, "11", false}, Step{1.0, "10", true}, Step{4.5, "5", true},
                      Step{3.5, "1", true}}) {
        SCOPED_TRACE(step.text);
        // The half second spent looking at a large step counts towards the next one: 10 is reached
        // after 4 seconds, then 0.5 + 4.5 makes five more ticks and shows 5, and 0.5 + 3.5 four
        // more and shows 1.
        seconds(step.wait);
        EXPECT_EQ(number->getString(), step.text);
        if (!step.large) {
            // Kept from the small steps, which therefore have to come before the large ones that
            // are measured against it.
            smallScale = number->getScale();
            EXPECT_EQ(number->getNumberOfRunningActions(), 0u);
        } else {
            EXPECT_EQ(number->getNumberOfRunningActions(), 1u) << "it beats with the second";
            seconds(0.5);
            EXPECT_GT(number->getScale(), smallScale * 1.4f);
        }
    }
    EXPECT_EQ(played("music/timeover.mp3"), 1) << "the warning that already plays";
}

} // namespace
