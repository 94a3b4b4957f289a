#pragma once

namespace host {

// The system libraries under SDL print some things on stderr themselves: Wayland's client library
// that XDG_RUNTIME_DIR is not set while SDL looks for a display, ALSA each step of failing to
// open a sound card. Routes them into the game's log as notes ("wayland: ...", "alsa: ..."), each
// different line once (SDL's sound device watcher repeats its failing probe every five seconds),
// so that the terminal shows only the game's own line about the outcome. Call before SDL starts
// its video or audio; does nothing for a library that is not loaded.
void routeLibraryMessages();

} // namespace host
