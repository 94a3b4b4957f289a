#pragma once
// UTF-8 read strictly: what a label shows and what a dump may hold.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

// The code point of the sequence that starts at text[at], and at moved past it. A sequence cut
// short, an overlong form, a surrogate or a value past U+10FFFF reads as one U+FFFD (the bytes
// it has so far), and so does each byte that cannot start a sequence. at < text.size().
char32_t nextCodePoint(std::string_view text, size_t& at);

// text with every bad sequence (as nextCodePoint reads them) replaced by U+FFFD: valid UTF-8.
std::string validUtf8(std::string_view text);

// The byte offsets at which the characters of text start (every byte that is no UTF-8
// continuation byte), then text.size(): where text may be cut without splitting a character.
std::vector<size_t> characterStarts(std::string_view text);

} // namespace eng
