/*
 * Holds a save folder for one game by keeping an flock on a file in it while the descriptor stays
 * open; closing the descriptor gives the lock up. m_taken and m_fd are separate: m_taken with m_fd
 * at -1 means the game goes on with nothing locked. take() sets both along with m_folder, and
 * retakeIfGone() later uses that folder to see whether the descriptor still belongs to the file at
 * that path.
 */
#include "SaveFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "engine/base/Log.h"

namespace host {
namespace {

constexpr const char* LOCK_FILE_NAME = "match3.lock";

// The process number the holder wrote into the lock file; "" when there is none.
std::string holderOf(int fd) {
    char text[32] = {};
    ssize_t n = pread(fd, text, sizeof text - 1, 0);
    std::string pid(text, n > 0 ? size_t(n) : 0);
    while (!pid.empty() && (pid.back() == '\n' || pid.back() == ' ')) {
        pid.pop_back();
    }
    return pid.find_first_not_of("0123456789") == std::string::npos ? pid : "";
}

} // namespace

SaveFolderLock::~SaveFolderLock() {
    release();
}

// The source is left with no descriptor and not taken, so its destructor closes nothing and the
// lock keeps one owner.
SaveFolderLock::SaveFolderLock(SaveFolderLock&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)), m_taken(std::exchange(other.m_taken, false)),
      m_folder(std::move(other.m_folder)) {}

SaveFolderLock& SaveFolderLock::operator=(SaveFolderLock&& other) noexcept {
    if (this != &other) {
        release();
        m_fd = std::exchange(other.m_fd, -1);
        m_taken = std::exchange(other.m_taken, false);
        m_folder = std::move(other.m_folder);
    }
    return *this;
}

void SaveFolderLock::release() {
    if (m_fd >= 0) {
        close(m_fd);
        m_fd = -1;
    }
    m_taken = false;
}

bool SaveFolderLock::take(const std::string& folder, std::string& error) {
    // flock counts each open() apart, so a lock still held by this object would make the new
    // attempt on the same file fail against itself.
    release();
    m_folder = folder;
    const std::string path = folder + LOCK_FILE_NAME;
    bool writable = true;
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        // A read-only folder may still hold the lock file of a game that could write there once.
        writable = false;
        fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    }
    if (fd < 0) {
        eng::log("save folder: %s cannot be locked (%s); the game goes on without the lock", path.c_str(),
                 std::strerror(errno));
        m_taken = true;
        return true;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Kept before close(), which may change errno.
        int reason = errno;
        if (reason == EWOULDBLOCK) {
            std::string holder = holderOf(fd);
            close(fd);
            error = "the save folder " + folder + " is in use by another game" +
                    (holder.empty() ? "" : " (process " + holder + ")") +
                    "; end that game first or give another --save-dir";
            return false;
        }
        close(fd);
        eng::log("save folder: %s cannot be locked (%s); the game goes on without the lock", path.c_str(),
                 std::strerror(reason));
        m_taken = true;
        return true;
    }
    if (writable) {
        // Only for the message a second game shows; the lock itself is the flock.
        std::string pid = std::to_string(getpid()) + "\n";
        // Emptied first: "99\n" written over "12345\n" would leave "99\n45\n", which holderOf()
        // rejects.
        if (ftruncate(fd, 0) != 0 || pwrite(fd, pid.data(), pid.size(), 0) != ssize_t(pid.size())) {
            eng::log("save folder: cannot write the process number into %s (%s)", path.c_str(),
                     std::strerror(errno));
        }
    }
    m_fd = fd;
    m_taken = true;
    return true;
}

void SaveFolderLock::retakeIfGone() {
    if (!m_taken || m_folder.empty()) {
        return;
    }
    const std::string path = m_folder + LOCK_FILE_NAME;
    struct stat held, there;
    // Device and inode tell a recreated file from the held one at the same path; the old
    // descriptor would go on locking the removed file.
    if (m_fd >= 0 && fstat(m_fd, &held) == 0 && ::stat(path.c_str(), &there) == 0 &&
        held.st_dev == there.st_dev && held.st_ino == there.st_ino) {
        return;
    }
    std::string error;
    if (!take(std::string(m_folder), error)) {
        // Too late to stop either game; the player should know that they now share the saves.
        eng::warn("save folder: %s was made again while the game ran and another game holds it now; both "
                  "save into it",
                  m_folder.c_str());
        // take() has left m_taken false, so later calls stop at the first check and do not repeat
        // the warning.
        return;
    }
    eng::log("save folder: %s was made again while the game ran; it is locked again", m_folder.c_str());
}

} // namespace host
