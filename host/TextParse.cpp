/*
 * Turns words into checked values. The parse functions accept a word only as a whole: trailing
 * characters, an empty word or a number out of range give nullopt. Whole numbers go through
 * parseLong(), which parseInt() narrows, and the parsers for sizes and levels call parseInt() on
 * each half before checking their own ranges. checkStoreValue() instead returns its complaint as
 * text, with "" for a good value.
 */
#include "TextParse.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include "Options.h"
#include "app/SavedKeys.h"

namespace host {

// from_chars takes no leading space or '+', and a stop before the end, as at the "x" of "12x", is
// refused too.
std::optional<long> parseLong(std::string_view word) {
    long value = 0;
    const char* end = word.data() + word.size();
    auto [ptr, ec] = std::from_chars(word.data(), end, value);
    if (word.empty() || ec != std::errc() || ptr != end) {
        return std::nullopt;
    }
    return value;
}

std::optional<int> parseInt(std::string_view word) {
    std::optional<long> value = parseLong(word);
    // Where long has 64 bits, 2147483648 passes parseLong() and is refused here, since the cast
    // would change its value.
    if (!value || *value < std::numeric_limits<int>::min() || *value > std::numeric_limits<int>::max()) {
        return std::nullopt;
    }
    return static_cast<int>(*value);
}

namespace {

// -?(digits[.digits]|.digits)([eE][+-]?digits)?
bool isDecimalNumber(std::string_view word) {
    size_t i = 0;
    auto digits = [&] {
        size_t start = i;
        while (i < word.size() && word[i] >= '0' && word[i] <= '9') {
            ++i;
        }
        return i - start;
    };
    if (i < word.size() && word[i] == '-') {
        ++i;
    }
    size_t mantissa = digits();
    if (i < word.size() && word[i] == '.') {
        ++i;
        mantissa += digits();
    }
    // Digits on either side of the point are enough: ".5" and "5." pass, "-" and "." do not.
    if (mantissa == 0) {
        return false;
    }
    if (i < word.size() && (word[i] == 'e' || word[i] == 'E')) {
        ++i;
        if (i < word.size() && (word[i] == '+' || word[i] == '-')) {
            ++i;
        }
        if (digits() == 0) {
            return false;
        }
    }
    return i == word.size();
}

} // namespace

// strtod after a strict check of the word rather than from_chars: the browser build's C++ library
// has no floating-point from_chars. The program never changes the C locale, so '.' is the point.
std::optional<double> parseNumber(std::string_view word) {
    if (!isDecimalNumber(word)) {
        return std::nullopt;
    }
    // strtod needs a terminating null, which a string_view does not promise.
    std::string text(word);
    // strtod does not clear errno on success, so an older ERANGE would be taken for this word's.
    // "1e999" has the right form but overflows and is refused below.
    errno = 0;
    double value = std::strtod(text.c_str(), nullptr);
    if (errno == ERANGE || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

std::optional<FrameSize> parseFrameSize(std::string_view word) {
    constexpr int largest = 16384;
    // Split at the first "x": "1280x720" gives 1280 and 720, while "1x2x3" fails because "2x3" is
    // no int.
    size_t x = word.find('x');
    if (x == std::string_view::npos) {
        return std::nullopt;
    }
    std::optional<int> width = parseInt(word.substr(0, x));
    std::optional<int> height = parseInt(word.substr(x + 1));
    if (!width || !height || *width < 1 || *height < 1 || *width > largest || *height > largest) {
        return std::nullopt;
    }
    return FrameSize{*width, *height};
}

std::optional<LevelChoice> parseLevelChoice(std::string_view word) {
    // Split at the first dash, so a minus sign never gets through: "-1-2" has an empty world, and
    // "1--2" gives level -2, which is below the range.
    size_t dash = word.find('-');
    if (dash == std::string_view::npos) {
        return std::nullopt;
    }
    std::optional<int> world = parseInt(word.substr(0, dash));
    std::optional<int> level = parseInt(word.substr(dash + 1));
    if (!world || !level || *world < 1 || *world > savedkeys::WORLD_COUNT || *level < 1 ||
        *level > savedkeys::LEVELS_PER_WORLD) {
        return std::nullopt;
    }
    return LevelChoice{*world, *level};
}

std::optional<bool> parseBool(std::string_view word) {
    if (word == "true" || word == "1") {
        return true;
    }
    if (word == "false" || word == "0") {
        return false;
    }
    return std::nullopt;
}

std::string quoted(std::string_view text) {
    // Built by appending: GCC 12 warns falsely (-Wrestrict) on "literal" + std::string at -O3.
    std::string out = "\"";
    out.append(text);
    out += '"';
    return out;
}

// The store command's set() dereferences parseInt() and parseBool() without a check of its own, so
// this must refuse whatever they refuse.
std::string checkStoreValue(std::string_view type, std::string_view value) {
    if (type == "int") {
        return parseInt(value) ? "" : quoted(value) + " is not an int";
    }
    if (type == "bool") {
        return parseBool(value) ? "" : quoted(value) + " is not a bool (true or false)";
    }
    if (type == "string") {
        return "";
    }
    return "the type is int, bool or string, not " + quoted(type);
}

// Empty items are dropped: "fr::de" gives "fr" and "de".
std::vector<std::string> splitList(std::string_view list, char separator) {
    std::vector<std::string> items;
    while (!list.empty()) {
        // After the last separator find() gives npos, which min turns into the end of the list.
        const size_t end = std::min(list.find(separator), list.size());
        if (end > 0) {
            items.emplace_back(list.substr(0, end));
        }
        // The last item may have no separator after it to skip, and remove_prefix() must not go
        // past the end.
        list.remove_prefix(std::min(end + 1, list.size()));
    }
    return items;
}

} // namespace host
