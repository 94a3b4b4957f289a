// The window's fixed-step clock: real time in, whole 1/60 s steps out.
#include <gtest/gtest.h>

#include "AwayWatch.h"
#include "FixedStepClock.h"

namespace {

TEST(HostClock, RealTimeBecomesWholeStepsAndKeepsTheRemainder) {
    host::FixedStepClock clock;
    EXPECT_EQ(clock.advance(0.010), 0);
    EXPECT_EQ(clock.advance(0.010), 1); // 20 ms: one step, 3.3 ms carried
    EXPECT_NEAR(clock.untilNextStep(), 1.0 / 60 - (0.020 - 1.0 / 60), 1e-9);
    EXPECT_EQ(clock.advance(1.0 / 60), 1);
    EXPECT_EQ(clock.advance(-5), 0);
}

TEST(HostClock, SixtyRefreshesOfASixtiethAreSixtySteps) {
    host::FixedStepClock clock;
    int steps = 0;
    for (int i = 0; i < 60; ++i) {
        steps += clock.advance(1.0 / 60);
    }
    EXPECT_EQ(steps, 60);
    // A 144 Hz display: one second of refreshes still gives 60 steps.
    steps = 0;
    for (int i = 0; i < 144; ++i) {
        steps += clock.advance(1.0 / 144);
    }
    EXPECT_NEAR(steps, 60, 1);
}

TEST(HostClock, ALongStallRunsAFewStepsAndDropsTheBacklog) {
    host::FixedStepClock clock(1.0 / 60, 5);
    EXPECT_EQ(clock.advance(2.0), 5);
    EXPECT_EQ(clock.advance(0), 0);
    clock.advance(0.01);
    clock.reset();
    EXPECT_NEAR(clock.untilNextStep(), 1.0 / 60, 1e-12);
}

} // namespace

TEST(HostAwayWatch, OnlyAGapLongerThanTwoSecondsIsAnAbsence) {
    struct Case {
        double reading;
        bool away;
    };
    // The first reading only starts the watch, however late it comes.
    const Case cases[] = {{100.0, false}, {100.25, false}, {102.25, false}, {104.3, true},
                          {104.31, false}, {3700.0, true}, {3699.0, false}};
    host::AwayWatch watch;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reading);
        EXPECT_EQ(watch.cameBack(c.reading), c.away);
    }
    EXPECT_NEAR(watch.lastGap(), 3700.0 - 104.31, 1e-9);
    EXPECT_GT(host::AwayWatch::bootSeconds(), 0);
}
