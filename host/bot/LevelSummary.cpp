/*
 * Groups run results by level and works in two passes: the first gathers counts and sums, the
 * second divides the sums, so the mean fields hold plain totals until then.
 */
#include "bot/LevelSummary.h"

#include <algorithm>
#include <map>

namespace host::bot {

std::vector<LevelSummary> summarise(const std::vector<RunResult>& results) {
    std::vector<LevelSummary> summaries;
    std::map<std::pair<int, int>, size_t> byLevel;
    for (const RunResult& r : results) {
        // Holds the summary's index, not a pointer, since a later push_back may move the
        // summaries.
        auto [entry, added] = byLevel.try_emplace({r.world, r.level}, summaries.size());
        if (added) {
            summaries.push_back(LevelSummary{});
            summaries.back().world = r.world;
            summaries.back().level = r.level;
        }
        LevelSummary& s = summaries[entry->second];
        s.timeLimit = std::max(s.timeLimit, r.timeLimit);
        ++s.runs;
        s.meanScore += r.score;
        s.meanMoves += r.moves;
        s.meanReplacements += r.replacements;
        switch (r.outcome) {
        case Outcome::Won:
            // wins is still the count before this one: at 0 the first win sets the minimum, which
            // would otherwise stick at its initial 0.
            s.minSecondsLeft = s.wins ? std::min(s.minSecondsLeft, r.timeLeft) : r.timeLeft;
            ++s.wins;
            ++s.starsOnWins[size_t(std::clamp(r.stars, 0, 3))];
            s.meanStars += r.stars;
            s.meanSecondsLeft += r.timeLeft;
            break;
        case Outcome::Hang:
            ++s.hangs;
            break;
        case Outcome::Failed:
            ++s.failures;
            break;
        case Outcome::Lost:
            break;
        }
    }
    for (LevelSummary& s : summaries) {
        // runs is at least 1, as a run created the summary; wins can be 0.
        s.meanStars /= s.runs;
        s.meanScore /= s.runs;
        s.meanMoves /= s.runs;
        s.meanReplacements /= s.runs;
        s.meanSecondsLeft = s.wins ? s.meanSecondsLeft / s.wins : 0;
    }
    return summaries;
}

} // namespace host::bot
