/*
 * Runs a program as a child process and trades data with it over two pipes, one for each
 * direction. The input is written in full and its pipe closed before any output is read, so data
 * flows one way at a time. The read loop then ends on end of output, a passed deadline or a failed
 * call, and the child is reaped last so that no zombie stays behind.
 */
#include "runs/ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

extern char** environ;

namespace server {
namespace {

constexpr size_t MAX_OUTPUT = 1 << 20;

bool writeAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        // A pipe may take only part of the text, so done moves on by what was written and the rest
        // goes in the next round.
        ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        done += size_t(n);
    }
    return true;
}

} // namespace

ChildResult runChild(const std::vector<std::string>& argvText, const std::string& input,
                     std::chrono::milliseconds timeout) {
    ChildResult result;
    int in[2], out[2];
    // Close-on-exec keeps these ends out of the child and out of children spawned by other
    // threads; the dup2 copies at 0 and 1 lack the flag and survive.
    if (pipe2(in, O_CLOEXEC) != 0) {
        return result;
    }
    if (pipe2(out, O_CLOEXEC) != 0) {
        close(in[0]);
        close(in[1]);
        return result;
    }
    std::vector<std::string> args = argvText;
    std::vector<char*> argv;
    for (std::string& a : args) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    pid_t pid = 0;
    int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // While this process holds the output's write end, read() can never report end of file.
    close(in[0]);
    close(out[1]);
    if (spawned != 0) {
        close(in[1]);
        close(out[0]);
        return result;
    }
    result.started = true;
    // A child that reads all of its input before it writes (the workers do) gets it first; the
    // pipe's end is closed when it goes away early.
    signal(SIGPIPE, SIG_IGN);
    bool sent = writeAll(in[1], input);
    close(in[1]);
    auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            result.timedOut = true;
            break;
        }
        pollfd p{out[0], POLLIN, 0};
        int ready = poll(&p, 1, int(left.count()));
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready <= 0) {
            result.timedOut = ready == 0;
            break;
        }
        char buffer[8192];
        ssize_t n = read(out[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        // Past the cap the output is still read and dropped, since a full pipe would block the
        // child.
        if (result.out.size() < MAX_OUTPUT) {
            result.out.append(buffer, size_t(n));
        }
    }
    close(out[0]);
    if (result.timedOut || !sent) {
        kill(pid, SIGKILL);
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status)) {
        result.exitCode = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        result.signal = WTERMSIG(status);
    }
    return result;
}

} // namespace server
