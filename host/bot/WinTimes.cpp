#include "bot/WinTimes.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "play/GameScene.h"

namespace host::bot {

WinTimes::WinTimes(const std::vector<RunResult>& plays) {
    for (const RunResult& r : plays) {
        const bool won = r.outcome == Outcome::Won;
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
    return int(std::lower_bound(m_took.begin(), end, limit - secondsToSpare) - m_took.begin());
}

int WinTimes::shortestLimitFor(int wanted, int secondsToSpare, int from, int cap) const {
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
    return int(std::ceil(share * double(n) - 1e-9));
}

} // namespace host::bot
