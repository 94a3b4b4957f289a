#include "FixedStepClock.h"

#include <algorithm>

namespace host {

FixedStepClock::FixedStepClock(double stepSeconds, int maxStepsPerCall)
    : m_step(stepSeconds), m_maxSteps(maxStepsPerCall) {}

int FixedStepClock::advance(double elapsedSeconds) {
    m_accumulated += std::max(0.0, elapsedSeconds);
    // A hair of tolerance so that exactly one step of elapsed time (as doubles add up) is a step.
    constexpr double tolerance = 1e-9;
    int steps = 0;
    while (m_accumulated + tolerance >= m_step && steps < m_maxSteps) {
        m_accumulated -= m_step;
        ++steps;
    }
    if (m_accumulated + tolerance >= m_step) {
        m_accumulated = 0;
    }
    m_accumulated = std::max(0.0, m_accumulated);
    return steps;
}

double FixedStepClock::untilNextStep() const {
    return std::max(0.0, m_step - m_accumulated);
}

} // namespace host
