#include "GameSession.h"

#include "AppLayerChoice.h"
#include "Folders.h"
#include "app/Settings.h"
#include "engine/bridge/Bridge.h"
#include "engine/core/Director.h"
#include "engine/platform/Audio.h"
#include "engine/platform/UserDefault.h"
#include "engine/platform/View.h"

namespace host {

GameSession::~GameSession() {
    if (m_appLayer) {
        m_appLayer->stop();
    }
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
    if (plan.saveLock.taken()) {
        m_saveLock = std::move(plan.saveLock);
    } else if (!m_saveLock.take(saveFolder(), error)) {
        m_startFailureCode = 2;
        return false;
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
    return m_launch.launch(plan.options, error);
}

} // namespace host

namespace host {

int GameSession::dueSteps(FixedStepClock& clock, double elapsedSeconds) {
    if (!eng::Director::getInstance()->isAnimating()) {
        clock.reset();
        return 0;
    }
    return clock.advance(elapsedSeconds);
}

bool GameSession::runSteps(int steps, const FixedStepClock& clock, const std::function<bool()>& beforeStep) {
    eng::Director* director = eng::Director::getInstance();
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
