/*
 * Turns SDL's controller events into presses and releases of engine keys, handed to one callback.
 * handleEvent is the way in: device events add and remove entries in m_pads, which is keyed by
 * SDL's joystick instance id, and button and axis events count when their pad is in that map.
 * Buttons pass straight through, while each pad remembers which way its stick is held, because an
 * axis reports positions and not presses.
 */
#include "engine/backend/sdl/SdlGamepads.h"

#include <SDL.h>

#include "engine/base/Log.h"
#include "engine/core/KeyCode.h"

namespace eng {
namespace {

// The stick counts as pushed past half its travel and as let go under a quarter, so that a
// thumb resting near the middle neither presses nor flickers.
constexpr int STICK_PRESS = 16384;
constexpr int STICK_RELEASE = 8192;

const char* padName(SDL_GameController* controller) {
    const char* name = SDL_GameControllerName(controller);
    return name ? name : "a game controller";
}

} // namespace

// onKey has to hold a function, since button() and stick() call it unchecked and an empty
// std::function throws. m_started records whether there is a subsystem start to undo later.
SdlGamepads::SdlGamepads(KeyHandler onKey) : m_onKey(std::move(onKey)) {
    m_started = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (!m_started) {
        warn("gamepad: no game controllers (%s)", SDL_GetError());
    }
}

SdlGamepads::~SdlGamepads() {
    for (auto& [id, pad] : m_pads) {
        // The pads are closed before the subsystem that owns them shuts down.
        SDL_GameControllerClose(pad.controller);
    }
    m_pads.clear();
    if (m_started) {
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
}

void SdlGamepads::open(int deviceIndex) {
    SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    // SDL gives -1 for an index that no longer exists. A pad reported twice is left alone, as
    // opening it again would raise SDL's open count, which close() lowers once.
    if (id < 0 || m_pads.count(id) != 0) {
        return;
    }
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (!controller) {
        warn("gamepad: a controller cannot be opened (%s)", SDL_GetError());
        return;
    }
    log("gamepad: %s connected", padName(controller));
    m_pads[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller))].controller = controller;
}

void SdlGamepads::close(SDL_JoystickID id) {
    auto it = m_pads.find(id);
    if (it == m_pads.end()) {
        return;
    }
    // SDL has let go of what the pad still held before it says the pad has gone.
    log("gamepad: %s disconnected", padName(it->second.controller));
    // The name in the log line above belongs to the controller, so closing comes after it.
    SDL_GameControllerClose(it->second.controller);
    m_pads.erase(it);
}

void SdlGamepads::button(Uint8 button, bool pressed) {
    int key = -1;
    switch (button) {
    case SDL_CONTROLLER_BUTTON_A:
        key = KEY_PAD_A;
        break;
    case SDL_CONTROLLER_BUTTON_B:
        key = KEY_PAD_B;
        break;
    case SDL_CONTROLLER_BUTTON_START:
        key = KEY_PAD_START;
        break;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
        key = KEY_PAD_UP;
        break;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
        key = KEY_PAD_DOWN;
        break;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
        key = KEY_PAD_LEFT;
        break;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
        key = KEY_PAD_RIGHT;
        break;
    default:
        return;
    }
    m_onKey(key, pressed);
}

// With x at 20000 the right key goes down; at 10000 it stays down, at 8000 it is let go. A jump
// from 20000 to -20000 does both steps in one call: right is released, then left pressed.
void SdlGamepads::stick(Pad& pad, Uint8 axis, Sint16 value) {
    int* held = nullptr;
    int lessKey = 0, moreKey = 0;
    if (axis == SDL_CONTROLLER_AXIS_LEFTX) {
        held = &pad.stickX;
        lessKey = KEY_PAD_LEFT;
        moreKey = KEY_PAD_RIGHT;
    } else if (axis == SDL_CONTROLLER_AXIS_LEFTY) {
        // SDL's y grows downwards.
        held = &pad.stickY;
        lessKey = KEY_PAD_UP;
        moreKey = KEY_PAD_DOWN;
    } else {
        return;
    }
    const int v = value;
    if (*held != 0 && v * *held < STICK_RELEASE) {
        m_onKey(*held < 0 ? lessKey : moreKey, false);
        *held = 0;
    }
    if (*held == 0 && (v > STICK_PRESS || v < -STICK_PRESS)) {
        *held = v < 0 ? -1 : 1;
        m_onKey(*held < 0 ? lessKey : moreKey, true);
    }
}

bool SdlGamepads::handleEvent(const SDL_Event& event) {
    switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED:
        // For an added pad `which` is a device index; in the other controller events it is the
        // instance id.
        open(event.cdevice.which);
        return true;
    case SDL_CONTROLLERDEVICEREMOVED:
        close(event.cdevice.which);
        return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        if (m_pads.count(event.cbutton.which) != 0) {
            button(event.cbutton.button, event.type == SDL_CONTROLLERBUTTONDOWN);
        }
        return true;
    case SDL_CONTROLLERAXISMOTION: {
        auto it = m_pads.find(event.caxis.which);
        if (it != m_pads.end()) {
            stick(it->second, event.caxis.axis, event.caxis.value);
        }
        return true;
    }
    default:
        return false;
    }
}

} // namespace eng
