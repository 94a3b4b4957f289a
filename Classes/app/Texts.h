#pragma once
// Every text the game lays out for the player goes through tr(): its English words are the key
// of the chosen language's catalogue (po/LANG.po, compiled into the game by the build), and a
// text the catalogue lacks shows in English. The catalogues' template is made from the calls of
// tr() and toTranslate() in the sources; a comment beginning "TRANSLATORS:" right before a call
// goes with the text to the translators: say where it shows and how much room it has.
#include <string>

#include "engine/platform/Translation.h"

// The text in the chosen language. Formats keep their conversions in every language, so
// eng::format(tr("World %d"), world) is checked against the English text.
inline const char* tr(const char* english) __attribute__((format_arg(1)));
inline const char* tr(const char* english) {
    return eng::translate(english);
}
// A text that came from elsewhere (an app layer's note): translated when the game knows it.
inline std::string tr(const std::string& english) {
    return eng::translate(english);
}

// Marks a text for the catalogues where it is written down but not yet shown (a constant another
// part hands to tr() later).
constexpr const char* toTranslate(const char* english) {
    return english;
}
