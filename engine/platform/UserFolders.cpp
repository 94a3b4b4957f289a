/*
 * Builds per-user folder paths from environment variables alone, without looking at the disk: a
 * base folder is chosen first, then the game's own folder is added, and an empty base stays empty
 * to the end.
 */
#include "engine/platform/UserFolders.h"

#include <cstdlib>
#include <filesystem>

namespace eng {
namespace {

bool isAbsoluteFolder(const char* value) {
    return value && *value && std::filesystem::path(value).is_absolute();
}

std::string gameFolderIn(const std::string& base) {
    // The result ends in a slash: "/home/a/.local/share" gives "/home/a/.local/share/match3/".
    return base.empty() ? std::string() : (std::filesystem::path(base) / "match3").string() + "/";
}

} // namespace

std::string userBaseFolder(const char* variable, const char* belowHome) {
    if (const char* named = std::getenv(variable); isAbsoluteFolder(named)) {
        return named;
    }
    if (const char* home = std::getenv("HOME"); isAbsoluteFolder(home)) {
        return (std::filesystem::path(home) / belowHome).string();
    }
    return "";
}

std::string userDataFolder() {
    return gameFolderIn(userBaseFolder("XDG_DATA_HOME", ".local/share"));
}

std::string userStateFolder() {
    return gameFolderIn(userBaseFolder("XDG_STATE_HOME", ".local/state"));
}

} // namespace eng
