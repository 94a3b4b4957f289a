#pragma once
// Runs the match3 program (or any program) as a child process with some standard input and
// collects its exit code, standard output and standard error; and a temporary folder per test.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace hostproc {

struct Result {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// In a forked child: the standard descriptors given, the environment additions, then program.
[[noreturn]] inline void execChild(const std::string& program, const std::vector<std::string>& args,
                                   const std::vector<std::string>& environment, int in, int out, int err) {
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    for (const std::string& e : environment) {
        putenv(const_cast<char*>(e.c_str()));
    }
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& a : args) {
        argv.push_back(const_cast<char*>(a.c_str()));
    }
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
}

// Runs program with args; environment additions are "NAME=value" words. Blocks until it ends.
inline Result run(const std::string& program, const std::vector<std::string>& args,
                  const std::string& input = "", const std::vector<std::string>& environment = {}) {
    int in[2], out[2], err[2];
    if (pipe(in) != 0 || pipe(out) != 0 || pipe(err) != 0) {
        return {};
    }
    pid_t pid = fork();
    if (pid == 0) {
        for (int fd : {in[1], out[0], err[0]}) {
            close(fd);
        }
        execChild(program, args, environment, in[0], out[1], err[1]);
    }
    close(in[0]);
    close(out[1]);
    close(err[1]);
    // Feed the input and read both outputs together, so no pipe fills up and blocks the child.
    signal(SIGPIPE, SIG_IGN);
    size_t written = 0;
    if (input.empty()) {
        close(in[1]);
        in[1] = -1;
    }
    Result result;
    bool outOpen = true, errOpen = true;
    while (outOpen || errOpen) {
        pollfd fds[3] = {
            {outOpen ? out[0] : -1, POLLIN, 0}, {errOpen ? err[0] : -1, POLLIN, 0}, {in[1], POLLOUT, 0}};
        if (poll(fds, 3, -1) < 0) {
            break;
        }
        char buffer[65536];
        for (int i = 0; i < 2; ++i) {
            if (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) {
                ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
                if (n <= 0) {
                    (i == 0 ? outOpen : errOpen) = false;
                } else {
                    (i == 0 ? result.out : result.err).append(buffer, static_cast<size_t>(n));
                }
            }
        }
        if (in[1] >= 0 && (fds[2].revents & (POLLOUT | POLLERR | POLLHUP))) {
            ssize_t n = write(in[1], input.data() + written, input.size() - written);
            written += n > 0 ? static_cast<size_t>(n) : 0;
            if (n <= 0 || written == input.size()) {
                close(in[1]);
                in[1] = -1;
            }
        }
    }
    if (in[1] >= 0) {
        close(in[1]);
    }
    close(out[0]);
    close(err[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}

// The match3 program of this build.
inline Result match3(const std::vector<std::string>& args, const std::string& input = "") {
    return run(MATCH3_BINARY, args, input, {"SDL_AUDIODRIVER=dummy"});
}

// A program that runs on its own (a window) until it is told to stop: its output goes to files.
class Background {
public:
    Background(const std::string& program, const std::vector<std::string>& args, const std::string& outPath,
               const std::string& errPath, const std::vector<std::string>& environment) {
        m_pid = fork();
        if (m_pid == 0) {
            execChild(program, args, environment, open("/dev/null", O_RDONLY),
                      open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644),
                      open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644));
        }
    }
    ~Background() { stop(); }
    Background(const Background&) = delete;
    Background& operator=(const Background&) = delete;

    pid_t pid() const { return m_pid; }
    // Whether it is still running.
    bool running() {
        if (m_pid <= 0 || m_exitCode >= 0) {
            return false;
        }
        int status = 0;
        if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            return false;
        }
        return true;
    }
    // Asks it to end (SIGTERM, which SDL turns into a quit request) and returns its exit code.
    int stop() {
        if (running()) {
            kill(m_pid, SIGTERM);
            int status = 0;
            waitpid(m_pid, &status, 0);
            m_exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        return m_exitCode;
    }

private:
    pid_t m_pid = -1;
    int m_exitCode = -1;
};

// A fresh folder under the system's temporary folder, removed with the object.
class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "match3-test-XXXXXX").string();
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        if (mkdtemp(name.data())) {
            m_path = name.data();
        }
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return m_path; }
    std::string file(const std::string& name) const { return m_path + "/" + name; }
    // Writes text to a file in the folder and returns its path.
    std::string write(const std::string& name, const std::string& text) const {
        std::ofstream(file(name), std::ios::binary) << text;
        return file(name);
    }
    std::string read(const std::string& name) const {
        std::ifstream in(file(name), std::ios::binary);
        std::stringstream all;
        all << in.rdbuf();
        return all.str();
    }

private:
    std::string m_path;
};

} // namespace hostproc
