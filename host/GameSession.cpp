/*
 * Brings one run of the game up on a host's backend, steps it and takes it down again. start works
 * in a fixed order, backend, save lock, store, app layer, recording, launch, so that each part
 * finds the earlier ones in place. Afterwards runSteps drives the director by fixed steps, and
 * stepDone tells the recording and the run capture about each.
 */
#include "GameSession.h"

#include "AppLayerChoice.h"
#include "Folders.h"
#include "app/Settings.h"
#include "engine/bridge/Bridge.h"
#include "engine/core/Director.h"
#include "engine/platform/Audio.h"
#include "engine/platform/UserDefault.h"
#include "engine/platform/View.h"
#include "runs/Run.h"
#include "runs/RunCapture.h"

namespace host {

GameSession::GameSession() = default;

GameSession::~GameSession() {
    if (m_appLayer) {
        m_appLayer->stop();
    }
    // The capture refers to m_input and holds the app layer's sink, so it goes while both still
    // exist.
    m_runs.reset();
    m_recording.end();
    m_launch.end();
    eng::Director::destroyInstance();
    eng::AudioEngine::setInstance(nullptr);
    eng::UserDefault::destroyInstance();
    eng::Bridge::getInstance()->reset();
}

bool GameSession::start(RunPlan& plan, SessionBackend backend, std::string& error) {
    eng::Director* director = eng::Director::getInstance();
    const eng::Size& frameSize = backend.view->getFrameSize();
    FrameSize frame{static_cast<int>(frameSize.width), static_cast<int>(frameSize.height)};
    director->setOpenGLView(backend.view);
    director->setRenderer(backend.renderer);
    eng::AudioEngine::setInstance(std::move(backend.audio));
    // Before the store is touched: a second game on the folder changes nothing. A plan prepared
    // by hand (the bot's) has not taken the lock yet.
    if (!savesProgress(plan.options)) {
        // A run that saves no progress opens the store for reading only and takes no lock.
        eng::UserDefault::getInstance()->openForReading(storeFilePath());
    } else if (plan.saveLock.taken()) {
        // From here the session holds the lock, and keeps it after the plan is gone.
        m_saveLock = std::move(plan.saveLock);
    } else if (!m_saveLock.take(saveFolder(), error)) {
        m_startFailureCode = 2;
        return false;
    }
    if (m_saveLock.taken()) {
        // The listener captures this; the destructor destroys the store while m_saveLock is still
        // alive.
        eng::UserDefault::getInstance()->setRemadeListener([this] { m_saveLock.retakeIfGone(); });
    }
    applyStartingStore(plan);
    if (plan.options.systemPrefersReducedMotion) {
        settings::preferReducedMotion();
    }
    m_appLayer = makeAppLayer(plan.options, backend.defaultAppLayer);
    if (m_appLayer && !m_appLayer->start()) {
        error = "the app layer could not start (see the log above)";
        return false;
    }
    if (!m_recording.begin(plan.options, frame, m_input, error)) {
        // Like any other mistake on the command line.
        m_startFailureCode = 2;
        return false;
    }
    // Only an app layer that offers a sink gets a capture. It is made before the launch, which can
    // open a level at once.
    if (auto sink = m_appLayer ? m_appLayer->runSink() : nullptr) {
        m_runs = std::make_unique<runs::RunCapture>(m_input, std::move(sink),
                                                    runs::RunCapture::Seeds{plan.options.seed, false});
    }
    return m_launch.launch(plan.options, error);
}

} // namespace host

namespace host {

void GameSession::stepDone() {
    m_recording.stepDone();
    if (m_runs) {
        m_runs->stepDone();
    }
}

int GameSession::dueSteps(FixedStepClock& clock, double elapsedSeconds) {
    if (!eng::Director::getInstance()->isAnimating()) {
        clock.reset();
        return 0;
    }
    return clock.advance(elapsedSeconds);
}

bool GameSession::runSteps(int steps, const FixedStepClock& clock, const std::function<bool()>& beforeStep) {
    eng::Director* director = eng::Director::getInstance();
    // Asked again before each step, since a step can send the game to the background: of three
    // steps due, the last two are then skipped and the result is still true.
    for (; steps > 0 && director->isAnimating(); --steps) {
        if (beforeStep && !beforeStep()) {
            return false;
        }
        director->mainLoop(static_cast<float>(clock.stepSeconds()));
        stepDone();
    }
    return true;
}

} // namespace host
