/*
 * Settles where a run finds its assets and keeps its saves, and tells the engine's FileUtils about
 * both. Failures come back as false with a text for the player. saveFolder and storeFilePath read
 * the writable path back from the engine, so they name the --save-dir folder only after
 * prepareSaveFolder has set it.
 */
#include "Folders.h"

#include <SDL.h>
#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include "Options.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserFolders.h"

namespace host {

bool prepareSaveFolder(const Options& options, std::string& error) {
    if (options.saveDir.empty()) {
        if (eng::userDataFolder().empty()) {
            error = "no folder for the saves: HOME is not set to a folder (nor XDG_DATA_HOME); "
                    "give one with --save-dir DIR";
            return false;
        }
        return true;
    }
    std::error_code ec;
    // A folder that already exists is no error here.
    std::filesystem::create_directories(options.saveDir, ec);
    if (ec || !std::filesystem::is_directory(options.saveDir)) {
        error = "cannot use the save folder " + options.saveDir + (ec ? ": " + ec.message() : "");
        return false;
    }
    eng::FileUtils::getInstance()->setWritablePath(options.saveDir);
    return true;
}

std::string programFolder() {
    std::string folder;
    if (char* base = SDL_GetBasePath()) {
        folder = base;
        // The string from SDL_GetBasePath belongs to the caller and must go back through SDL_free.
        SDL_free(base);
    }
    return folder;
}

std::string defaultAssetsDir() {
    std::error_code ec;
    if (std::string folder = programFolder(); !folder.empty()) {
        // Folded as text: /usr/bin/ with ../share/games/match3/assets gives
        // /usr/share/games/match3/assets.
        std::filesystem::path installed = (std::filesystem::path(folder) / MATCH3_ASSETS_FROM_PROGRAM).lexically_normal();
        if (std::filesystem::is_directory(installed, ec)) {
            return installed.string();
        }
    }
#ifdef MATCH3_DEFAULT_ASSETS
    if (std::filesystem::is_directory(MATCH3_DEFAULT_ASSETS, ec)) {
        return MATCH3_DEFAULT_ASSETS;
    }
#endif
    return "./assets";
}

bool prepareAssetsFolder(const Options& options, std::string& error) {
    std::string folder = options.assetsDir.empty() ? defaultAssetsDir() : options.assetsDir;
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) {
        error = "assets folder not found: " + folder + " (give it with --assets DIR)";
        return false;
    }
    eng::FileUtils::getInstance()->setSearchPaths({folder});
    return true;
}

TemporarySaveFolder::~TemporarySaveFolder() {
    // m_path is set only once create has succeeded, so an object whose create failed or never ran
    // deletes nothing.
    if (!m_path.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
}

bool TemporarySaveFolder::create(std::string& error) {
    std::error_code ec;
    std::string pattern = (std::filesystem::temp_directory_path(ec) / "match3-save-XXXXXX").string();
    // mkdtemp writes the final name over the X's, so it needs a writable buffer that ends in a
    // zero byte.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (ec || !mkdtemp(name.data())) {
        error = "cannot make a temporary save folder: " + std::string(std::strerror(errno));
        return false;
    }
    m_path = name.data();
    return true;
}

std::string saveFolder() {
    std::string folder = eng::FileUtils::getInstance()->getWritablePath();
    // An empty path stays empty; a slash added to it would name the root folder.
    if (!folder.empty() && folder.back() != '/') {
        folder += '/';
    }
    return folder;
}

std::string storeFilePath() {
    return saveFolder() + "UserDefault.sqlite";
}

} // namespace host
