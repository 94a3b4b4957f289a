#pragma once
#include <memory>
#include <string>

#include "Options.h"

namespace host {

class GameInput;
class Recorder;

// --record FILE for one run: between begin() and the end of the object, every input through the
// GameInput and every message the bridge delivers is written to the recording, with the frames
// between them. Without --record it does nothing.
class RecordingSession {
public:
    RecordingSession();
    ~RecordingSession();
    RecordingSession(const RecordingSession&) = delete;
    RecordingSession& operator=(const RecordingSession&) = delete;

    // Call after the store holds the run's starting progress and before launch. A recording
    // needs a known seed: without --seed one is chosen here and put into options, so the launch
    // uses it too. False, with the reason, when the file cannot be written.
    bool begin(Options& options, const FrameSize& frame, GameInput& input, std::string& error);
    // One simulation step has run.
    void stepDone();
    // Writes the rest of the recording and stops watching. Safe to call twice.
    void end();

private:
    std::unique_ptr<Recorder> m_recorder;
    GameInput* m_input = nullptr;
};

} // namespace host
