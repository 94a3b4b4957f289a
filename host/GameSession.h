#pragma once
#include <memory>
#include <string>

#include "GameInput.h"
#include "GameLaunch.h"
#include "Options.h"
#include "RecordingSession.h"
#include "applayer/AppLayer.h"

namespace host {

// The parts of a run that the window and the headless driver share: the app layer, the
// recording, the input routing and the launched application. The destructor tears the engine
// down in the right order (app layer, recording, application, director, audio, store, bridge),
// so that a run leaves nothing behind.
class GameSession {
public:
    GameSession() = default;
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    // The view, renderer and audio backend are in place and the store holds the starting
    // progress: starts the app layer and the recording, then launches the game. options may gain
    // a seed (a recording needs one). False, with the reason, when something could not start.
    bool start(Options& options, const FrameSize& frame, bool windowed, std::string& error);
    // One simulation step has run.
    void stepDone() { m_recording.stepDone(); }
    GameInput& input() { return m_input; }

private:
    GameInput m_input;
    std::unique_ptr<AppLayer> m_appLayer;
    RecordingSession m_recording;
    GameLaunch m_launch;
};

} // namespace host
