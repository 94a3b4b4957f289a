#pragma once

namespace host {

struct Options;

// `match3` in a window: the real game with SDL's window, renderer and sound, its simulation in
// fixed steps of 1/60 s, drawing at most once per display refresh and only when something
// changed; with --replay FILE the recorded session plays at real speed. Returns the exit code: 0,
// 1 when the game could not start, 2 for a bad command line or script, or when there is no
// display.
int runWindow(const Options& options);

} // namespace host
