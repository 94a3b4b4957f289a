#pragma once
#include <string>

namespace eng {

// Engine key codes: the keys and game controller buttons the game listens for. Keyboard
// listeners hear both; a controller's button is a key of its own, so that a listener can tell the
// two apart where they mean different things.
enum KeyCode : int {
    KEY_BACK = 6, // Backspace and the Android back key
    KEY_LEFT = 26,
    KEY_RIGHT = 27,
    KEY_UP = 28,
    KEY_DOWN = 29,
    KEY_ENTER = 35, // Return and the keypad's Enter
    KEY_SPACE = 59,
    // The letters, in order (KEY_A + n is the n-th letter).
    KEY_A = 124,
    KEY_P = 139,
    KEY_Z = 149,

    // Other keys a player may choose for an action of the game.
    KEY_ESCAPE = 200,
    KEY_TAB = 201,
    KEY_SHIFT = 202,
    KEY_CTRL = 203,
    KEY_DELETE = 204,
    KEY_INSERT = 205,
    KEY_HOME = 206,
    KEY_END = 207,
    KEY_PAGE_UP = 208,
    KEY_PAGE_DOWN = 209,
    // The digits of the main row, in order.
    KEY_0 = 210,
    KEY_9 = 219,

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

// How a key is written on its cap, for showing it to the player: "Esc", "Enter", "Q", "7", "Page
// Up", "Pad A". Empty for a code that is no key.
std::string keyLabel(int code);
// A key of the keyboard (not of a controller) that the engine reports.
bool isKeyboardKey(int code);

} // namespace eng
