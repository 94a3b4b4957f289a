#include "engine/base/PlainLetters.h"

namespace eng {
namespace {

constexpr char32_t FIRST = 0xC0;
// From U+00C0 to U+024F: Latin-1's letters and Latin Extended-A and -B, in the order of their code points.
const char* const PLAIN[] = {
    "A", "A", "A", "A", "A", "A", "AE", "C", // U+00C0
    "E", "E", "E", "E", "I", "I", "I", "I", // U+00C8
    "D", "N", "O", "O", "O", "O", "O", nullptr, // U+00D0
    "O", "U", "U", "U", "U", "Y", "Th", "ss", // U+00D8
    "a", "a", "a", "a", "a", "a", "ae", "c", // U+00E0
    "e", "e", "e", "e", "i", "i", "i", "i", // U+00E8
    "d", "n", "o", "o", "o", "o", "o", nullptr, // U+00F0
    "o", "u", "u", "u", "u", "y", "th", "y", // U+00F8
    "A", "a", "A", "a", "A", "a", "C", "c", // U+0100
    "C", "c", "C", "c", "C", "c", "D", "d", // U+0108
    "D", "d", "E", "e", "E", "e", "E", "e", // U+0110
    "E", "e", "E", "e", "G", "g", "G", "g", // U+0118
    "G", "g", "G", "g", "H", "h", "H", "h", // U+0120
    "I", "i", "I", "i", "I", "i", "I", "i", // U+0128
    "I", "i", "IJ", "ij", "J", "j", "K", "k", // U+0130
    "k", "L", "l", "L", "l", "L", "l", "L", // U+0138
    "l", "L", "l", "N", "n", "N", "n", "N", // U+0140
    "n", "n", "N", "n", "O", "o", "O", "o", // U+0148
    "O", "o", "OE", "oe", "R", "r", "R", "r", // U+0150
    "R", "r", "S", "s", "S", "s", "S", "s", // U+0158
    "S", "s", "T", "t", "T", "t", "T", "t", // U+0160
    "U", "u", "U", "u", "U", "u", "U", "u", // U+0168
    "U", "u", "U", "u", "W", "w", "Y", "y", // U+0170
    "Y", "Z", "z", "Z", "z", "Z", "z", "s", // U+0178
    "b", "B", nullptr, nullptr, nullptr, nullptr, nullptr, "C", // U+0180
    "c", "D", "D", nullptr, nullptr, nullptr, "E", nullptr, // U+0188
    nullptr, "F", "f", "G", nullptr, nullptr, nullptr, "I", // U+0190
    "K", "k", "l", nullptr, nullptr, "N", "n", nullptr, // U+0198
    "O", "o", nullptr, nullptr, "P", "p", nullptr, nullptr, // U+01A0
    nullptr, nullptr, nullptr, nullptr, "T", "t", "T", "U", // U+01A8
    "u", nullptr, "V", "Y", "y", "Z", "z", nullptr, // U+01B0
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, // U+01B8
    nullptr, nullptr, nullptr, nullptr, "DZ", "Dz", "dz", "LJ", // U+01C0
    "Lj", "lj", "NJ", "Nj", "nj", "A", "a", "I", // U+01C8
    "i", "O", "o", "U", "u", "U", "u", "U", // U+01D0
    "u", "U", "u", "U", "u", "e", "A", "a", // U+01D8
    "A", "a", "AE", "ae", "G", "g", "G", "g", // U+01E0
    "K", "k", "O", "o", "O", "o", nullptr, nullptr, // U+01E8
    "j", "DZ", "Dz", "dz", "G", "g", nullptr, nullptr, // U+01F0
    "N", "n", "A", "a", "AE", "ae", "O", "o", // U+01F8
    "A", "a", "A", "a", "E", "e", "E", "e", // U+0200
    "I", "i", "I", "i", "O", "o", "O", "o", // U+0208
    "R", "r", "R", "r", "U", "u", "U", "u", // U+0210
    "S", "s", "T", "t", nullptr, nullptr, "H", "h", // U+0218
    nullptr, "d", nullptr, nullptr, "Z", "z", "A", "a", // U+0220
    "E", "e", "O", "o", "O", "o", "O", "o", // U+0228
    "O", "o", "Y", "y", "l", "n", "t", "j", // U+0230
    nullptr, nullptr, "A", "C", "c", "L", "T", "s", // U+0238
    "z", nullptr, nullptr, "B", "U", nullptr, "E", "e", // U+0240
    "J", "j", nullptr, nullptr, "R", "r", "Y", "y", // U+0248
};

static_assert(sizeof PLAIN / sizeof PLAIN[0] == 0x250 - FIRST, "one entry for each code point up to U+024F");

} // namespace

const char* plainLetters(char32_t letter) {
    if (letter < FIRST || letter >= FIRST + sizeof PLAIN / sizeof PLAIN[0]) {
        return nullptr;
    }
    return PLAIN[letter - FIRST];
}

} // namespace eng
