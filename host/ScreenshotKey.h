#pragma once
#include <string>

#include "Options.h"

namespace host {

// Where F12's pictures go: the player's pictures folder (XDG_PICTURES_DIR, from the environment
// or $XDG_CONFIG_HOME/user-dirs.dirs) when it exists, else the save folder.
std::string screenshotFolder();

// F12 in a window: draws the running scene at the device frame's size into a new PNG in folder,
// named "match3-YYYYMMDD-HHMMSS.png" (with "-2", "-3" ... when taken within the same second), and
// shows the player a note naming it (or saying that it could not be saved). A folder that takes
// nothing (read-only, full) leaves the picture to the save folder. Returns the file's path, or ""
// when it could not be saved.
std::string saveScreenshot(FrameSize frame, const std::string& folder);

} // namespace host
