#pragma once
// The game's own "Quit the game?" prompt, for hosts whose app layer has none of its own.

namespace eng {
class Node;
}

// Tags of the prompt (a child of the screen) and of its buttons.
constexpr int TAG_EXIT_PROMPT = 7002;
constexpr int TAG_EXIT_YES = 7010;
constexpr int TAG_EXIT_NO = 7011;

// Opens the prompt over screen (at most one): Yes ends the game, No, Back and a tap outside the
// panel close the prompt and leave the screen as it was, with the title's music back on when its
// switch is.
void showExitPrompt(eng::Node* screen);
