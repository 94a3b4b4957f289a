#pragma once
#include <cstddef>

// What the page's app layer hands the game: posts (incoming messages for the bridge) and the
// outgoing messages it asks the desktop app layer to carry out. Each text arrives through the
// game's heap with its length in bytes (null, with its length, when the page would not copy it).
// A text longer than an app layer's longest message is refused with a log line, as a peer's line
// is; so is a post that finds the messages waiting for the game at an app layer's bound (a page
// cannot be made to wait as a peer process is): one log line when refusing begins, one with the
// count once posts are taken again. True when the text was taken.
namespace web {

bool postFromPage(const char* text, size_t bytes);
bool answerFromPage(const char* text, size_t bytes);

} // namespace web
