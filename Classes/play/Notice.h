#pragma once
// A short note over a screen that fades away by itself ("Rating opens the store on a phone").
#include <string>

#include "engine/scene/Node.h"

namespace play {

// The note's tag on its screen; a new note replaces the one still showing.
constexpr int TAG_NOTICE = 7001;
// How long a note stays, fades included, in seconds.
constexpr float NOTICE_SECONDS = 2.6f;

// Shows text on a dark plate centred across screen at height y (design pixels; by default near
// the top, above the panels and dialogs of every screen), above everything else on it. A text too
// long for one line takes two. The note takes no input and removes itself when it has faded.
void showNotice(eng::Node* screen, const std::string& text, float y = -1);

} // namespace play
