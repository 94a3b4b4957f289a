#pragma once
// Runs programs in a mount namespace of their own, so that a test can give them a small or a
// read-only file system that nobody else sees (and that works as root, where file permissions do
// not stop a write). Without root the namespace comes with a user namespace of its own. Where the
// system allows neither, the runs are skipped with the reason.
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "support/host_process.h"

namespace privatemounts {

struct Invocation {
    std::vector<std::string> args;
    std::string input;
};

// Set-up failures that start with this are the system's refusal (no namespace, no mount): the test
// is skipped, not failed.
inline constexpr const char* UNAVAILABLE = "unavailable: ";

struct Outcome {
    // Why nothing ran: the system allows no private mounts (starts with UNAVAILABLE) or the set-up
    // failed; empty when everything ran.
    std::string notRun;
    std::vector<hostproc::Result> runs;
    bool unavailable() const { return notRun.rfind(UNAVAILABLE, 0) == 0; }
};

namespace detail {

inline bool writeText(const std::string& path, const std::string& text) {
    int fd = open(path.c_str(), O_WRONLY);
    if (fd < 0) {
        return false;
    }
    bool ok = write(fd, text.data(), text.size()) == ssize_t(text.size());
    close(fd);
    return ok;
}

inline std::string enter() {
    uid_t uid = geteuid();
    gid_t gid = getegid();
    if (uid == 0 && unshare(CLONE_NEWNS) == 0) {
        // Nothing mounted here reaches the parent's namespace.
    } else if (unshare(CLONE_NEWUSER | CLONE_NEWNS) == 0) {
        if (!writeText("/proc/self/setgroups", "deny") ||
            !writeText("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
            !writeText("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1")) {
            return std::string(UNAVAILABLE) +
                   "cannot map the user into its namespace: " + std::strerror(errno);
        }
    } else {
        return std::string(UNAVAILABLE) + "no private mount namespace (unshare: " + std::strerror(errno) +
               ")";
    }
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        return std::string(UNAVAILABLE) + "cannot make the mounts private: " + std::strerror(errno);
    }
    return "";
}

inline void putBytes(std::string& out, const std::string& bytes) {
    size_t size = bytes.size();
    out.append(reinterpret_cast<const char*>(&size), sizeof size);
    out += bytes;
}

inline bool takeBytes(const std::string& in, size_t& at, std::string& bytes) {
    size_t size = 0;
    if (at + sizeof size > in.size()) {
        return false;
    }
    std::memcpy(&size, in.data() + at, sizeof size);
    at += sizeof size;
    if (at + size > in.size()) {
        return false;
    }
    bytes = in.substr(at, size);
    at += size;
    return true;
}

} // namespace detail

// A tmpfs of sizeKiB at folder (hiding what was there). "" or the reason it failed.
inline std::string mountSmallDisk(const std::string& folder, int sizeKiB) {
    std::string options = "size=" + std::to_string(sizeKiB) + "k";
    if (mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) != 0) {
        return std::string(UNAVAILABLE) + "cannot mount a small disk: " + std::string(std::strerror(errno));
    }
    return "";
}

// Fills the file system of folder until no byte is left, in the file "filler".
inline std::string fillDisk(const std::string& folder) {
    int fd = open((folder + "/filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) {
        return "cannot fill the disk: " + std::string(std::strerror(errno));
    }
    std::string block(4096, '\0');
    while (write(fd, block.data(), block.size()) > 0) {
    }
    // The last partial block, byte by byte.
    while (write(fd, block.data(), 1) > 0) {
    }
    close(fd);
    return "";
}

// Makes folder read-only for everyone, root included (a read-only bind mount over itself).
inline std::string makeReadOnly(const std::string& folder) {
    if (mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
        mount(nullptr, folder.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) != 0) {
        return std::string(UNAVAILABLE) +
               "cannot make the folder read-only: " + std::string(std::strerror(errno));
    }
    return "";
}

// In a child process with private mounts: runs setUp (which mounts and prepares, returning "" or
// why it failed, from the helpers above), then each invocation of match3 in turn; the mounts end with the
// child.
inline Outcome run(const std::function<std::string()>& setUp, const std::vector<Invocation>& invocations) {
    int fds[2];
    if (pipe(fds) != 0) {
        return {"no pipe", {}};
    }
    pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        std::string report;
        std::string notRun = detail::enter();
        if (notRun.empty()) {
            notRun = setUp();
        }
        detail::putBytes(report, notRun);
        if (notRun.empty()) {
            for (const Invocation& i : invocations) {
                hostproc::Result r = hostproc::match3(i.args, i.input);
                detail::putBytes(report, std::to_string(r.exitCode));
                detail::putBytes(report, r.out);
                detail::putBytes(report, r.err);
            }
        }
        for (size_t at = 0; at < report.size();) {
            ssize_t n = write(fds[1], report.data() + at, report.size() - at);
            if (n <= 0) {
                break;
            }
            at += size_t(n);
        }
        _exit(0);
    }
    close(fds[1]);
    std::string report;
    char buffer[65536];
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) {
        report.append(buffer, size_t(n));
    }
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    Outcome outcome;
    size_t at = 0;
    if (!detail::takeBytes(report, at, outcome.notRun)) {
        return {"the child reported nothing", {}};
    }
    std::string code;
    hostproc::Result r;
    while (detail::takeBytes(report, at, code) && detail::takeBytes(report, at, r.out) &&
           detail::takeBytes(report, at, r.err)) {
        r.exitCode = std::stoi(code);
        outcome.runs.push_back(r);
    }
    return outcome;
}

} // namespace privatemounts
