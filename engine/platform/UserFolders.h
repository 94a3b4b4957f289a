#pragma once
#include <string>

namespace eng {

// A per-user base folder as the XDG base-directory rules define it: the folder the variable names
// when that is an absolute path (an empty or relative value counts as unset), else belowHome under
// $HOME ("~/.local/share" for XDG_DATA_HOME). Empty when neither gives an absolute folder: there is
// then no per-user place, and nothing may be written into whatever the current folder is.
std::string userBaseFolder(const char* variable, const char* belowHome);

// The game's folder for saves: userBaseFolder("XDG_DATA_HOME", ".local/share") + "/match3/";
// empty when there is none.
std::string userDataFolder();

// The game's folder for its session log: userBaseFolder("XDG_STATE_HOME", ".local/state") +
// "/match3/"; empty when there is none.
std::string userStateFolder();

} // namespace eng
