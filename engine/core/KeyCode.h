#pragma once

namespace eng {

// Engine key codes: the keys and game controller buttons the game listens for. Keyboard
// listeners hear both; a controller's button is a key of its own, so that a listener can tell the
// two apart where they mean different things.
enum KeyCode : int {
    KEY_BACK = 6, // Escape, Backspace and the Android back key
    KEY_LEFT = 26,
    KEY_RIGHT = 27,
    KEY_UP = 28,
    KEY_DOWN = 29,
    KEY_ENTER = 35, // Return and the keypad's Enter
    KEY_SPACE = 59,
    KEY_P = 139,

    // Buttons of any game controller, by their place on the pad (A is the lower face button).
    // The left stick, pushed well over, is the D-pad.
    KEY_PAD_A = 1000,
    KEY_PAD_B = 1001,
    KEY_PAD_START = 1002,
    KEY_PAD_UP = 1003,
    KEY_PAD_DOWN = 1004,
    KEY_PAD_LEFT = 1005,
    KEY_PAD_RIGHT = 1006,
};

} // namespace eng
