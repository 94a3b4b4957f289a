#include "bot/BotCommand.h"

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "Folders.h"
#include "Options.h"
#include "bot/BalanceReport.h"
#include "bot/BotOptions.h"
#include "bot/ImageWarmUp.h"
#include "bot/LevelSummary.h"
#include "bot/MapPrice.h"
#include "bot/RunPool.h"
#include "bot/RunSeeds.h"
#include "bot/TimeTuner.h"
#include "engine/base/Log.h"

namespace host {
namespace {

using namespace bot;

int processorCount() {
    long n = sysconf(_SC_NPROCESSORS_ONLN);
    return n > 0 ? int(n) : 1;
}

// The bot's own words that made these figures (not --jobs: it changes nothing in them).
std::string regenerationCommand(const BotOptions& o) {
    std::string command = "match3 bot";
    if (!o.levelsText.empty()) {
        command += " --levels " + o.levelsText;
    }
    command += eng::format(" --runs %d --seed %ld", o.runs, o.seed);
    if (o.thinkSeconds != 1.0) {
        command += eng::format(" --think %g", o.thinkSeconds);
    }
    if (o.timeLimit) {
        command += eng::format(" --time-limit %d", *o.timeLimit);
    }
    for (auto [option, path] :
         {std::pair{" --report ", &o.reportPath}, {" --json ", &o.jsonPath}, {" --tune ", &o.tunePath}}) {
        if (!path->empty()) {
            command += option + *path;
        }
    }
    return command;
}

bool writeFile(const std::string& path, const std::string& text, std::FILE* err) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
    file.close();
    if (!file) {
        std::fprintf(err, "match3: bot: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

// Tuning and pricing a map play with a limit no level needs.
std::optional<int> playedLimit(const BotOptions& o) {
    return o.tunePath.empty() && o.mapPath.empty() ? o.timeLimit : std::optional<int>(TUNING_TIME_LIMIT);
}

std::vector<RunRequest> plannedRuns(const BotOptions& o, const std::string& assetsDir) {
    std::vector<RunRequest> requests;
    if (!o.mapPath.empty()) {
        for (int run = 0; run < o.runs; ++run) {
            RunRequest request;
            request.run = run;
            request.seed = runSeed(o.seed, request.level, run);
            request.assetsDir = assetsDir;
            request.thinkSeconds = o.thinkSeconds;
            request.timeLimit = playedLimit(o);
            request.mapPath = o.mapPath;
            requests.push_back(request);
        }
        return requests;
    }
    for (const LevelChoice& level : o.levels) {
        for (int run = 0; run < o.runs; ++run) {
            RunRequest request;
            request.level = level;
            request.run = run;
            request.seed = runSeed(o.seed, level, run);
            request.assetsDir = assetsDir;
            request.thinkSeconds = o.thinkSeconds;
            request.timeLimit = playedLimit(o);
            requests.push_back(request);
        }
    }
    return requests;
}

} // namespace

int runBotCommand(const Options& options, std::FILE* out, std::FILE* err) {
    BotOptionsResult parsed = parseBotOptions(options.subcommandArgs);
    if (!parsed.ok()) {
        std::fprintf(err, "match3: %s\n", parsed.error.c_str());
        return 2;
    }
    BotOptions& o = parsed.options;
    if (o.help) {
        std::fputs(botUsageText().c_str(), out);
        return 0;
    }
    std::error_code ec;
    std::string assetsDir = options.assetsDir.empty() ? defaultAssetsDir() : options.assetsDir;
    if (!std::filesystem::is_directory(assetsDir, ec)) {
        std::fprintf(err, "match3: assets folder not found: %s (give it with --assets DIR)\n",
                     assetsDir.c_str());
        return 2;
    }
    // The runs' processes share the working folder, but a relative path is still safer whole.
    assetsDir = std::filesystem::absolute(assetsDir, ec).string();
    const std::string mapName = o.mapPath;
    if (!o.mapPath.empty()) {
        if (!std::filesystem::is_regular_file(o.mapPath, ec)) {
            std::fprintf(err, "match3: bot: --map: no map file %s\n", o.mapPath.c_str());
            return 2;
        }
        // The game looks a relative name up among its assets.
        o.mapPath = std::filesystem::absolute(o.mapPath, ec).lexically_normal().string();
    }

    const std::vector<RunRequest> requests = plannedRuns(o, assetsDir);
    const int jobs = o.jobs > 0 ? o.jobs : processorCount();
    const size_t step = std::max<size_t>(1, requests.size() / 20);
    const auto started = std::chrono::steady_clock::now();
    warmUpImages(assetsDir);
    std::vector<RunResult> results = playAll(requests, jobs, [&](const RunResult&, size_t done) {
        if (done % step == 0 || done == requests.size()) {
            std::fprintf(err, "bot: %zu of %zu plays done\n", done, requests.size());
        }
    });
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::fprintf(err, "bot: %zu plays in %.1f s with %d process%s at a time\n", requests.size(), seconds,
                 jobs, jobs == 1 ? "" : "es");

    const std::vector<LevelSummary> levels = summarise(results);
    if (mapName.empty()) {
        std::fputs(summaryText(levels).c_str(), out);
    } else {
        const std::string about =
            eng::format("%s: %d plays (seed %ld), the bot looking %g s at a resting board before each move, "
                        "each play with up to %d s",
                        mapName.c_str(), o.runs, o.seed, o.thinkSeconds, TUNING_TIME_LIMIT);
        std::fputs(mapPriceText(priceMap(results, o.aim, TUNING_TIME_LIMIT), about).c_str(), out);
    }
    ReportSettings settings{o.runs, o.seed, o.thinkSeconds, playedLimit(o), regenerationCommand(o)};
    bool written = true;
    if (!o.jsonPath.empty()) {
        written = writeFile(o.jsonPath, reportJson(levels, results, settings), err) && written;
    }
    if (!o.reportPath.empty()) {
        written = writeFile(o.reportPath, reportHtml(levels, settings), err) && written;
    }
    if (!o.tunePath.empty()) {
        written = writeFile(o.tunePath, timeTableJson(tuneTimes(results)), err) && written;
    }
    bool allPlayed = true;
    for (const LevelSummary& s : levels) {
        allPlayed = allPlayed && s.hangs == 0 && s.failures == 0;
    }
    if (!allPlayed) {
        std::fprintf(err, "match3: bot: some plays hung or failed (see the table)\n");
    }
    return allPlayed && written ? 0 : 1;
}

} // namespace host
