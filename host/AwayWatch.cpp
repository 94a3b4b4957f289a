/*
 * Finds absences by subtracting successive clock readings.
 */
#include "AwayWatch.h"

#include <ctime>

namespace host {

bool AwayWatch::cameBack(double bootSeconds) {
    const double gap = bootSeconds - m_last;
    // The first reading has none before it, so it never counts; after 10.0, a reading of 12.0
    // gives false, but 12.5 gives true.
    const bool away = m_started && gap > AWAY_SECONDS;
    m_started = true;
    m_last = bootSeconds;
    if (away) {
        m_lastGap = gap;
    }
    return away;
}

double AwayWatch::bootSeconds() {
    timespec now{};
#ifdef CLOCK_BOOTTIME
    if (clock_gettime(CLOCK_BOOTTIME, &now) == 0) {
        return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
    }
#endif
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

} // namespace host
