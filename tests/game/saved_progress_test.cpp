// The saved keys with their defaults, the star total of a world and the opening of worlds and
// levels, on the real store.
#include <gtest/gtest.h>

#include <vector>

#include "app/SavedKeys.h"
#include "engine/platform/UserDefault.h"
#include "support/bridge_support.h"

namespace {

// Pins down how saved progress is stored and read back: the fallbacks, the raw keys, the star
// total, and the rules that open worlds and levels. The tests write through the savedkeys setters
// or straight into the shared UserDefault and then ask the savedkeys readers for the result. The
// two helpers turn a list of star counts, or a wanted total, into stored levels of one world.
// Tests that run several star tables reset the store before each one, because storing a run does
// not remove older entries.
class SavedProgressTest : public ::testing::Test {
protected:
    // Stores the star counts of levels 1, 2, ... of a world; -1 leaves a level without a result.
    static void storeRun(int world, const std::vector<int>& stars) {
        // The index starts at 0 and levels at 1, so stars[0] goes to level 1. A skipped entry is
        // not erased: whatever the store already holds for that level stays.
        for (size_t i = 0; i < stars.size(); ++i) {
            if (stars[i] >= 0) {
                savedkeys::setStoredStars(world, int(i) + 1, stars[i]);
            }
        }
    }
    // A run of won levels adding up to total stars (three a level, the rest on the last).
    static void storeTotal(int world, int total) {
        std::vector<int> stars;
        // For 80 this gives 26 levels of three stars and a 27th with 2. A total of 0 stores
        // nothing, and 90 is the most that fits the thirty levels.
        for (; total > 0; total -= 3) {
            stars.push_back(std::min(total, 3));
        }
        storeRun(world, stars);
    }

