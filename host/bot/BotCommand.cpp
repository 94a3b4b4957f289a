/*
 * Runs the bot command from its options to its exit code. The options become sets of plays, the
 * sets become one flat list of requests, and a pool of processes plays them. The results are then
 * cut back into sets by position, summarised, printed as a table and, where asked for, written to
 * files. The order in which the requests are planned is therefore relied on twice, in the check
 * for shared seeds and in the cutting. Wrong input is reported before the first play starts.
 */
#include "bot/BotCommand.h"

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>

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

// sysconf gives -1 when it cannot tell, and the count then falls back to 1 so that the plays still
// run.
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
    // Runs and seed are always spelled out; the other options appear only when they were set or
    // differ from the value that needs no option, such as 1 s of thinking.
    command += eng::format(" --runs %d --seed %ld", o.runs, o.seed);
    if (o.thinkSeconds != 1.0) {
        command += eng::format(" --think %g", o.thinkSeconds);
    }
    if (o.timeLimit) {
        command += eng::format(" --time-limit %d", *o.timeLimit);
    }
    if (o.heldOutSeed) {
        command += eng::format(" --held-out-seed %ld", *o.heldOutSeed);
    }
    if (o.heldOutRuns) {
        command += eng::format(" --held-out-runs %d", o.heldOutRuns);
    }
    if (o.thinkAlso) {
        command += eng::format(" --think-also %g", *o.thinkAlso);
    }
    // The pairs hold pointers, so the paths are not copied. An empty path means the file was not
    // asked for.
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
    // Closing flushes what is still buffered, so a full disk shows up in the test that follows; a
    // test before the close could miss it.
    file.close();
    if (!file) {
        std::fprintf(err, "match3: bot: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

// Tuning and pricing a map play with a limit no level needs.
std::optional<int> playedLimit(const BotOptions& o) {
    // Either of the two tasks overrides a time limit given on the command line.
    return o.tunePath.empty() && o.mapPath.empty() ? o.timeLimit : std::optional<int>(TUNING_TIME_LIMIT);
}

// The sets of plays asked for: the first, then the held-out seeds, then those seeds played more
// slowly. Their results are still to come.
std::vector<PlaySet> plannedSets(const BotOptions& o) {
    std::vector<PlaySet> sets;
    sets.push_back(PlaySet{o.heldOutSeed ? "tuning seeds" : "plays", o.runs, o.seed, o.thinkSeconds, {}, {}});
    if (o.heldOutSeed) {
        // 0 stands for no number of its own, and the held-out set then gets as many runs as the
        // first.
        const int runs = o.heldOutRuns ? o.heldOutRuns : o.runs;
        sets.push_back(PlaySet{"held-out seeds", runs, *o.heldOutSeed, o.thinkSeconds, {}, {}});
        // The slower set exists only together with the held-out one and repeats its runs and seed.
        // A third set can therefore always be read as the second played with another thinking
        // time.
        if (o.thinkAlso) {
            sets.push_back(PlaySet{eng::format("held-out seeds, %g s a move", *o.thinkAlso),
                                   runs,
                                   *o.heldOutSeed,
                                   *o.thinkAlso,
                                   {},
                                   {}});
        }
    }
    return sets;
}

// Every play of the sets, in order: set by set, level by level (or the map), run by run.
std::vector<RunRequest> plannedRuns(const BotOptions& o, const std::vector<PlaySet>& sets,
                                    const std::string& assetsDir) {
    // A map stands in the list as one default LevelChoice, so the loops below and the counting in
    // runBotCommand treat it as a single level.
    const std::vector<LevelChoice> levels =
        o.mapPath.empty() ? o.levels : std::vector<LevelChoice>{LevelChoice{}};
    std::vector<RunRequest> requests;
    // This nesting is what the callers count on: each set takes runs * levels requests in a row.
    // With 90 levels and sets of 100 and 20 runs, the first holds requests 0 to 8999 and the
    // second 9000 to 10799.
    for (const PlaySet& set : sets) {
        for (const LevelChoice& level : levels) {
            for (int run = 0; run < set.runs; ++run) {
                RunRequest request;
                request.level = level;
                request.run = run;
                // The thinking time has no part in the seed, so the slower set meets the same
                // seeds as the held-out one.
                request.seed = runSeed(set.seed, level, run);
                request.assetsDir = assetsDir;
                request.thinkSeconds = set.thinkSeconds;
                request.timeLimit = playedLimit(o);
                request.mapPath = o.mapPath;
                requests.push_back(request);
            }
        }
    }
    return requests;
}

// True when no play of the held-out set has a seed of the first set's.
bool disjoint(const std::vector<RunRequest>& requests, const std::vector<PlaySet>& sets, size_t perLevel) {
    if (sets.size() < 2) {
        return true;
    }
    // The first set's requests stand at the front of the list, so this count is also where the
    // others begin.
    const size_t first = size_t(sets[0].runs) * perLevel;
    std::set<std::pair<int, long>> seen;
    for (size_t i = 0; i < first; ++i) {
        // Level and seed are compared together, because the same seed in two different levels is
        // no clash. Level 15 of world 2 becomes 215, which stays unique as long as level numbers
        // are below 100.
        seen.insert({requests[i].level.world * 100 + requests[i].level.level, requests[i].seed});
    }
    // This also covers the third set. It shares its seeds with the second on purpose, so nothing
    // but the first set's seeds is looked up.
    for (size_t i = first; i < requests.size(); ++i) {
        if (seen.count({requests[i].level.world * 100 + requests[i].level.level, requests[i].seed})) {
            return false;
        }
    }
    return true;
}

} // namespace

// Returns 2 when the options or folders are wrong and nothing was played, 1 when a play hung or
// failed or a file could not be written, and 0 otherwise, also after showing the help.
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
    // With an error code passed in, the file system calls below report trouble through their
    // result instead of throwing.
    std::error_code ec;
    std::string assetsDir = options.assetsDir.empty() ? defaultAssetsDir() : options.assetsDir;
    if (!std::filesystem::is_directory(assetsDir, ec)) {
        std::fprintf(err, "match3: assets folder not found: %s (give it with --assets DIR)\n",
                     assetsDir.c_str());
        return 2;
    }
    // The runs' processes share the working folder, but a relative path is still safer whole.
    assetsDir = std::filesystem::absolute(assetsDir, ec).string();
    // Keeps the path as it was typed for the printed text, since o.mapPath is made absolute below.
    const std::string mapName = o.mapPath;
    if (!o.mapPath.empty()) {
        if (!std::filesystem::is_regular_file(o.mapPath, ec)) {
            std::fprintf(err, "match3: bot: --map: no map file %s\n", o.mapPath.c_str());
            return 2;
        }
        // The game looks a relative name up among its assets.
        o.mapPath = std::filesystem::absolute(o.mapPath, ec).lexically_normal().string();
    }

    std::vector<PlaySet> sets = plannedSets(o);
    const std::vector<RunRequest> requests = plannedRuns(o, sets, assetsDir);
    const size_t levelCount = o.mapPath.empty() ? o.levels.size() : 1;
    if (!disjoint(requests, sets, levelCount)) {
        std::fprintf(err, "match3: bot: the held-out seeds play boards of the first seeds; choose another "
                          "--held-out-seed\n");
        return 2;
    }
    const int jobs = o.jobs > 0 ? o.jobs : processorCount();
    // Gives about twenty progress lines: 9000 plays report every 450. Fewer than 20 plays would
    // give 0, and the lower limit of 1 keeps the remainder below from dividing by zero.
    const size_t step = std::max<size_t>(1, requests.size() / 20);
    const auto started = std::chrono::steady_clock::now();
    // Progress is for a person watching: a level editor's command takes every line of error output
    // for an error, and a pipe has nobody to wait.
    const bool watched = isatty(fileno(err));
    warmUpImages(assetsDir);
    std::vector<RunResult> results = playAll(requests, jobs, [&](const RunResult&, size_t done) {
        // The second test makes sure that the last play is reported even when the total is no
        // multiple of the step.
        if (watched && (done % step == 0 || done == requests.size())) {
            std::fprintf(err, "bot: %zu of %zu plays done\n", done, requests.size());
        }
    });
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    if (watched) {
        std::fprintf(err, "bot: %zu plays in %.1f s with %d process%s at a time\n", requests.size(), seconds,
                     jobs, jobs == 1 ? "" : "es");
    }

    // Hands each set its stretch of the results, i being where the next one starts. This holds
    // only while playAll returns the results in the order of the requests and one for each.
    for (size_t i = 0, k = 0; k < sets.size(); ++k) {
        const size_t count = size_t(sets[k].runs) * levelCount;
        sets[k].results.assign(results.begin() + long(i), results.begin() + long(i + count));
        sets[k].levels = summarise(sets[k].results);
        i += count;
    }
    const std::vector<LevelSummary>& levels = sets[0].levels;
    if (!mapName.empty()) {
        const std::string about =
            eng::format("%s: %d plays (seed %ld), the bot looking %g s at a resting board before each move, "
                        "each play with up to %d s",
                        mapName.c_str(), o.runs, o.seed, o.thinkSeconds, TUNING_TIME_LIMIT);
        std::fputs(mapPriceText(priceMap(results, o.aim, TUNING_TIME_LIMIT), about).c_str(), out);
    } else if (sets.size() > 1) {
        std::fputs(sideBySideText(sets).c_str(), out);
    } else {
        std::fputs(summaryText(levels).c_str(), out);
    }
    // Records the limit the plays really had, which for tuning or a map is not the one from the
    // command line.
    ReportSettings settings{playedLimit(o), regenerationCommand(o)};
    bool written = true;
    if (!o.jsonPath.empty()) {
        // The write stands before the && so that it is still tried when an earlier file has
        // failed; written stays false from the first failure on.
        written = writeFile(o.jsonPath, reportJson(sets, settings), err) && written;
    }
    if (!o.reportPath.empty()) {
        written = writeFile(o.reportPath, reportHtml(sets, settings), err) && written;
    }
    if (!o.tunePath.empty()) {
        written = writeFile(o.tunePath, timeTableJson(tuneTimes(results)), err) && written;
    }
    // Looks at every set, not just the first. By now the table and the files are out, so the
    // figures can be studied even though the command ends with 1.
    bool allPlayed = true;
    for (const PlaySet& set : sets) {
        for (const LevelSummary& s : set.levels) {
            allPlayed = allPlayed && s.hangs == 0 && s.failures == 0;
        }
    }
    if (!allPlayed) {
        std::fprintf(err, "match3: bot: some plays hung or failed (see the table)\n");
    }
    return allPlayed && written ? 0 : 1;
}

} // namespace host
