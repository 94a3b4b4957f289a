/*
 * Turns the words after "bot" into a BotOptions or a single error text. Each word is looked up in
 * a table that pairs an option's name with a reader, and the reader checks the value and stores
 * it. Rules between options, and defaults that depend on them, wait until all words are read, so
 * they do not depend on the order of the words. Level lists pass through a running number per
 * level, which turns ranges into plain loops and makes repeats easy to spot.
 */
#include "bot/BotOptions.h"

#include <algorithm>
#include <functional>
#include <set>

#include "TextParse.h"

namespace host::bot {
namespace {

// These two fix the numbering below. The usage and error texts spell out 3-30 by hand and must
// follow a change here.
constexpr int WORLDS = 3;
constexpr int LEVELS_PER_WORLD = 30;

// Counts levels from 0 across the worlds: 1-1 is 0, 1-30 is 29, 2-1 is 30 and 3-30 is 89.
int ordinal(const LevelChoice& c) {
    return (c.world - 1) * LEVELS_PER_WORLD + c.level - 1;
}

// The inverse of ordinal for numbers from 0 up: 30 gives world 30 / 30 + 1 = 2 and level 30 % 30 +
// 1 = 1.
LevelChoice levelAt(int ordinal) {
    return LevelChoice{ordinal / LEVELS_PER_WORLD + 1, ordinal % LEVELS_PER_WORLD + 1};
}

// Empty parts are kept: "a,,b" gives three parts and an empty text gives one, so the result has at
// least one part.
std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        size_t end = text.find(separator, start);
        // For the last part end is npos, and the oversized length is cut at the end of the text by
        // substr.
        parts.push_back(text.substr(start, end - start));
        if (end == std::string::npos) {
            return parts;
        }
        start = end + 1;
    }
}

// Reads one option's value into o; returns an error text or "".
using Reader = std::function<std::string(const std::string& value, BotOptions& o)>;

// Both bounds are allowed values. On an error the target keeps its old value, and an empty return
// text means success.
std::string readCount(const std::string& name, const std::string& value, int low, int high, int& into) {
    std::optional<int> n = parseInt(value);
    if (!n || *n < low || *n > high) {
        return name + " needs a whole number from " + std::to_string(low) + " to " + std::to_string(high) +
               ", not \"" + value + "\"";
    }
    into = *n;
    return "";
}

// The table is built on the first call and then shared. It must be one lasting object, because
// parseBotOptions compares iterators from separate calls.
const std::vector<std::pair<std::string, Reader>>& readers() {
    static const std::vector<std::pair<std::string, Reader>> table = {
        {"--levels",
         [](const std::string& v, BotOptions& o) {
             o.levels = parseLevelList(v);
             o.levelsText = v;
             // An empty list can only mean a bad text, since a good one holds at least one level.
             return o.levels.empty() ? "--levels needs levels like 1-1..3-30 or 1-4,2-7, not \"" + v + "\""
                                     : std::string();
         }},
        {"--runs",
         [](const std::string& v, BotOptions& o) {
             // Lets a typed --runs 10 be told from the default 10, which --map replaces with its
             // own number.
             o.runsGiven = true;
             return readCount("--runs", v, 1, 10000, o.runs);
         }},
        {"--jobs",
         [](const std::string& v, BotOptions& o) { return readCount("--jobs", v, 1, 256, o.jobs); }},
        {"--seed",
         [](const std::string& v, BotOptions& o) {
             std::optional<long> n = parseLong(v);
             // The 0 is only a filler: the error returned next stops the parsing.
             o.seed = n.value_or(0);
             return n ? std::string() : "--seed needs a whole number, not \"" + v + "\"";
         }},
        {"--think",
         [](const std::string& v, BotOptions& o) {
             std::optional<double> s = parseNumber(v);
             o.thinkSeconds = s.value_or(0);
             // Zero is allowed; LevelRun still waits for one frame at rest before it moves.
             return s && *s >= 0 && *s <= 10 ? std::string()
                                             : "--think needs seconds from 0 to 10, not \"" + v + "\"";
         }},
        {"--time-limit",
         [](const std::string& v, BotOptions& o) {
             int seconds = 0;
             std::string error = readCount("--time-limit", v, 1, 3600, seconds);
             o.timeLimit = seconds;
             return error;
         }},
        {"--report", [](const std::string& v, BotOptions& o) { return (o.reportPath = v, std::string()); }},
        {"--json", [](const std::string& v, BotOptions& o) { return (o.jsonPath = v, std::string()); }},
        {"--tune", [](const std::string& v, BotOptions& o) { return (o.tunePath = v, std::string()); }},
        {"--map", [](const std::string& v, BotOptions& o) { return (o.mapPath = v, std::string()); }},
        {"--held-out-seed",
         [](const std::string& v, BotOptions& o) {
             o.heldOutSeed = parseLong(v);
             return o.heldOutSeed ? std::string() : "--held-out-seed needs a whole number, not \"" + v + "\"";
         }},
        {"--held-out-runs",
         [](const std::string& v, BotOptions& o) {
             return readCount("--held-out-runs", v, 1, 10000, o.heldOutRuns);
         }},
        {"--think-also",
         [](const std::string& v, BotOptions& o) {
             std::optional<double> s = parseNumber(v);
             o.thinkAlso = s;
             return s && *s >= 0 && *s <= 10 ? std::string()
                                             : "--think-also needs seconds from 0 to 10, not \"" + v + "\"";
         }},
        {"--aim",
         [](const std::string& v, BotOptions& o) {
             std::optional<double> share = parseNumber(v);
             o.aim = share.value_or(0);
             return share && *share > 0 && *share <= 1
                        ? std::string()
                        : "--aim needs a win rate above 0 and up to 1, not \"" + v + "\"";
         }},
    };
    return table;
}

} // namespace