    // GoogleTest builds a new fixture object for each test, so this member is set up and torn down
    // around every one of them.
    bridgetest::TempStore store;
};

TEST_F(SavedProgressTest, AnEmptyStoreReadsAsAFirstRun) {
    EXPECT_TRUE(savedkeys::musicOn());
    EXPECT_TRUE(savedkeys::effectsOn());
    EXPECT_EQ(savedkeys::chosenWorld(), -1);
    EXPECT_EQ(savedkeys::chosenLevel(), -1);
    for (int world = 1; world <= savedkeys::WORLD_COUNT; ++world) {
        EXPECT_EQ(savedkeys::worldStarTotal(world), 0);
        for (int level = 1; level <= savedkeys::LEVELS_PER_WORLD; ++level) {
            // -1 means no result, which is different from 0, a win without a star.
            EXPECT_EQ(savedkeys::storedStars(world, level), -1);
            EXPECT_EQ(savedkeys::storedBestScore(world, level), 0);
        }
    }
    EXPECT_TRUE(savedkeys::isWorldOpen(1));
    EXPECT_FALSE(savedkeys::isWorldOpen(2));
    EXPECT_FALSE(savedkeys::isWorldOpen(3));
    EXPECT_TRUE(savedkeys::isLevelOpen(1, 1));
    EXPECT_FALSE(savedkeys::isLevelOpen(1, 2));
    // Has to come after all the reads above, since it checks that none of them left an entry
    // behind.
    EXPECT_TRUE(eng::UserDefault::getInstance()->entries().empty()); // reading wrote nothing
}

TEST_F(SavedProgressTest, ValuesLiveUnderTheirKeysWorldFirst) {
    EXPECT_EQ(savedkeys::starsKey(2, 7), "score2-7");
    EXPECT_EQ(savedkeys::bestScoreKey(3, 30), "bestscore3-30");

    savedkeys::setStoredStars(2, 7, 3);
    savedkeys::setStoredBestScore(2, 7, 1460);
    savedkeys::setChosenWorld(2);
    savedkeys::setChosenLevel(7);
    savedkeys::setMusicOn(false);
    savedkeys::setEffectsOn(false);

    eng::UserDefault* raw = eng::UserDefault::getInstance();
    // The fallbacks here differ from the expected values, so a missing key fails. The swapped key
    // "score7-2" is the exception: getting its fallback shows that nothing was stored with the
    // level first.
    EXPECT_EQ(raw->getIntegerForKey("score2-7", -1), 3);
    EXPECT_EQ(raw->getIntegerForKey("score7-2", -1), -1);
    EXPECT_EQ(raw->getIntegerForKey("bestscore2-7", 0), 1460);
    EXPECT_EQ(raw->getIntegerForKey("nowbigLevel", -1), 2);
    EXPECT_EQ(raw->getIntegerForKey("nowsmallLevel", -1), 7);
    EXPECT_FALSE(raw->getBoolForKey("musicbgopen", true));
    EXPECT_FALSE(raw->getBoolForKey("musicEffOpen", true));
    EXPECT_EQ(savedkeys::storedStars(2, 7), 3);
    EXPECT_EQ(savedkeys::storedBestScore(2, 7), 1460);
}

TEST_F(SavedProgressTest, TheStarTotalCountsTheUnbrokenRunFromLevelOne) {
    struct Case {
        const char* what;
        std::vector<int> stars;
        int total;
    };
    const Case cases[] = {
        {"no result", {}, 0},
        {"one win", {2}, 2},
        {"a win without a star still continues the run", {3, 0, 2}, 5},
        {"a gap ends the run", {3, 3, 3, -1, 3, 3}, 9},
        {"level 1 missing counts nothing", {-1, 3, 3}, 0},
        {"all thirty levels with three stars", std::vector<int>(30, 3), 90},
    };
    for (const Case& c : cases) {
        // Without the reset, the case that lacks level 1 would still find the 3 stored there by
        // the case before it.
        eng::UserDefault::getInstance()->reset();
        storeRun(1, c.stars);
        EXPECT_EQ(savedkeys::worldStarTotal(1), c.total) << c.what;
    }
    eng::UserDefault::getInstance()->reset();
    storeRun(2, {3, 3});
    EXPECT_EQ(savedkeys::worldStarTotal(0), 0);
    EXPECT_EQ(savedkeys::worldStarTotal(1), 0); // other worlds do not count
    EXPECT_EQ(savedkeys::worldStarTotal(2), 6);
}

TEST_F(SavedProgressTest, WorldsOpenAboveTheirStarThresholds) {
    struct Case {
        int world1, world2;
        bool world2Open, world3Open;
    };
    // World 2 opens at 80 stars in world 1. World 3 opens at 150 from both worlds together: 90 +
    // 59 and 80 + 69 stay at 149, while 90 + 60 and 80 + 70 reach it.
    const Case cases[] = {
        {79, 0, false, false}, {80, 0, true, false}, {90, 59, true, false}, {90, 60, true, true},
        {80, 69, true, false}, {80, 70, true, true}, {90, 90, true, true},
    };
    for (const Case& c : cases) {
        eng::UserDefault::getInstance()->reset();
        storeTotal(1, c.world1);
        storeTotal(2, c.world2);
        // Confirms the setup first, so a wrong total stops the test here and is not mistaken for a
        // wrong threshold.
        ASSERT_EQ(savedkeys::worldStarTotal(1), c.world1);
        ASSERT_EQ(savedkeys::worldStarTotal(2), c.world2);
        EXPECT_TRUE(savedkeys::isWorldOpen(1));
        EXPECT_EQ(savedkeys::isWorldOpen(2), c.world2Open) << c.world1 << "+" << c.world2;
        EXPECT_EQ(savedkeys::isWorldOpen(3), c.world3Open) << c.world1 << "+" << c.world2;
    }
    // The last case left 90 stars in both worlds, so these numbers are refused for being out of
    // range, not for lack of stars.
    EXPECT_FALSE(savedkeys::isWorldOpen(0));
    EXPECT_FALSE(savedkeys::isWorldOpen(4));
}

TEST_F(SavedProgressTest, StarsBeyondAGapDoNotOpenAWorld) {
    // 81 stored stars, but level 5 has no result: only 12 count.
    std::vector<int> stars(28, 3);
    stars[4] = -1;
    storeRun(1, stars);
    EXPECT_EQ(savedkeys::worldStarTotal(1), 12);
    // Counting all 81 would pass the mark of 80 and open world 2.
    EXPECT_FALSE(savedkeys::isWorldOpen(2));
}

TEST_F(SavedProgressTest, ALevelOpensWhenTheLevelBeforeItHasAResult) {
    storeRun(2, {0, 3, -1, 1});
    struct Case {
        int world, level;
        bool open;
    };
    // Only the level directly before matters: 2-5 is open because 2-4 has a result, although 2-4
    // itself is closed. A first level is open even in a world without stars, and levels 0 and 31
    // and world 0 are closed.
    const Case cases[] = {
        {2, 1, true}, {2, 2, true},  {2, 3, true}, {2, 4, false}, {2, 5, true},   {2, 6, false},
        {1, 1, true}, {1, 2, false}, {3, 1, true}, {2, 0, false}, {2, 31, false}, {0, 1, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(savedkeys::isLevelOpen(c.world, c.level), c.open) << c.world << "-" << c.level;
    }
}

TEST_F(SavedProgressTest, StoredNumbersOutsideTheirRangesReadAsTheNearestInRange) {
    eng::UserDefault* raw = eng::UserDefault::getInstance();
    struct Case {
        const char* key;
        int stored;
        // A plain function pointer takes both the lambdas, which capture nothing, and the
        // savedkeys readers themselves.
        int (*read)();
        int expected;
    };
    // Star counts are held to -1..3, so -7 reads as no result. For the chosen world and level only
    // -1 itself means none; other numbers below 1 read as 1.
    const Case cases[] = {
        {"score1-1", 2147483647, [] { return savedkeys::storedStars(1, 1); }, 3},
        {"score1-1", 4, [] { return savedkeys::storedStars(1, 1); }, 3},
        {"score1-1", -7, [] { return savedkeys::storedStars(1, 1); }, -1},
        {"score1-1", -2147483647 - 1, [] { return savedkeys::storedStars(1, 1); }, -1},
        {"score1-1", 0, [] { return savedkeys::storedStars(1, 1); }, 0},
        {"nowbigLevel", 9, savedkeys::chosenWorld, 3},
        {"nowbigLevel", 0, savedkeys::chosenWorld, 1},
        {"nowbigLevel", -1, savedkeys::chosenWorld, -1}, // none chosen, as when absent
        {"nowsmallLevel", 31, savedkeys::chosenLevel, 30},
        {"nowsmallLevel", -40, savedkeys::chosenLevel, 1},
        {"nowsmallLevel", 12, savedkeys::chosenLevel, 12},
    };
    for (const Case& c : cases) {
        // Each case overwrites the one key it reads, so no reset is needed in between.
        raw->setIntegerForKey(c.key, c.stored);
        EXPECT_EQ(c.read(), c.expected) << c.key << " = " << c.stored;
    }

    // A star count no play can make neither overflows the world's total nor keeps a world shut.
    raw->reset();
    std::vector<int> stars(30, 3);
    storeRun(1, stars);
    // Replaces the 3 of level 1. Read as 3 it gives 3 + 29 * 3 = 90; added unclamped to the other
    // 87 it would overflow an int.
    raw->setIntegerForKey("score1-1", 2147483647);
    EXPECT_EQ(savedkeys::worldStarTotal(1), 90);
    EXPECT_TRUE(savedkeys::isWorldOpen(2));
}

} // namespace
