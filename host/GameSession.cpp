#include "GameSession.h"

#include "AppLayerChoice.h"
#include "engine/bridge/Bridge.h"
#include "engine/core/Director.h"
#include "engine/platform/Audio.h"
#include "engine/platform/UserDefault.h"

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

bool GameSession::start(Options& options, const FrameSize& frame, bool windowed, std::string& error) {
    m_appLayer = makeAppLayer(options, windowed);
    if (m_appLayer && !m_appLayer->start()) {
        error = "the app layer could not start (see the log above)";
        return false;
    }
    return m_recording.begin(options, frame, m_input, error) && m_launch.launch(options, error);
}

} // namespace host
