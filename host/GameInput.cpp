/*
 * Passes outside input on to the engine and shows it to the observer when one is set. Touches and
 * keys go into the dispatcher's queue, while the life-cycle events call the application directly;
 * in both cases the observer hears of them first. The two window methods inform the observer and
 * do nothing else.
 */
#include "GameInput.h"

#include "engine/bridge/Bridge.h"
#include "engine/core/Application.h"
#include "engine/core/Director.h"

namespace host {

void GameInput::touch(eng::TouchPhase phase, const eng::Vec2& location) {
    if (m_observer) {
        m_observer->touch(phase, location);
    }
    eng::Director::getInstance()->getEventDispatcher()->queueTouch(phase, 0, location);
}

void GameInput::keyReleased(int keyCode) {
    if (m_observer) {
        m_observer->keyReleased(keyCode);
    }
    eng::EventDispatcher* events = eng::Director::getInstance()->getEventDispatcher();
    events->queueKey(keyCode, true);
    events->queueKey(keyCode, false);
}

void GameInput::background() {
    if (m_observer) {
        m_observer->background();
    }
    // Without an application the observer has still been told, and nothing more happens.
    if (eng::Application* app = eng::Application::getInstance()) {
        app->applicationDidEnterBackground();
    }
}

void GameInput::foreground() {
    if (m_observer) {
        m_observer->foreground();
    }
    if (eng::Application* app = eng::Application::getInstance()) {
        app->applicationWillEnterForeground();
    }
}

// Must not queue the touch again: the window already did, and the game would get it twice.
void GameInput::windowTouchQueued(eng::TouchPhase phase, const eng::Vec2& location) {
    if (m_observer) {
        m_observer->touch(phase, location);
    }
}

// The game listens to releases; a replay hands over press and release together.
void GameInput::windowKeyQueued(int keyCode, bool pressed) {
    if (m_observer && !pressed) {
        m_observer->keyReleased(keyCode);
    }
}

// The observer sees messages when the bridge delivers them (whoever posted them), not here.
void GameInput::bridgeIncoming(const std::string& json) {
    eng::Bridge::getInstance()->postIncoming(json);
}

} // namespace host
