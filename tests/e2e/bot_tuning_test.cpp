// Choosing a level's time from how long the bot's wins took with a limit no level needs.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "bot/TimeTuner.h"
#include "support/bot_plays.h"
#include "support/host_json.h"

namespace {

using namespace host::bot;

using botplays::plays;

std::vector<int> spread(int first, int step, int count) {
    std::vector<int> seconds;
    for (int i = 0; i < count; ++i) {
        seconds.push_back(first + step * i);
    }
    return seconds;
}

// Shares of the plays that a limit turns into wins and into three-star wins.
struct Shares {
    double wins, threeStars;
};
Shares sharesWith(int limit, const std::vector<int>& secondsToWin, int losses) {
    double n = double(secondsToWin.size()) + losses;
    auto within = [&](int seconds) {
        return double(
            std::count_if(secondsToWin.begin(), secondsToWin.end(), [&](int s) { return s < seconds; }));
    };
    return {within(limit) / n, within(limit - 20) / n};
}

TEST(BotTuning, EveryLevelGetsItsAimsWithTheShortestTime) {
    struct Case {
        const char* name;
        std::vector<int> secondsToWin;
        int losses;
    };
    const Case cases[] = {
        {"wins close together", spread(40, 1, 20), 0},
        {"wins far apart", spread(20, 12, 20), 0},
        {"a long tail and a loss", spread(60, 25, 19), 1},
        {"more losses than the aim allows", spread(30, 5, 14), 6},
    };
    for (const host::LevelChoice level : {host::LevelChoice{1, 1}, {1, 30}, {2, 15}, {3, 30}}) {
        const Difficulty aim = aimFor(level);
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << level.world << "-" << level.level << ", " << c.name);
            std::vector<TunedTime> times = tuneTimes(plays(level, c.secondsToWin, c.losses));
            ASSERT_EQ(times.size(), 1u);
            const int limit = times[0].seconds;
            const int n = int(c.secondsToWin.size()) + c.losses;
            // The aimed win rate with the margin for plays never seen: more wins than the share.
            const double winRate = double(confidentWins(std::max(aim.winRate, WIN_RATE_FLOOR), n)) / n;
            EXPECT_GE(winRate, std::max(aim.winRate, WIN_RATE_FLOOR) - 1e-9);
            if (sharesWith(TUNING_TIME_LIMIT, c.secondsToWin, c.losses).wins < winRate - 1e-9) {
                EXPECT_EQ(limit, TUNING_TIME_LIMIT) << "out of reach: as long as tuning played";
                continue;
            }
            const Shares shares = sharesWith(limit, c.secondsToWin, c.losses);
            EXPECT_GE(shares.wins, winRate - 1e-9);
            EXPECT_GE(limit, SHORTEST_TIME);
            // The shortest such time: a second less misses the win rate or the three-star share,
            // unless the three-star cap brought it down already.
            if (limit > SHORTEST_TIME && shares.threeStars <= aim.threeStarsAtMost) {
                const Shares less = sharesWith(limit - 1, c.secondsToWin, c.losses);
                EXPECT_TRUE(less.wins < winRate - 1e-9 || less.threeStars < aim.threeStarsAtLeast - 1e-9);
            }
        }
    }
}

TEST(BotTuning, TheDifficultyRisesThroughEachWorld) {
    for (int world = 1; world <= 3; ++world) {
        SCOPED_TRACE(world);
        Difficulty first = aimFor({world, 1});
        Difficulty last = aimFor({world, 30});
        EXPECT_GT(first.winRate, last.winRate);
        EXPECT_GT(first.threeStarsAtLeast, last.threeStarsAtLeast);
        EXPECT_GE(last.winRate, WIN_RATE_FLOOR);
        for (int level = 2; level <= 30; ++level) {
            EXPECT_LE(aimFor({world, level}).winRate, aimFor({world, level - 1}).winRate);
        }
    }
    EXPECT_GE(aimFor({1, 1}).winRate, 0.99) << "the first level is won nearly always";
    EXPECT_GE(aimFor({1, 1}).threeStarsAtLeast, 0.75) << "mostly with three stars";
}

// Plays of one level drawn from a known spread of win times: how many of them win within a limit
// is known exactly, so the margin can be judged on plays the tuning never saw.
TEST(BotTuning, TheMarginHoldsTheAimOnPlaysTheTuningNeverSaw) {
    // Wins after 60 to 259 s, evenly, nineteen plays in twenty; the rest never win.
    auto trueWinRate = [](int limit) { return 0.95 * std::clamp(limit - 60, 0, 200) / 200.0; };
    std::mt19937 random(11);
    const host::LevelChoice level{3, 30};
    const double aimed = std::max(aimFor(level).winRate, WIN_RATE_FLOOR);
    constexpr int SETS = 300;
    int held = 0;
    for (int set = 0; set < SETS; ++set) {
        std::vector<int> secondsToWin;
        int losses = 0;
        for (int i = 0; i < 100; ++i) {
            if (random() % 20 == 0) {
                ++losses;
            } else {
                secondsToWin.push_back(60 + int(random() % 200));
            }
        }
        held += trueWinRate(tuneTimes(plays(level, secondsToWin, losses))[0].seconds) >= aimed ? 1 : 0;
    }
    EXPECT_GE(held, SETS * 92 / 100) << "the aim holds for all plays nineteen times in twenty";
}

TEST(BotTuning, AWinThatNeverComesLeavesTheLongestTime) {
    std::vector<TunedTime> times = tuneTimes(plays({2, 4}, {}, 10));
    ASSERT_EQ(times.size(), 1u);
    EXPECT_EQ(times[0].seconds, TUNING_TIME_LIMIT);
}

TEST(BotTuning, WritesTheGamesTimeTable) {
    rapidjson::Document table = hostjson::parse(timeTableJson({{{1, 1}, 35}, {{1, 2}, 50}, {{3, 30}, 200}}));
    EXPECT_EQ(table["world1"]["worldItem1"]["time"].GetInt(), 35);
    EXPECT_EQ(table["world1"]["worldItem2"]["time"].GetInt(), 50);
    EXPECT_EQ(table["world3"]["worldItem30"]["time"].GetInt(), 200);
    EXPECT_FALSE(table.HasMember("world2"));
}

} // namespace
