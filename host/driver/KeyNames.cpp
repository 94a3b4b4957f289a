/*
 * Translates between the names of keys or pad buttons and engine key codes, in both directions.
 * Two constant tables hold the named codes, and a small rule covers letters and digits. Reading a
 * key name tries the table, then the rule, then a plain number; writing a code goes through the
 * pad table, the key table and the rule before it falls back to the number. The lists for usage
 * lines are built from the same tables, so a new entry appears in them by itself.
 */
#include "driver/KeyNames.h"

#include <array>
#include <utility>

#include "TextParse.h"
#include "engine/core/KeyCode.h"

namespace host::driver {
namespace {

using Name = std::pair<const char*, int>;

// The first name of a code is the one recordings write.
// Single letters and digits name their keys too ("key q", "key 7" is the code 7: "key digit7").
constexpr std::array KEY_NAMES = {
    Name{"back", eng::KEY_BACK},      Name{"backspace", eng::KEY_BACK},   Name{"escape", eng::KEY_ESCAPE},
    Name{"space", eng::KEY_SPACE},    Name{"enter", eng::KEY_ENTER},      Name{"up", eng::KEY_UP},
    Name{"down", eng::KEY_DOWN},      Name{"left", eng::KEY_LEFT},        Name{"right", eng::KEY_RIGHT},
    Name{"p", eng::KEY_P},            Name{"tab", eng::KEY_TAB},          Name{"shift", eng::KEY_SHIFT},
    Name{"ctrl", eng::KEY_CTRL},      Name{"delete", eng::KEY_DELETE},    Name{"insert", eng::KEY_INSERT},
    Name{"home", eng::KEY_HOME},      Name{"end", eng::KEY_END},          Name{"pageup", eng::KEY_PAGE_UP},
    Name{"pagedown", eng::KEY_PAGE_DOWN},
};

// Relies on the engine codes of a to z and of 0 to 9 being consecutive: "c" gives KEY_A + 2 and
// "digit7" gives KEY_0 + 7. Capitals are refused.
std::optional<int> letterOrDigit(std::string_view name) {
    if (name.size() == 1 && name[0] >= 'a' && name[0] <= 'z') {
        return eng::KEY_A + (name[0] - 'a');
    }
    if (name.size() == 6 && name.substr(0, 5) == "digit" && name[5] >= '0' && name[5] <= '9') {
        return eng::KEY_0 + (name[5] - '0');
    }
    return std::nullopt;
}

// The inverse of letterOrDigit. An empty result means the code lies in neither range.
std::string letterOrDigitName(int code) {
    if (code >= eng::KEY_A && code <= eng::KEY_Z) {
        return std::string(1, char('a' + (code - eng::KEY_A)));
    }
    if (code >= eng::KEY_0 && code <= eng::KEY_9) {
        return "digit" + std::string(1, char('0' + (code - eng::KEY_0)));
    }
    return "";
}

constexpr std::array PAD_NAMES = {
    Name{"a", eng::KEY_PAD_A},         Name{"b", eng::KEY_PAD_B},       Name{"start", eng::KEY_PAD_START},
    Name{"up", eng::KEY_PAD_UP},       Name{"down", eng::KEY_PAD_DOWN}, Name{"left", eng::KEY_PAD_LEFT},
    Name{"right", eng::KEY_PAD_RIGHT},
};

template <size_t N> std::optional<int> codeFor(const std::array<Name, N>& names, std::string_view name) {
    for (const Name& entry : names) {
        if (name == entry.first) {
            return entry.second;
        }
    }
    return std::nullopt;
}

// The first entry with the code wins, so KEY_BACK gives "back" and not "backspace"; nullptr when
// no entry has it.
template <size_t N> const char* nameFor(const std::array<Name, N>& names, int code) {
    for (const Name& entry : names) {
        if (entry.second == code) {
            return entry.first;
        }
    }
    return nullptr;
}

// Each code once, by its first name.
template <size_t N> std::string nameList(const std::array<Name, N>& names) {
    std::string list;
    for (const Name& entry : names) {
        // Compares pointers, not text: for "backspace" nameFor returns the pointer of "back", so
        // the alias is left out.
        if (nameFor(names, entry.second) == entry.first) {
            list += (list.empty() ? "" : "|") + std::string(entry.first);
        }
    }
    return list;
}

} // namespace

std::optional<int> keyCodeForName(std::string_view name) {
    if (std::optional<int> code = codeFor(KEY_NAMES, name)) {
        return code;
    }
    if (std::optional<int> code = letterOrDigit(name)) {
        return code;
    }
    std::optional<int> code = parseInt(name);
    // Zero passes as a code; a negative number is refused.
    if (code && *code >= 0) {
        return code;
    }
    return std::nullopt;
}

std::optional<int> padCodeForName(std::string_view name) {
    return codeFor(PAD_NAMES, name);
}

std::string keyCommand(int keyCode) {
    // KEY_NAMES has no pad codes, so without this step a pad button would not be written as a
    // "pad" line.
    if (const char* pad = nameFor(PAD_NAMES, keyCode)) {
        return std::string("pad ") + pad;
    }
    if (const char* key = nameFor(KEY_NAMES, keyCode)) {
        return std::string("key ") + key;
    }
    if (std::string name = letterOrDigitName(keyCode); !name.empty()) {
        return "key " + name;
    }
    return "key " + std::to_string(keyCode);
}

const std::string& keyNameList() {
    // Letters and digits are not in the table, so their ranges are added by hand.
    static const std::string list = nameList(KEY_NAMES) + "|a..z|digit0..digit9";
    return list;
}

const std::string& padNameList() {
    static const std::string list = nameList(PAD_NAMES);
    return list;
}

} // namespace host::driver
