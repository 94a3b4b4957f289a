#pragma once
// Text in the game's own font (the bold outlined letters of every title), for what no picture
// can say in advance: notes, dialog lines, leaderboard entries, points and callouts.
#include <string>

#include "engine/scene/Label.h"

namespace play {

// The height of one line of the font at scale 1, in design pixels.
constexpr float TEXT_LINE_HEIGHT = 51;

// A label of text (UTF-8, "\n" between lines) in the game's font, scaled so that one line is
// lineHeight design pixels high; white unless coloured. Loads the font's sheet when needed. Never
// null: without its sheet the label is empty (the engine has logged why).
eng::Label* gameText(const std::string& text, float lineHeight = TEXT_LINE_HEIGHT);

// The same text broken at spaces into lines no wider than width design pixels, at most maxLines
// of them (the last ends in "…" when more was needed). A word wider than width on its own breaks
// between letters.
eng::Label* wrappedGameText(const std::string& text, float lineHeight, float width, int maxLines);

// Loads the font's sheets of the language in use: the common letters, and the language's own when
// it has more (its folder's plist/letters.plist). Either all of them, noting that a screen wants
// them, or only those not loaded yet.
void loadTextSheets(bool onlyMissing);

} // namespace play
