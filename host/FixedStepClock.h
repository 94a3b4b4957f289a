#pragma once

namespace host {

// Turns real time into whole simulation steps of exactly one step length: the game never sees a
// variable frame time. Time left over stays for the next call. After a long stall (a debugger, a
// dragged window) at most maxStepsPerCall steps run and the rest of the backlog is dropped, so
// the game slows down instead of racing to catch up.
class FixedStepClock {
public:
    explicit FixedStepClock(double stepSeconds = 1.0 / 60, int maxStepsPerCall = 5);

    // Adds elapsed real seconds (negative counts as none) and returns the steps now due.
    int advance(double elapsedSeconds);
    // Real seconds until the next step falls due.
    double untilNextStep() const;
    // Forgets accumulated time (after the game was in the background).
    void reset() { m_accumulated = 0; }
    double stepSeconds() const { return m_step; }

private:
    double m_step;
    int m_maxSteps;
    double m_accumulated = 0;
};

} // namespace host
