#pragma once
// The names the driver's scripts and the recordings give keys and controller buttons.
#include <optional>
#include <string>
#include <string_view>

namespace host::driver {

// "key NAME": back (backspace says the same), escape, space, enter, up, down, left, right, tab,
// shift, ctrl, delete, insert, home, end, pageup, pagedown, a letter a to z, digit0 to digit9, or
// an engine key code.
std::optional<int> keyCodeForName(std::string_view name);
// "pad BUTTON": a, b, start, up, down, left, right (the D-pad, or the left stick pushed over).
std::optional<int> padCodeForName(std::string_view name);
// The script line that presses and releases the key: "key enter", "pad a", "key 17".
std::string keyCommand(int keyCode);

// The names for usage lines: "back|escape|space|...|a..z|digit0..digit9" and "a|b|start|up|down|left|right".
const std::string& keyNameList();
const std::string& padNameList();

} // namespace host::driver
