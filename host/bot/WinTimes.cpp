/*
 * Answers what any time limit would have made of a set of plays, and which ranks among the plays
 * support a given confidence. The constructor sorts the winning times to the front of m_took, and
 * every query relies on the first m_wins entries being wins. The rank functions stand apart from
 * the class and work on the binomial distribution alone.
 */
#include "bot/WinTimes.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "play/GameScene.h"

namespace host::bot {

WinTimes::WinTimes(const std::vector<RunResult>& plays) {
    for (const RunResult& r : plays) {
        const bool won = r.outcome == Outcome::Won;
        // INT_MAX sorts a play that was not won behind the wins, while still counting it as a
        // play.
        m_took.push_back(won ? r.secondsUsed() : INT_MAX);
        m_wins += won ? 1 : 0;
    }
    std::sort(m_took.begin(), m_took.end());
}

std::optional<int> WinTimes::nthWin(int n) const {
    if (n < 1 || n > m_wins) {
        return std::nullopt;
    }
    return m_took[size_t(n - 1)];
}

int WinTimes::winsWithin(int limit, int secondsToSpare) const {
    const auto end = m_took.begin() + m_wins;
    // lower_bound counts times strictly below the threshold. With 20 seconds to spare, a win that
    // took 45 counts at limit 66 but not at 65, where exactly 20 would remain.
    return int(std::lower_bound(m_took.begin(), end, limit - secondsToSpare) - m_took.begin());
}

int WinTimes::shortestLimitFor(int wanted, int secondsToSpare, int from, int cap) const {
    // Wins never decrease as the limit grows, so the first limit that fits is the shortest. The
    // cap itself is returned untested.
    for (int limit = from; limit < cap; ++limit) {
        if (winsWithin(limit, secondsToSpare) >= wanted) {
            return limit;
        }
    }
    return cap;
}

double WinTimes::meanStars(int limit) const {
    if (m_took.empty()) {
        return 0;
    }
    int stars = 0;
    for (int i = 0; i < m_wins && m_took[size_t(i)] < limit; ++i) {
        stars += GameScene::starsForTimeLeft(limit - m_took[size_t(i)]);
    }
    return double(stars) / double(m_took.size());
}

int playsFor(double share, int n) {
    // The small subtraction keeps rounding from asking for an extra play: 0.07 * 100 comes out
    // just above 7 and would be rounded up to 8.
    return int(std::ceil(share * double(n) - 1e-9));
}

namespace {

// P(B <= k) for B ~ Binomial(n, p).
double binomialAtMost(int k, int n, double p) {
    // Each term is summed through logarithms, since the factorials themselves would overflow a
    // double for large n.
    if (k < 0) {
        return 0;
    }
    if (k >= n) {
        return 1;
    }
    double sum = 0;
    for (int i = 0; i <= k; ++i) {
        sum += std::exp(std::lgamma(n + 1.0) - std::lgamma(i + 1.0) - std::lgamma(n - i + 1.0) +
                        i * std::log(p) + (n - i) * std::log1p(-p));
    }
    return std::min(1.0, sum);
}

} // namespace

// Takes the smallest u for which fewer than u wins among n plays has at least the wanted
// probability. For a share of 0.8 and 20 plays, u = 19 gives about 0.93 and u = 20 about 0.99, so
// 0.95 confidence needs rank 20.
int rankAtOrAfter(double share, int n, double confidence) {
    for (int u = 1; u <= n; ++u) {
        if (binomialAtMost(u - 1, n, share) >= confidence) {
            return u;
        }
    }
    return n + 1;
}

int rankAtOrBefore(double share, int n, double confidence) {
    int l = 0;
    while (l < n && binomialAtMost(l, n, share) <= 1 - confidence) {
        ++l;
    }
    return l;
}

} // namespace host::bot
