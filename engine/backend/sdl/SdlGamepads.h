#pragma once
// SDL game controllers as engine keys.
// Implements: every controller that SDL's game controller interface maps (its built-in mapping
//   database, or SDL_GAMECONTROLLERCONFIG), opened as it is plugged in (and those present at
//   start) and closed as it is pulled out; A, B, Start and the D-pad as the keys KEY_PAD_A,
//   KEY_PAD_B, KEY_PAD_START and KEY_PAD_UP / DOWN / LEFT / RIGHT, presses and releases; the left
//   stick pushed more than half way over as the D-pad, let go once it is back under a quarter.
// Does not: other buttons, the triggers, the right stick, rumble, or telling two controllers
//   apart (all of them play the same game).
#include <SDL_events.h>
#include <SDL_gamecontroller.h>

#include <functional>
#include <map>

namespace eng {

class SdlGamepads {
public:
    using KeyHandler = std::function<void(int keyCode, bool pressed)>;

    // Starts SDL's game controller subsystem; when it cannot start, one log line says so and no
    // controller is heard. onKey gets every key the controllers make.
    explicit SdlGamepads(KeyHandler onKey);
    ~SdlGamepads();
    SdlGamepads(const SdlGamepads&) = delete;
    SdlGamepads& operator=(const SdlGamepads&) = delete;

    // Handles the event when it is a controller's; false for every other event.
    bool handleEvent(const SDL_Event& event);
    // How many controllers are open.
    int connectedCount() const { return int(m_pads.size()); }

private:
    struct Pad {
        SDL_GameController* controller = nullptr;
        // The direction each axis of the left stick holds: -1, 0 or 1.
        int stickX = 0;
        int stickY = 0;
    };
    void open(int deviceIndex);
    void close(SDL_JoystickID id);
    void button(Uint8 button, bool pressed);
    void stick(Pad& pad, Uint8 axis, Sint16 value);

    KeyHandler m_onKey;
    std::map<SDL_JoystickID, Pad> m_pads;
    bool m_started = false;
};

} // namespace eng
