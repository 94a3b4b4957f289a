// Preloaded into a program (LD_PRELOAD), this kills it with SIGKILL just before its Nth change to
// the files of one folder: MATCH3_KILL_DIR names the folder (an absolute path), MATCH3_KILL_AT the
// N. A change is an open for writing, a write, a sync, a truncation, a rename, a removal or a new
// folder there. Running a program with N = 1, 2, 3, ... until it finishes kills it once at every
// moment at which its files on disk can differ.
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <stdarg.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Counts the changes seen so far, across all threads of the process. The exported functions below
// take the place of the C library's: each decides from its path or descriptor whether the call
// touches the folder, reports that to change(), which may end the process, and then hands the same
// arguments to the real function.
std::atomic<long> g_changes{0};

const std::string& folder() {
    // Read once, at first use. Trailing slashes go, since inFolder() expects the separator right
    // after the name: "/tmp/a//" becomes "/tmp/a".
    static const std::string dir = [] {
        const char* value = std::getenv("MATCH3_KILL_DIR");
        std::string text = value ? value : "";
        while (text.size() > 1 && text.back() == '/') {
            text.pop_back();
        }
        return text;
    }();
    return dir;
}

long killAt() {
    static const long at = [] {
        // Unset or not a number gives 0, with which change() neither counts nor kills.
        const char* value = std::getenv("MATCH3_KILL_AT");
        return value ? std::atol(value) : 0L;
    }();
    return at;
}

bool inFolder(const char* path) {
    const std::string& dir = folder();
    // Relative paths are not resolved, so they never count.
    if (!path || dir.empty() || path[0] != '/') {
        return false;
    }
    size_t n = dir.size();
    // The character after the prefix must end a path component: with "/tmp/a", "/tmp/a/x" and
    // "/tmp/a" itself match, "/tmp/ab" does not.
    return std::strncmp(path, dir.c_str(), n) == 0 && (path[n] == '/' || path[n] == '\0');
}

bool fdInFolder(int fd) {
    char link[64];
    char target[PATH_MAX];
    // The kernel's link for the descriptor names the open file. Pipes and sockets give names like
    // "pipe:[123]", which inFolder() turns down for lacking a leading slash.
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    ssize_t n = readlink(link, target, sizeof target - 1);
    if (n <= 0) {
        return false;
    }
    // readlink() adds no terminator; the buffer kept one byte free for it.
    target[n] = '\0';
    return inFolder(target);
}

void change(bool counts) {
    // The atomic increment gives each change its own number, so just one thread can hit N. With N
    // = 3, two changes go through and the third dies before its real call.
    if (counts && killAt() > 0 && ++g_changes == killAt()) {
        kill(getpid(), SIGKILL);
    }
}

template <typename F> F next(const char* name) {
    // RTLD_NEXT skips this library; a plain call by name would come back to the wrapper and
    // recurse without end.
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

bool writes(int flags) {
    return (flags & (O_WRONLY | O_RDWR | O_CREAT | O_TRUNC)) != 0;
}

mode_t modeOf(int flags, va_list args) {
    // The caller passes a mode only with these flags, and reading an absent argument is undefined.
    // O_TMPFILE shares bits with O_DIRECTORY, so the whole mask is compared.
    return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? mode_t(va_arg(args, int)) : 0;
}

} // namespace

extern "C" {

int open(const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    mode_t mode = modeOf(flags, args);
    va_end(args);
    change(writes(flags) && inFolder(path));
    return next<int (*)(const char*, int, ...)>("open")(path, flags, mode);
}

int open64(const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    mode_t mode = modeOf(flags, args);
    va_end(args);
    change(writes(flags) && inFolder(path));
    return next<int (*)(const char*, int, ...)>("open64")(path, flags, mode);
}

int openat(int dirfd, const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    mode_t mode = modeOf(flags, args);
    va_end(args);
    change(writes(flags) && inFolder(path));
    return next<int (*)(int, const char*, int, ...)>("openat")(dirfd, path, flags, mode);
}

ssize_t write(int fd, const void* data, size_t size) {
    change(fdInFolder(fd));
    return next<ssize_t (*)(int, const void*, size_t)>("write")(fd, data, size);
}

ssize_t pwrite(int fd, const void* data, size_t size, off_t at) {
    change(fdInFolder(fd));
    return next<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite")(fd, data, size, at);
}

ssize_t pwrite64(int fd, const void* data, size_t size, off64_t at) {
    change(fdInFolder(fd));
    return next<ssize_t (*)(int, const void*, size_t, off64_t)>("pwrite64")(fd, data, size, at);
}

int fsync(int fd) {
    change(fdInFolder(fd));
    return next<int (*)(int)>("fsync")(fd);
}

int fdatasync(int fd) {
    change(fdInFolder(fd));
    return next<int (*)(int)>("fdatasync")(fd);
}

int ftruncate(int fd, off_t size) {
    change(fdInFolder(fd));
    return next<int (*)(int, off_t)>("ftruncate")(fd, size);
}

int ftruncate64(int fd, off64_t size) {
    change(fdInFolder(fd));
    return next<int (*)(int, off64_t)>("ftruncate64")(fd, size);
}

int rename(const char* from, const char* to) {
    // A move into, out of or within the folder is one change.
    change(inFolder(from) || inFolder(to));
    return next<int (*)(const char*, const char*)>("rename")(from, to);
}

int unlink(const char* path) {
    change(inFolder(path));
    return next<int (*)(const char*)>("unlink")(path);
}

int remove(const char* path) {
    change(inFolder(path));
    return next<int (*)(const char*)>("remove")(path);
}

int mkdir(const char* path, mode_t mode) {
    // Counted before the outcome is known, so a mkdir that fails because the folder exists still
    // takes a number.
    change(inFolder(path));
    return next<int (*)(const char*, mode_t)>("mkdir")(path, mode);
}

} // extern "C"
