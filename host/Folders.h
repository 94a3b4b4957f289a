#pragma once
#include <string>

namespace host {

struct Options;

// Points the engine's writable folder at --save-dir (created when missing). Without the option
// the engine's per-user default stays. False, with the reason, when the folder cannot be made or,
// without the option, when the user has no home folder to keep saves in.
bool prepareSaveFolder(const Options& options, std::string& error);

// The folder the program was started from (ending in '/'), or "" when the system does not say.
std::string programFolder();

// The assets folder when --assets is not given: an installed game's (../share/games/match3/assets
// from the program's own folder, whatever the prefix), else the source tree's the program was
// built from (not in packages), else "./assets".
std::string defaultAssetsDir();

// Makes the assets folder (--assets, else the default) the engine's search path. False, with a
// line for the player, when it is not a folder.
bool prepareAssetsFolder(const Options& options, std::string& error);

// A fresh save folder for one run, removed with the object: a script that brings its own store
// must never overwrite the player's progress.
class TemporarySaveFolder {
public:
    TemporarySaveFolder() = default;
    ~TemporarySaveFolder();
    TemporarySaveFolder(const TemporarySaveFolder&) = delete;
    TemporarySaveFolder& operator=(const TemporarySaveFolder&) = delete;

    // Creates the folder; false, with the reason, when that fails.
    bool create(std::string& error);
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

// The save folder of this run (the engine's writable folder), ending in '/'.
std::string saveFolder();

// The store file of this run: "UserDefault.sqlite" in the save folder.
std::string storeFilePath();

} // namespace host
