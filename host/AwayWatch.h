#pragma once

namespace host {

// Tells when the player was away without the window saying so: the computer slept (the boot
// clock, which counts the sleep, jumped ahead) or the program stood still (stopped, held in a
// debugger). The window treats that as a trip to the background and back, so a level comes
// back paused instead of with its clock running. Readings are seconds of the boot clock.
class AwayWatch {
public:
    // A gap between two readings longer than this is an absence; the frame loop never sleeps
    // longer than a quarter of a second.
    static constexpr double AWAY_SECONDS = 2.0;

    // True when this reading comes more than AWAY_SECONDS after the one before.
    bool cameBack(double bootSeconds);
    // The seconds of the last absence found.
    double lastGap() const { return m_lastGap; }
    // The boot clock now, in seconds (the monotonic clock where there is none).
    static double bootSeconds();

private:
    bool m_started = false;
    double m_last = 0;
    double m_lastGap = 0;
};

} // namespace host
