#pragma once

// The page's one game, for the calls the page makes into it.
namespace web {

class PageGame;

// The running game; null before main() has started it and after it has ended.
PageGame* runningGame();
// Ends the running game (its frames and its store's copies) and tells the page.
void endGame();
// Before main(), in the test build: the game's frames run only when the test asks for them.
void driveByTest();
bool drivenByTest();

} // namespace web
