#pragma once
// The names the driver's scripts and the recordings give keys and controller buttons.
#include <optional>
#include <string>
#include <string_view>

namespace host::driver {

// "key NAME": back (escape and backspace say the same), space, enter, up, down, left, right, p,
// or an engine key code.
std::optional<int> keyCodeForName(std::string_view name);
// "pad BUTTON": a, b, start, up, down, left, right (the D-pad, or the left stick pushed over).
std::optional<int> padCodeForName(std::string_view name);
// The script line that presses and releases the key: "key enter", "pad a", "key 17".
std::string keyCommand(int keyCode);

// The names for usage lines: "back|space|enter|up|down|left|right|p" and "a|b|start|up|down|left|right".
const std::string& keyNameList();
const std::string& padNameList();

} // namespace host::driver
