// The words after "bot".
#include <gtest/gtest.h>

#include "bot/BotOptions.h"

namespace {

using namespace host::bot;

// The 90 levels are 3 worlds of 30. A jobs value of 0 means none was given: the option itself
// accepts 1 to 256, as the refusals below show.
TEST(BotOptions, DefaultsPlayEveryLevelTenTimes) {
    BotOptionsResult r = parseBotOptions({});
    ASSERT_TRUE(r.ok()) << r.error;
    ASSERT_EQ(r.options.levels.size(), 90u);
    EXPECT_EQ(r.options.levels.front().world, 1);
    EXPECT_EQ(r.options.levels.back().world, 3);
    EXPECT_EQ(r.options.levels.back().level, 30);
    EXPECT_EQ(r.options.runs, 10);
    EXPECT_EQ(r.options.seed, 1);
    EXPECT_EQ(r.options.jobs, 0);
    EXPECT_EQ(r.options.thinkSeconds, 1.0);
    EXPECT_FALSE(r.options.timeLimit);
}

// Both "--name value" and "--name=value" are mixed in one call. The "-9" checks that a word
// starting with a dash is still taken as the value of the option before it.
TEST(BotOptions, ReadsEveryOptionInBothSpellings) {
    BotOptionsResult r =
        parseBotOptions({"--levels", "1-29..2-2,3-30", "--runs=4", "--seed", "-9", "--jobs=3", "--think",
                         "0.5", "--time-limit=200", "--report", "r.html", "--json=r.json"});
    ASSERT_TRUE(r.ok()) << r.error;
    const BotOptions& o = r.options;
    // A range runs on across the end of a world: 1-29..2-2 gives 1-29, 1-30, 2-1 and 2-2, and 3-30
    // makes five. The indexes below look at both sides of that crossing and at the last level.
    ASSERT_EQ(o.levels.size(), 5u);
    EXPECT_EQ(o.levels[1].world, 1);
    EXPECT_EQ(o.levels[1].level, 30);
    EXPECT_EQ(o.levels[2].world, 2);
    EXPECT_EQ(o.levels[2].level, 1);
    EXPECT_EQ(o.levels[4].level, 30);
    // The list is also kept as it was typed, not rebuilt from the parsed levels.
    EXPECT_EQ(o.levelsText, "1-29..2-2,3-30");
    EXPECT_EQ(o.runs, 4);
    EXPECT_EQ(o.seed, -9);
    EXPECT_EQ(o.jobs, 3);
    EXPECT_EQ(o.thinkSeconds, 0.5);
    EXPECT_EQ(o.timeLimit, 200);
    EXPECT_EQ(o.reportPath, "r.html");
    EXPECT_EQ(o.jsonPath, "r.json");
}

TEST(BotOptions, AMapIsPlayedFortyTimesUnlessToldOtherwise) {
    // The map changes the default from 10 runs to 40, but a number given on the command line wins
    // over both.
    EXPECT_EQ(parseBotOptions({"--map", "m.tmx"}).options.runs, 40);
    EXPECT_EQ(parseBotOptions({"--map", "m.tmx", "--runs", "7"}).options.runs, 7);
    EXPECT_EQ(parseBotOptions({"--map", "m.tmx"}).options.aim, 0.8);
    // The seed has to be in this call: without it, --think-also is refused, as the cases below
    // show.
    BotOptionsResult heldOut =
        parseBotOptions({"--held-out-seed", "3", "--held-out-runs", "40", "--think-also", "2"});
    ASSERT_TRUE(heldOut.ok()) << heldOut.error;
    EXPECT_EQ(heldOut.options.heldOutSeed, 3);
    EXPECT_EQ(heldOut.options.heldOutRuns, 40);
    EXPECT_EQ(heldOut.options.thinkAlso, 2.0);
}

TEST(BotOptions, ALevelNamedTwiceIsPlayedOnce) {
    // The range gives three levels; the 1-2 and 1-1 after it are already in the list, so the size
    // stays 3 instead of 5.
    EXPECT_EQ(parseLevelList("1-1..1-3,1-2,1-1").size(), 3u);
}

TEST(BotOptions, RefusesMistakesWithOneLine) {
    // The error texts are compared whole. They carry neither the "match3: " in front nor the
    // newline at the end that the program's error output has.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--levels", "1-3..1-1"}, "bot: --levels needs levels like 1-1..3-30 or 1-4,2-7, not \"1-3..1-1\""},
        {{"--levels", "4-1"}, "bot: --levels needs levels like 1-1..3-30 or 1-4,2-7, not \"4-1\""},
        {{"--levels", "1-1,"}, "bot: --levels needs levels like 1-1..3-30 or 1-4,2-7, not \"1-1,\""},
        {{"--runs", "0"}, "bot: --runs needs a whole number from 1 to 10000, not \"0\""},
        {{"--jobs", "two"}, "bot: --jobs needs a whole number from 1 to 256, not \"two\""},
        {{"--think", "-1"}, "bot: --think needs seconds from 0 to 10, not \"-1\""},
        {{"--runs"}, "bot: --runs needs a value"},
        {{"--assets", "x"}, "bot: unknown option --assets (options of the game go before \"bot\")"},
        {{"levels"}, "bot: unexpected word \"levels\""},
        {{"--tune", "t.json", "--time-limit", "90"},
         "bot: --tune plays with a limit of its own; leave out --time-limit"},
        {{"--aim", "0.9"}, "bot: --aim goes with --map"},
        {{"--map", "m.tmx", "--aim", "1.5"}, "bot: --aim needs a win rate above 0 and up to 1, not \"1.5\""},
        {{"--map", "m.tmx", "--tune", "t.json"},
         "bot: --map prices one map; it goes without --levels, --tune, --time-limit and --report"},
        {{"--think-also", "2"}, "bot: --held-out-runs and --think-also go with --held-out-seed"},
        {{"--held-out-seed", "3", "--tune", "t.json"}, "bot: --held-out-seed goes without --tune and --map"},
    };
    for (const auto& [args, error] : cases) {
        // The trace shows just the first word, so cases that share an option are told apart by the
        // expected text in the failure.
        SCOPED_TRACE(args.front());
        EXPECT_EQ(parseBotOptions(args).error, error);
    }
}

} // namespace
