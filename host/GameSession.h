#pragma once
#include <functional>
#include <memory>
#include <string>

#include "AppLayerChoice.h"
#include "FixedStepClock.h"
#include "GameInput.h"
#include "GameLaunch.h"
#include "RecordingSession.h"
#include "RunPlan.h"
#include "SaveFolderLock.h"
#include "engine/platform/Audio.h"

namespace eng {
class Renderer;
class View;
} // namespace eng

namespace host {

namespace runs {
class RunCapture;
}

// What a host puts under the game: a window, the null backend or a browser's canvas.
struct SessionBackend {
    // The director takes the view.
    eng::View* view = nullptr;
    // Stays the host's; it must outlive the session.
    eng::Renderer* renderer = nullptr;
    std::unique_ptr<eng::AudioEngine> audio;
    // The host's own app layer for the default kind (the page's, in a browser); unset: the
    // desktop app layer.
    AppLayerMaker defaultAppLayer;
};

// The set-up and the parts of a run that every host shares (window, headless driver, bot,
// browser): the backend under the director, the starting store, the app layer, the recording,
// the input routing and the launched application. The destructor tears the engine down in the
// right order (app layer, recording, application, director, audio, store, bridge), so that a run
// leaves nothing behind.
class GameSession {
public:
    GameSession();
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    // The plan is settled (planRun, or its folders prepared by hand): installs the backend,
    // locks the save folder against a second game, writes the script's starting store lines, starts the app
    // layer and the recording, then launches the game. plan.options may gain a seed (a recording needs one).
    // False, with the reason, when something could not start.
    bool start(RunPlan& plan, SessionBackend backend, std::string& error);
    // The exit code after start() failed: 2 when the command line asked for what cannot be done
    // (a recording that cannot be written, a save folder another game plays on), 1 otherwise.
    int startFailureCode() const { return m_startFailureCode; }
    // One simulation step has run.
    void stepDone();
    // Waits until the app layer has answered what the game asked (scripted headless runs).
    void settleAppLayer() {
        if (m_appLayer) {
            m_appLayer->settle();
        }
    }
    // Real time (a window, a page): the steps that elapsedSeconds make due on the clock. In the
    // background none are due and the clock forgets the time.
    int dueSteps(FixedStepClock& clock, double elapsedSeconds);
    // Runs up to steps steps of the clock's length while the game is not in the background, each
    // after beforeStep (when given) said yes. False when it said no.
    bool runSteps(int steps, const FixedStepClock& clock, const std::function<bool()>& beforeStep = {});
    GameInput& input() { return m_input; }
    // The app layer started for the run, or null.
    AppLayer* appLayer() const { return m_appLayer.get(); }

private:
    // Released last, after the store has written what it kept.
    SaveFolderLock m_saveLock;
    GameInput m_input;
    std::unique_ptr<AppLayer> m_appLayer;
    RecordingSession m_recording;
    // The levels' runs, for an app layer that sends them to the game service.
    std::unique_ptr<runs::RunCapture> m_runs;
    GameLaunch m_launch;
    int m_startFailureCode = 1;
};

} // namespace host
