// `match3 bot --map FILE.tmx`: the price of a designer's map, the same for the same seed, with a
// suggested time inside the limits it reports; and the figures behind it: what other limits make
// of the same plays, and an interval that holds the right limit as often as it says.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <regex>

#include "bot/MapPrice.h"
#include "bot/TimeTuner.h"
#include "support/bot_plays.h"
#include "support/host_process.h"
#include "support/level_map.h"

namespace {

using namespace host::bot;

// A small level: two single-clear targets in the bottom row.
std::string writeMapFile(const hostproc::TempFolder& folder) {
    // Ten rows of eight characters, the same shape as the two layers passed to levelXml below.
    const levelmap::LayerRows targets = {"........", "........", "........", "........", "........",
                                         "........", "........", "........", "........", "..9..9.."};
    return folder.write("mine.tmx", levelmap::levelXml(levelmap::tileSetFilesFrom(folder.path()),
                                                       levelmap::LayerRows(10, "11111111"), targets,
                                                       levelmap::LayerRows(10, "........")));
}

TEST(BotMap, TheSameSeedGivesTheSameReportWithTheSuggestionAmongItsLimits) {
    hostproc::TempFolder folder;
    const std::string map = writeMapFile(folder);
    // Only the job count varies between calls. Map, plays, seed and aim stay fixed, so a
    // difference in output can come only from how the plays were shared out.
    auto price = [&](const char* jobs) {
        return hostproc::match3({"--assets", MATCH3_ASSETS, "bot", "--map", map, "--runs", "16", "--seed",
                                 "5", "--jobs", jobs, "--aim", "0.6"});
    };
    hostproc::Result first = price("3");
    ASSERT_EQ(first.exitCode, 0) << first.err;
    EXPECT_EQ(first.err, "") << "progress is for a terminal; an editor's command takes it for errors";
    EXPECT_EQ(price("1").out, first.out) << "the number of processes changes nothing";

    std::smatch found;
    ASSERT_TRUE(std::regex_search(first.out, found, std::regex("16 plays \\(seed 5\\)"))) << first.out;
    // This search refills found, and its three groups are read below. The matches point into
    // first.out, so that string has to stay alive and unchanged until then.
    ASSERT_TRUE(
        std::regex_search(first.out, found,
                          std::regex("suggested time limit for 60 % wins: (\\d+) s \\(95 % confidence: "
                                     "(\\d+) to (\\d+) s, from 16 plays\\)")))
        << first.out;
    const int suggested = std::stoi(found[1]), low = std::stoi(found[2]), high = std::stoi(found[3]);
    EXPECT_LE(low, suggested);
    EXPECT_LE(suggested, high);
    std::vector<int> limits;
    // The leading newline ties a match to the start of a line, so the sentence with the suggestion
    // is not taken for a table row. Each match stops before its line ends, which leaves the next
    // newline for the next row.
    const std::regex row("\\n *(\\d+) s +(\\d+) % ");
    for (auto it = std::sregex_iterator(first.out.begin(), first.out.end(), row);
         it != std::sregex_iterator(); ++it) {
        limits.push_back(std::stoi((*it)[1]));
    }
    // An assertion that ends the test, because front() and back() below are undefined on an empty
    // vector.
    ASSERT_GE(limits.size(), 3u) << first.out;
    EXPECT_LE(limits.front(), suggested);
    EXPECT_GE(limits.back(), suggested);
    EXPECT_GE(limits.back(), high) << "the table reaches past the interval";
}

TEST(BotMap, AMapThatIsNotThereIsACommandLineMistake) {
    hostproc::TempFolder folder;
    hostproc::Result r = hostproc::match3({"bot", "--map", folder.file("none.tmx")});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.err, "match3: bot: --map: no map file " + folder.file("none.tmx") + "\n");
    r = hostproc::match3({"bot", "--map", "x.tmx", "--levels", "1-1"});
    EXPECT_EQ(r.exitCode, 2);
    r = hostproc::match3({"bot", "--aim", "0.9"});
    EXPECT_EQ(r.err, "match3: bot: --aim goes with --map\n");
}

