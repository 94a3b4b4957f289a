#include "api/PlayerNames.h"

#include <cstdint>
#include <vector>

namespace server {
namespace {

// The code points of text, or false when it is not valid UTF-8 (overlong forms and surrogates
// included).
bool decode(const std::string& text, std::vector<uint32_t>& out) {
    for (size_t i = 0; i < text.size();) {
        auto byte = static_cast<unsigned char>(text[i]);
        int extra = byte < 0x80 ? 0 : (byte >> 5) == 6 ? 1 : (byte >> 4) == 14 ? 2 : (byte >> 3) == 30 ? 3 : -1;
        if (extra < 0 || i + size_t(extra) >= text.size()) {
            return false;
        }
        uint32_t cp = extra == 0 ? byte : byte & (0x3f >> extra);
        for (int k = 1; k <= extra; ++k) {
            auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xc0) != 0x80) {
                return false;
            }
            cp = cp << 6 | (next & 0x3f);
        }
        static const uint32_t smallest[4] = {0, 0x80, 0x800, 0x10000};
        if (cp < smallest[extra] || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) {
            return false;
        }
        out.push_back(cp);
        i += size_t(extra) + 1;
    }
    return true;
}

bool allowed(uint32_t cp) {
    if (cp == '|' || cp == ';') {
        return false;
    }
    // Printable ASCII, and the Latin-1 and Latin Extended-A/B letters (no C1 controls, no
    // invisible no-break space).
    return (cp >= 0x20 && cp <= 0x7e) || (cp >= 0xc0 && cp <= 0x24f);
}

} // namespace

std::string checkedName(const std::string& raw, std::string& reason) {
    std::vector<uint32_t> points;
    if (!decode(raw, points)) {
        reason = "the name is not valid UTF-8";
        return "";
    }
    size_t first = 0, last = points.size();
    while (first < last && points[first] == ' ') {
        ++first;
    }
    while (last > first && points[last - 1] == ' ') {
        --last;
    }
    if (first == last) {
        reason = "the name is empty";
        return "";
    }
    if (last - first > MAX_NAME_CHARACTERS) {
        reason = "the name is longer than " + std::to_string(MAX_NAME_CHARACTERS) + " characters";
        return "";
    }
    for (size_t i = first; i < last; ++i) {
        if (!allowed(points[i])) {
            reason = points[i] == '|' || points[i] == ';'
                         ? "a name cannot hold \"|\" or \";\""
                         : "the name holds a character the game cannot show (letters, digits, blanks and "
                           "punctuation only)";
            return "";
        }
    }
    // The cut is on code points, so the kept bytes are the raw text's own.
    size_t begin = 0, end = raw.size();
    while (begin < end && raw[begin] == ' ') {
        ++begin;
    }
    while (end > begin && raw[end - 1] == ' ') {
        --end;
    }
    return raw.substr(begin, end - begin);
}

} // namespace server
