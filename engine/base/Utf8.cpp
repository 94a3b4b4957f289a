/*
 * Decodes UTF-8 one sequence at a time, repairs text with that decoder, and finds cut points from
 * the bytes alone. nextCodePoint() moves its offset by at least one byte per call, so the loop in
 * validUtf8() ends whatever the input. characterStarts() does not validate.
 */
#include "engine/base/Utf8.h"

namespace eng {
namespace {

constexpr char32_t REPLACEMENT = 0xFFFD;

bool isContinuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

} // namespace

char32_t nextCodePoint(std::string_view text, size_t& at) {
    const unsigned char lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80) {
        ++at;
        return lead;
    }
    // The length the lead byte announces; a stray continuation byte or 0xF8..0xFF announces none.
    const size_t length = (lead >> 5) == 0x06 ? 2 : (lead >> 4) == 0x0E ? 3 : (lead >> 3) == 0x1E ? 4 : 1;
    // Keeps the payload bits of the lead: for C3 A9, length 2 gives the mask 0x1F and the value 3,
    // and the next byte makes (3 << 6) | 0x29 = 0xE9.
    char32_t point = lead & (0x7F >> length);
    const size_t start = at++;
    // A byte that does not continue the sequence is left to start the next one: E2 82 41 reads as
    // U+FFFD, then "A".
    while (at < start + length && at < text.size() && isContinuation(text[at])) {
        point = (point << 6) | (static_cast<unsigned char>(text[at]) & 0x3F);
        ++at;
    }
    // A whole sequence must also be the shortest form of a scalar value.
    static constexpr char32_t SMALLEST[] = {0, 0, 0x80, 0x800, 0x10000};
    const bool whole = length > 1 && at == start + length;
    // C0 80 decodes to 0, below the 0x80 that a two-byte form must reach, so it is refused.
    const bool valid =
        whole && point >= SMALLEST[length] && point <= 0x10FFFF && !(point >= 0xD800 && point <= 0xDFFF);
    return valid ? point : REPLACEMENT;
}

std::string validUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t at = 0; at < text.size();) {
        const size_t start = at;
        const char32_t point = nextCodePoint(text, at);
        const bool replaced = point == REPLACEMENT && text.substr(start, at - start) != "\xEF\xBF\xBD";
        if (replaced) {
            out += "\xEF\xBF\xBD";
        } else {
            out.append(text.substr(start, at - start));
        }
    }
    return out;
}

std::vector<size_t> characterStarts(std::string_view text) {
    std::vector<size_t> starts;
    for (size_t at = 0; at < text.size(); ++at) {
        if ((static_cast<unsigned char>(text[at]) & 0xC0) != 0x80) {
            starts.push_back(at);
        }
    }
    // The end closes the last character: the bytes 61 C3 A9 give 0, 1, 3, and empty text gives
    // just 0.
    starts.push_back(text.size());
    return starts;
}

} // namespace eng
