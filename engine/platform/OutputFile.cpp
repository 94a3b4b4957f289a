#include "engine/platform/OutputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace eng {
namespace {

std::string lastError() {
    return std::strerror(errno);
}

// All of bytes into fd, then closes it; "" or the reason.
std::string writeAndClose(int fd, const std::string& bytes) {
    size_t written = 0;
    while (written < bytes.size()) {
        ssize_t n = write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            // The reason is taken before close, which may overwrite errno.
            std::string reason = n < 0 ? lastError() : "nothing could be written";
            close(fd);
            return reason;
        }
        // write may take fewer bytes than asked, so the next round goes on from here.
        written += size_t(n);
    }
    // Some file systems report a failed write only on close.
    return close(fd) == 0 ? "" : lastError();
}

// Replaces the file at path by way of path.part.
std::string replaceWhole(const std::string& path, const std::string& bytes) {
    std::string part = path + ".part";
    // A leftover part file (or a link by that name) is removed, never followed.
    unlink(part.c_str());
    // O_EXCL makes this fail if something has taken the name since the unlink.
    int fd = open(part.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        return lastError();
    }
    std::string reason = writeAndClose(fd, bytes);
    if (reason.empty() && std::rename(part.c_str(), path.c_str()) != 0) {
        reason = lastError();
    }
    if (!reason.empty()) {
        unlink(part.c_str());
    }
    return reason;
}

} // namespace

std::string writeOutputFile(const std::string& path, const std::string& bytes) {
    struct stat info;
    if (lstat(path.c_str(), &info) != 0) {
        return errno == ENOENT ? replaceWhole(path, bytes) : lastError();
    }
    if (S_ISREG(info.st_mode)) {
        return replaceWhole(path, bytes);
    }
    if (S_ISDIR(info.st_mode)) {
        return "it is a folder";
    }
    // Opening a FIFO that no process reads would wait for ever; without blocking it fails at once.
    int fd = open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        return errno == ENXIO ? "it is a FIFO that no process reads" : lastError();
    }
    // The writes wait for a reader that is there, however slowly it reads.
    const int flags = fcntl(fd, F_GETFL);
    if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        std::string reason = lastError();
        close(fd);
        return reason;
    }
    return writeAndClose(fd, bytes);
}

std::string writeStandardOutput(const std::string& bytes) {
    if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size() || std::fflush(stdout) != 0) {
        std::string reason = lastError();
        std::clearerr(stdout);
        return reason;
    }
    return "";
}

} // namespace eng
