#pragma once
// The letters of the Latin alphabets spelt without their marks, for a font that lacks the letter
// itself: a name like "Zoë Łukasz" reads "Zoe Lukasz" rather than "Zo? ?ukasz".
namespace eng {

// The plain ASCII letters of a letter from U+00C0 to U+024F ("e" for U+00EB, "AE" for U+00C6,
// "ss" for U+00DF), or nullptr for any other character or a letter without a plain spelling.
const char* plainLetters(char32_t letter);

} // namespace eng
