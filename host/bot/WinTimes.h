#pragma once
#include <optional>
#include <vector>

#include "bot/RunResult.h"

namespace host::bot {

// How long each play of one level took to win, played with a limit it never reached, and what
// any other limit would have made of the same plays: the clock changes nothing on the board, so
// a win that took k seconds is a win with any limit above k, with the limit minus k seconds left,
// and a play that did not win never wins.
class WinTimes {
public:
    // The plays of one level.
    explicit WinTimes(const std::vector<RunResult>& plays);

    int plays() const { return int(m_took.size()); }
    int wins() const { return m_wins; }
    // Seconds of the fastest and slowest win; 0 without wins.
    int fastest() const { return m_wins ? m_took.front() : 0; }
    int slowest() const { return m_wins ? m_took[size_t(m_wins - 1)] : 0; }
    // Seconds the n-th fastest win took (from 1), or nothing when fewer plays won.
    std::optional<int> nthWin(int n) const;

    // Plays a limit turns into wins with more than secondsToSpare seconds left.
    int winsWithin(int limit, int secondsToSpare = 0) const;
    // The shortest limit from `from` up to `cap` that gives at least `wanted` such wins; cap when
    // none does.
    int shortestLimitFor(int wanted, int secondsToSpare, int from, int cap) const;
    // Mean stars over all plays with this limit (a play not won counts 0).
    double meanStars(int limit) const;

private:
    std::vector<int> m_took; // sorted; plays not won at the end
    int m_wins = 0;
};

// Plays needed out of n for a share (a whole play more only when the share asks for it).
int playsFor(double share, int n);

// The seconds within which a share of all plays of a level would win lie, with the confidence
// given, at or before the u-th fastest of n plays (and at or after the l-th): these are the
// ranks, from the binomial distribution of how many of n plays win within those seconds. u is
// n + 1 and l 0 when n plays are too few to say.
int rankAtOrAfter(double share, int n, double confidence);
int rankAtOrBefore(double share, int n, double confidence);

} // namespace host::bot
