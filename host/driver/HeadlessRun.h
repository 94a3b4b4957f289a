#pragma once

namespace host {

struct Options;

// `match3 --headless [--script FILE|-]`: the real game on the null backend. With a script, frames of
// exactly 1/60 s run as fast as they can and the script says what happens; without one the game
// runs at real speed until it ends or the process is interrupted (a peer behind --app-layer stdio
// drives it). Returns the exit code: 0, 1 when the game could not start, 2 for a bad script.
int runHeadless(const Options& options);

} // namespace host
