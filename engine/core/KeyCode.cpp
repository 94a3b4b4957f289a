/*
 * Turns an engine key code into the text a player reads, and uses that same text to decide whether
 * a code is a keyboard key. Letters and digits are computed from their ranges, and the other keys
 * come from a switch.
 */
#include "engine/core/KeyCode.h"

namespace eng {

std::string keyLabel(int code) {
    if (code >= KEY_A && code <= KEY_Z) {
        // Works because both ranges run without gaps: KEY_A + 16 is 140 and gives 'Q'.
        return std::string(1, char('A' + (code - KEY_A)));
    }
    if (code >= KEY_0 && code <= KEY_9) {
        return std::string(1, char('0' + (code - KEY_0)));
    }
    switch (code) {
    case KEY_BACK:
        return "Backspace";
    case KEY_LEFT:
        return "Left";
    case KEY_RIGHT:
        return "Right";
    case KEY_UP:
        return "Up";
    case KEY_DOWN:
        return "Down";
    case KEY_ENTER:
        return "Enter";
    case KEY_SPACE:
        return "Space";
    case KEY_ESCAPE:
        return "Esc";
    case KEY_TAB:
        return "Tab";
    case KEY_SHIFT:
        return "Shift";
    case KEY_CTRL:
        return "Ctrl";
    case KEY_DELETE:
        return "Delete";
    case KEY_INSERT:
        return "Insert";
    case KEY_HOME:
        return "Home";
    case KEY_END:
        return "End";
    case KEY_PAGE_UP:
        return "Page Up";
    case KEY_PAGE_DOWN:
        return "Page Down";
    case KEY_PAD_A:
        return "Pad A";
    case KEY_PAD_B:
        return "Pad B";
    case KEY_PAD_START:
        return "Pad Start";
    case KEY_PAD_UP:
        return "Pad Up";
    case KEY_PAD_DOWN:
        return "Pad Down";
    case KEY_PAD_LEFT:
        return "Pad Left";
    case KEY_PAD_RIGHT:
        return "Pad Right";
    default:
        return "";
    }
}

bool isKeyboardKey(int code) {
    // A code below KEY_PAD_A still needs a label, so 7 is refused. A key added to the enum but not
    // to keyLabel() would be refused here too.
    return code < KEY_PAD_A && !keyLabel(code).empty();
}

} // namespace eng
