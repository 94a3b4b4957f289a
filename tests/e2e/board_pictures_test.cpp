// What the board shows is what it holds: the bot plays every shipped level from several seeds, and
// each time the board comes to rest (after the first fill and after every swap) every playable
// cell that holds a tile shows exactly one picture of its colour on its centre, and no picture lies
// anywhere else. The bot fails a play whose pictures disagree with its board.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

#include "bot/ImageWarmUp.h"
#include "bot/LevelRun.h"
#include "bot/RunPool.h"
#include "bot/RunResult.h"
#include "support/host_process.h"

namespace {

using host::bot::Outcome;
using host::bot::RunRequest;
using host::bot::RunResult;

constexpr int WORLDS = 3;
constexpr int LEVELS_PER_WORLD = 30;

int processorCount() {
    long n = sysconf(_SC_NPROCESSORS_ONLN);
    return n > 0 ? int(n) : 1;
}

TEST(BoardPictures, EveryShippedLevelShowsWhatItHoldsAtEveryRestOfABotPlay) {
    std::vector<RunRequest> requests;
    for (int world = 1; world <= WORLDS; ++world) {
        for (int level = 1; level <= LEVELS_PER_WORLD; ++level) {
            // The same seeds as `match3 --seed N --level W-L`.
            for (long seed : {1, 2, 3}) {
                RunRequest request;
                request.level = {world, level};
                request.run = int(seed);
                request.seed = seed;
                request.assetsDir = MATCH3_ASSETS;
                requests.push_back(request);
            }
        }
    }
    host::bot::warmUpImages(MATCH3_ASSETS);
    const std::vector<RunResult> results = host::bot::playAll(requests, processorCount(), {});
    ASSERT_EQ(results.size(), requests.size());
    std::string faults;
    int failed = 0;
    int moves = 0;
    for (const RunResult& r : results) {
        moves += r.moves;
        if (r.outcome == Outcome::Failed || r.outcome == Outcome::Hang) {
            ++failed;
            faults += std::to_string(r.world) + "-" + std::to_string(r.level) + " seed " +
                      std::to_string(r.seed) + ": " + r.note + "\n";
        }
    }
    EXPECT_EQ(failed, 0) << faults;
    // The plays went on past their first rest.
    EXPECT_GT(moves, int(requests.size()) * 3);
}

} // namespace
