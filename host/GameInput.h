#pragma once
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/core/EventDispatcher.h"

namespace host {

// Sees every input that reaches the game from outside, in the order it arrives (the recorder).
class InputObserver {
public:
    virtual ~InputObserver() = default;
    virtual void touch(eng::TouchPhase phase, const eng::Vec2& location) = 0;
    virtual void keyReleased(int keyCode) = 0;
    virtual void background() = 0;
    virtual void foreground() = 0;
    virtual void bridgeIncoming(const std::string& json) = 0;
    // A script changed the game's state directly.
    virtual void boardSet(const std::vector<std::string>& rowsTopFirst) = 0;
    virtual void storeSet(const std::string& key, const std::string& type, const std::string& value) = 0;
    virtual void storeReset() = 0;
    // The tiles' generator was seeded anew in the middle of the session (a level played with the
    // game service starts from its run's own seed).
    virtual void tilesSeeded(long seed) = 0;
};

// Routes outside input into the running game the way a device does: touches (id 0, design
// coordinates) and keys are queued for the next frame, messages are queued on the bridge, the
// life-cycle events go to the application at once. Main thread only.
class GameInput {
public:
    void touch(eng::TouchPhase phase, const eng::Vec2& location);
    // A press and its release, delivered together on the next frame (the game reacts to releases).
    void keyReleased(int keyCode);
    void background();
    void foreground();
    void bridgeIncoming(const std::string& json);
    // Input that the window has queued itself: only shown to the observer.
    void windowTouchQueued(eng::TouchPhase phase, const eng::Vec2& location);
    void windowKeyQueued(int keyCode, bool pressed);

    // Null stops observing. Not owned.
    void setObserver(InputObserver* observer) { m_observer = observer; }
    InputObserver* observer() const { return m_observer; }

private:
    InputObserver* m_observer = nullptr;
};

} // namespace host
