/*
 * Plays one map many times with the bot and prints a single JSON line, from which
 * DailyLevels::make() takes the seconds as the level's time limit.
 */
#include "daily/PriceWorker.h"

#include <cstdio>
#include <cstdlib>

#include "bot/MapPrice.h"
#include "bot/RunPool.h"
#include "bot/RunSeeds.h"
#include "bot/TimeTuner.h"
#include "engine/base/Log.h"

namespace server {

int runPriceWorker(const std::vector<std::string>& args) {
    std::string assets, map;
    double aim = 0.7;
    int plays = 40, jobs = 2;
    // Starts at 1 because args[0] is the mode's name, and reads flag and value in pairs. A last
    // flag without a value is ignored, so "--map FILE --plays" keeps 40 plays; an unknown flag is
    // skipped with its value.
    for (size_t i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == "--assets") {
            assets = args[i + 1];
        } else if (args[i] == "--map") {
            map = args[i + 1];
        } else if (args[i] == "--aim") {
            aim = std::atof(args[i + 1].c_str());
        } else if (args[i] == "--plays") {
            // atoi gives 0 for text that is not a number, which becomes 1 here.
            plays = std::max(1, std::atoi(args[i + 1].c_str()));
        } else if (args[i] == "--jobs") {
            jobs = std::max(1, std::atoi(args[i + 1].c_str()));
        }
    }
    // Drops the engine's log lines, as the parent parses this program's output as one JSON
    // document.
    eng::setLogSink([](const std::string&) {});
    std::vector<host::bot::RunRequest> requests;
    for (int run = 0; run < plays; ++run) {
        host::bot::RunRequest request;
        request.run = run;
        // Only the run number differs between the seeds' arguments.
        request.seed = host::bot::runSeed(1, host::LevelChoice{}, run);
        request.assetsDir = assets;
        request.timeLimit = host::bot::TUNING_TIME_LIMIT;
        request.mapPath = map;
        requests.push_back(request);
    }
    std::vector<host::bot::RunResult> results = host::bot::playAll(requests, jobs, {});
    host::bot::MapPrice price = host::bot::priceMap(results, aim, host::bot::TUNING_TIME_LIMIT);
    // One broken play is enough to refuse the price, even if a time was suggested. The exit code 1
    // sends the parent on to its next attempt.
    if (!price.suggested || price.brokenPlays > 0) {
        std::printf("{\"error\":\"%d of %d plays won, %d broke: no time limit reaches the aim\"}\n", price.wins,
                    price.plays, price.brokenPlays);
        return 1;
    }
    std::printf("{\"seconds\":%d,\"wins\":%d,\"plays\":%d}\n", *price.suggested, price.wins, price.plays);
    return 0;
}

} // namespace server