std::vector<RunResult> plays(const std::vector<int>& secondsToWin, int losses) {
    return botplays::plays(host::LevelChoice{}, secondsToWin, losses);
}

TEST(BotMap, EveryLimitShowsWhatItMakesOfTheSamePlays) {
    // Wins after 40, 50, ..., 130 s and two losses.
    std::vector<int> seconds;
    for (int s = 40; s <= 130; s += 10) {
        seconds.push_back(s);
    }
    MapPrice price = priceMap(plays(seconds, 2), 0.75, TUNING_TIME_LIMIT);
    EXPECT_EQ(price.plays, 12);
    EXPECT_EQ(price.wins, 10);
    // Losses do not enter these three figures. With ten wins the median is the lower of the middle
    // pair, 80 rather than 90.
    EXPECT_EQ(std::tie(price.fastestWin, price.medianWin, price.slowestWin), std::tuple(40, 80, 130));
    // 75 % of 12 is 9 wins: the ninth took 120 s.
    ASSERT_TRUE(price.suggested);
    // A win counts only when it took less than the limit, as in the recount below. A limit of 120
    // s would keep 8 of 12 plays (67 %), and 121 s keeps 9 (75 %).
    EXPECT_EQ(*price.suggested, 121);
    for (const LimitFigures& f : price.limits) {
        SCOPED_TRACE(f.seconds);
        const int wins =
            int(std::count_if(seconds.begin(), seconds.end(), [&](int s) { return s < f.seconds; }));
        EXPECT_EQ(f.wins, wins);
        EXPECT_LE(f.winRateLow, wins / 12.0);
        EXPECT_GE(f.winRateHigh, wins / 12.0);
    }
    // Too few wins for the aim: no suggestion.
    EXPECT_FALSE(priceMap(plays({50, 60}, 10), 0.75, TUNING_TIME_LIMIT).suggested);
}

// Simulates many sets of plays with a known answer and counts how often the interval covers it. A
// limit of 128 s admits wins of 50 to 127 s, 78 of the 100 equally likely times, and 0.9 * 78 % is
// 70.2 %; 127 s would give 69.3 %.
TEST(BotMap, TheIntervalHoldsTheRightLimitNineteenTimesInTwenty) {
    // Plays that win after 50 to 149 s, evenly, nine in ten: 70 % of them win within 128 s.
    constexpr int TRUE_LIMIT = 128;
    // The fixed seed, with plain remainders instead of a library distribution, gives the same sets
    // on every run, so the bounds at the end cannot fail by chance.
    std::mt19937 random(7);
    int held = 0, unbounded = 0;
    constexpr int SETS = 400;
    for (int set = 0; set < SETS; ++set) {
        std::vector<int> secondsToWin;
        int losses = 0;
        for (int i = 0; i < 40; ++i) {
            if (random() % 10 == 0) {
                ++losses;
            } else {
                secondsToWin.push_back(50 + int(random() % 100));
            }
        }
        MapPrice price = priceMap(plays(secondsToWin, losses), 0.7, TUNING_TIME_LIMIT);
        if (!price.suggestedHigh) {
            ++unbounded;
        }
        // The whole && chain is the condition of the ?:. A missing upper end counts as reaching
        // past any limit, so such a set holds whenever its lower end is right.
        held += price.suggested && price.suggestedLow <= TRUE_LIMIT &&
                        (!price.suggestedHigh || TRUE_LIMIT <= *price.suggestedHigh)
                    ? 1
                    : 0;
    }
    // Of 400 sets, 372 to 398 must hold, around the 380 that 95 % would give. Multiplying before
    // dividing keeps the integer arithmetic exact.
    EXPECT_GE(held, SETS * 93 / 100);
    EXPECT_LE(held, SETS * 995 / 1000) << "an interval that always holds is wider than it says";
    // Open-ended intervals hold easily, so coverage alone could be met by giving no upper end.
    // Fewer than 80 sets may do that.
    EXPECT_LT(unbounded, SETS / 5) << "40 plays mostly bound the limit of 70 %";
}

} // namespace
