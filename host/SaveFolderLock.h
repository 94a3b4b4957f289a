#pragma once
#include <string>

namespace host {

// Keeps a second game off a save folder while one plays on it, so that two players never share
// the chosen world and level. The lock is the system's advisory lock on "match3.lock" in the
// folder: it ends with the process that holds it, so a game that died never leaves the folder
// locked. The store commands do not take it.
class SaveFolderLock {
public:
    SaveFolderLock() = default;
    ~SaveFolderLock();
    SaveFolderLock(const SaveFolderLock&) = delete;
    SaveFolderLock& operator=(const SaveFolderLock&) = delete;
    // The lock passes to another holder (from the run's plan to its session).
    SaveFolderLock(SaveFolderLock&& other) noexcept;
    SaveFolderLock& operator=(SaveFolderLock&& other) noexcept;

    // Takes the lock of folder (ending in '/'). False, with a line for the player, when another
    // game holds it. A folder where no lock file can be made or opened (read-only, missing) is not
    // locked: nothing can be saved there, so nothing can be shared.
    bool take(const std::string& folder, std::string& error);
    // Whether take() has run and let the game go on.
    bool taken() const { return m_taken; }
    // Takes the lock again when its file is no longer the one held: the folder was removed (and
    // made again by the store) while the game ran, and a second game could start on it unseen.
    void retakeIfGone();

private:
    void release();
    int m_fd = -1;
    bool m_taken = false;
    std::string m_folder;
};

} // namespace host