std::vector<LevelChoice> allLevels() {
    std::vector<LevelChoice> levels;
    for (int i = 0; i < WORLDS * LEVELS_PER_WORLD; ++i) {
        levels.push_back(levelAt(i));
    }
    return levels;
}

std::vector<LevelChoice> parseLevelList(const std::string& text) {
    std::vector<LevelChoice> levels;
    std::set<int> seen;
    for (const std::string& item : split(text, ',')) {
        // Without dots the position is npos, so the first part is the whole item and a single
        // level becomes a range of one.
        size_t dots = item.find("..");
        std::optional<LevelChoice> first = parseLevelChoice(item.substr(0, dots));
        std::optional<LevelChoice> last =
            dots == std::string::npos ? first : parseLevelChoice(item.substr(dots + 2));
        // One bad item rejects the whole list. A backward range such as 2-1..1-30 fails here, as
        // 29 is less than 30.
        if (!first || !last || ordinal(*last) < ordinal(*first)) {
            return {};
        }
        // A range may cross worlds: 1-29..2-2 runs from 28 to 31 and gives 1-29, 1-30, 2-1 and
        // 2-2.
        for (int i = ordinal(*first); i <= ordinal(*last); ++i) {
            // A repeated level keeps its first place: "1-3,1-1..1-4" gives 1-3, 1-1, 1-2, 1-4.
            if (seen.insert(i).second) {
                levels.push_back(levelAt(i));
            }
        }
    }
    return levels;
}

BotOptionsResult parseBotOptions(const std::vector<std::string>& args) {
    BotOptionsResult result;
    BotOptions& o = result.options;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& word = args[i];
        // Help ends the parsing at once and skips the checks between options, but a mistake in an
        // earlier word is reported first.
        if (word == "--help") {
            o.help = true;
            return result;
        }
        // Only the first equals sign splits the word, so a path given as the value may contain
        // others.
        size_t equals = word.find('=');
        std::string name = word.substr(0, equals);
        auto reader = std::find_if(readers().begin(), readers().end(),
                                   [&](const auto& entry) { return entry.first == name; });
        if (reader == readers().end()) {
            result.error = word.rfind("--", 0) == 0
                               ? "bot: unknown option " + name + " (options of the game go before \"bot\")"
                               : "bot: unexpected word \"" + word + "\"";
            return result;
        }
        std::string value;
        if (equals != std::string::npos) {
            value = word.substr(equals + 1);
        } else if (i + 1 < args.size()) {
            // Takes the next word as the value whatever it looks like, and steps past it so the
            // loop does not read it as an option.
            value = args[++i];
        } else {
            result.error = "bot: " + name + " needs a value";
            return result;
        }
        if (std::string error = reader->second(value, o); !error.empty()) {
            result.error = "bot: " + error;
            return result;
        }
    }
    if ((o.heldOutRuns || o.thinkAlso) && !o.heldOutSeed) {
        result.error = "bot: --held-out-runs and --think-also go with --held-out-seed";
        return result;
    }
    // Tuning and pricing take the results of all plays as one set, so held-out plays would be
    // mixed into their figures.
    if (o.heldOutSeed && (!o.tunePath.empty() || !o.mapPath.empty())) {
        result.error = "bot: --held-out-seed goes without --tune and --map";
        return result;
    }
    // Returns before the level default is filled in: for a map o.levels stays empty and the map
    // counts as one level.
    if (!o.mapPath.empty()) {
        if (!o.levels.empty() || !o.tunePath.empty() || o.timeLimit || !o.reportPath.empty()) {
            result.error =
                "bot: --map prices one map; it goes without --levels, --tune, --time-limit and --report";
        }
        o.runs = o.runsGiven ? o.runs : BotOptions::MAP_RUNS;
        return result;
    }
    // There is no flag for a given --aim, so a value equal to the default passes as not given.
    if (o.aim != BotOptions().aim) {
        result.error = "bot: --aim goes with --map";
        return result;
    }
    if (o.levels.empty()) {
        // levelsText stays empty here, so the command line in the report leaves --levels out as
        // well.
        o.levels = allLevels();
    }
    if (!o.tunePath.empty() && o.timeLimit) {
        result.error = "bot: --tune plays with a limit of its own; leave out --time-limit";
    }
    return result;
}

// The defaults named in this text are typed by hand and must follow the initial values in
// BotOptions.
std::string botUsageText() {
    return R"(usage: match3 [options] bot [bot options]   plays levels headless and reports how they went
  --levels LIST       levels to play: 1-1..3-30 (default), 2-5, 1-1..1-10,3-30
  --runs N            plays of each level (default 10)
  --seed S            first seed of the tile colours (default 1): the same seed, the same report
  --jobs J            plays at once, each in a process of its own (default: one per processor)
  --think SECONDS     how long the bot looks at a resting board before it moves (default 1)
  --report FILE.html  the balance report: a table and a chart of every level
  --json FILE         the same figures as JSON, with every run
  --time-limit S      play every level with S seconds instead of the time table's
  --tune FILE         choose each level's time from plays without a practical limit and write
                      the time table to FILE
  --map FILE.tmx      price a level map instead: play it (40 times unless --runs says otherwise)
                      and print the win rate and mean stars over a range of time limits and the
                      limit that reaches the aimed win rate, with its 95 % confidence interval
  --aim SHARE         the win rate the suggested limit of --map reaches (default 0.8)
  --held-out-seed S   also play every level with seeds from S, none of them among the first set's,
                      and show both sets side by side (how the time table holds on unseen plays)
  --held-out-runs N   plays of each level with the held-out seeds (default: --runs)
  --think-also S      also play the held-out seeds with S seconds of thinking per move
)";
}

} // namespace host::bot
