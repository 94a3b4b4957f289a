/*
 * Plays every request in a forked process of its own, since a process can hold only one LevelRun,
 * and returns the results in request order. playAll keeps up to jobs children going: it gives each
 * a save folder and a pipe, waits for whichever ends first, reads its line, removes its folder and
 * fills the free slot. A crash or hang therefore costs only its own run, which collect turns into
 * a lostRun result.
 */
#include "bot/RunPool.h"

#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>

namespace host::bot {
namespace {

// The parent's record of a running child; the read end and the save folder are the parent's to
// release once the child has ended.
struct Child {
    size_t index = 0;
    int readEnd = -1;
    std::string saveDir;
};

// Runs in the child: plays, writes its line, and leaves without tearing anything down (the
// parent removes the folder; the process's memory goes with it).
[[noreturn]] void runChild(RunRequest request, int writeEnd) {
    // With SIGALRM at its default action, the alarm kills a stuck child, and collect recognises
    // that signal as a hang.
    alarm(RUN_WATCHDOG_SECONDS);
    std::string line = runLine(LevelRun(std::move(request)).play()) + "\n";
    size_t written = 0;
    // write may accept only part of the line or be interrupted, so it goes on from where it
    // stopped.
    while (written < line.size()) {
        ssize_t n = write(writeEnd, line.data() + written, line.size() - written);
        if (n <= 0 && errno != EINTR) {
            _exit(1);
        }
        written += n > 0 ? size_t(n) : 0;
    }
    // _exit skips exit handlers and the flushing of stdio buffers copied from the parent.
    _exit(0);
}

std::string makeSaveFolder() {
    std::error_code ec;
    std::string pattern = (std::filesystem::temp_directory_path(ec) / "match3-bot-XXXXXX").string();
    // mkdtemp replaces the X's in place and needs a writable, null-terminated buffer. An empty
    // result tells playAll that there is no folder.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    return !ec && mkdtemp(name.data()) ? std::string(name.data()) : std::string();
}

// Reads until end of file, which comes only when no process holds the write end any more.
std::string readAll(int fd) {
    std::string text;
    char buffer[4096];
    for (;;) {
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n > 0) {
            text.append(buffer, size_t(n));
        } else if (n == 0 || errno != EINTR) {
            return text;
        }
    }
}

// What the parent knows of a run whose child gave no usable line.
RunResult lostRun(const RunRequest& request, Outcome outcome, const std::string& note) {
    RunResult r;
    r.world = request.level.world;
    r.level = request.level.level;
    r.run = request.run;
    r.seed = request.seed;
    r.outcome = outcome;
    r.note = note;
    return r;
}

RunResult collect(const RunRequest& request, int status, const std::string& output) {
    // Checked before the output: a child killed by a signal is reported as lost even if it had
    // written its line.
    if (WIFSIGNALED(status)) {
        int signal = WTERMSIG(status);
        if (signal == SIGALRM) {
            return lostRun(request, Outcome::Hang,
                           "stopped after " + std::to_string(RUN_WATCHDOG_SECONDS) + " s");
        }
        return lostRun(request, Outcome::Failed, std::string("crashed: ") + strsignal(signal));
    }
    if (std::optional<RunResult> result = parseRunLine(output.substr(0, output.find('\n')))) {
        return *result;
    }
    // The exit code is meaningful here because death by a signal was handled above.
    return lostRun(request, Outcome::Failed,
                   "no result (exit code " + std::to_string(WEXITSTATUS(status)) + ")");
}

} // namespace

std::vector<RunResult> playAll(const std::vector<RunRequest>& requests, int jobs,
                               const RunProgress& progress) {
    // Sized up front and filled by index, so the order in which children finish does not matter.
    std::vector<RunResult> results(requests.size());
    std::map<pid_t, Child> running;
    size_t next = 0;
    size_t done = 0;
    // results[index] must be set before this is called, as progress is given that entry. Each
    // request must pass through here once, or the outer loop would not end.
    auto ended = [&](size_t index) {
        ++done;
        if (progress) {
            progress(results[index], done);
        }
    };
    // A forked child inherits pending stdio text and could print it a second time.
    std::fflush(nullptr);
    while (done < requests.size()) {
        // A jobs value of 0 or less still lets one child run.
        while (next < requests.size() && running.size() < size_t(std::max(1, jobs))) {
            const size_t index = next++;
            RunRequest request = requests[index];
            request.saveDir = makeSaveFolder();
            int ends[2];
            if (request.saveDir.empty() || pipe(ends) != 0) {
                std::error_code ec;
                std::filesystem::remove_all(request.saveDir, ec);
                results[index] = lostRun(request, Outcome::Failed, "no temporary folder or pipe for the run");
                ended(index);
                continue;
            }
            pid_t pid = fork();
            if (pid == 0) {
                close(ends[0]);
                runChild(request, ends[1]);
            }
            // Closed before the next fork, so no later child inherits this write end and readAll
            // can reach end of file.
            close(ends[1]);
            if (pid < 0) {
                close(ends[0]);
                std::error_code ec;
                std::filesystem::remove_all(request.saveDir, ec);
                results[index] = lostRun(request, Outcome::Failed, "cannot start a process for the run");
                ended(index);
                continue;
            }
            running[pid] = Child{index, ends[0], request.saveDir};
        }
        // Happens when the last requests could not be started: nothing is left to wait for, and
        // the outer condition ends the loop.
        if (running.empty()) {
            continue;
        }
        int status = 0;
        pid_t pid = waitpid(-1, &status, 0);
        auto child = running.find(pid);
        if (pid < 0 && errno != EINTR) {
            // No child left to wait for, though some were counted: report them, never spin.
            for (const auto& [lostPid, lost] : running) {
                results[lost.index] =
                    lostRun(requests[lost.index], Outcome::Failed, "the process went missing");
                close(lost.readEnd);
                std::error_code ec;
                std::filesystem::remove_all(lost.saveDir, ec);
                ended(lost.index);
            }
            running.clear();
            continue;
        }
        // An interrupted wait ends up here, as -1 is no key in running, and so does a child that
        // was not started by this loop.
        if (child == running.end()) {
            continue;
        }
        // The child has ended, so its line is all in the pipe (one line is far below its size).
        std::string output = readAll(child->second.readEnd);
        close(child->second.readEnd);
        std::error_code ec;
        std::filesystem::remove_all(child->second.saveDir, ec);
        // Copied out first, because erase invalidates the iterator.
        const size_t index = child->second.index;
        running.erase(child);
        results[index] = collect(requests[index], status, output);
        ended(index);
    }
    return results;
}

} // namespace host::bot
