// Floods the real program's stdio app layer the way an attacking or broken peer would, at full
// size, and reports the game's peak memory, how long the game took to take each flood and how
// much it logged; fails when a figure is beyond its target. The end-to-end tests run the same
// floods in a reduced size.
//   bridge_flood_bench [--only NAME]
// Floods: "big-lines" 2,000 lines of 1 MB; "small" 100,000 small messages; "social" 10,000
// social messages; "social-list" one message listing 8,000 (612 KB); "long-line" one line of
// 100 MB; "stalled" a peer that never reads, with 1,500 messages for it; "panels" 8,000
// leaderboard requests in one write (how long the game takes them, and how soon it answers a
// SIGTERM sent right after the write); "background" 4 MB of them waiting while the game is in the
// background (its first frame back: time and peak memory).
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Measured on the steady clock, so setting the system's time during a run does not disturb the
// figures.
double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// One status message, ended by the newline that closes a line of the stdio protocol. padBytes only
// makes it bigger: status(2, 1000000) carries a million letters in "pad" and mState 2.
std::string status(int state, size_t padBytes = 0) {
    return R"({"to_group":"group_1","calling_method_name":"FbStatusCallBack","calling_method_params":{"pad":")" +
           std::string(padBytes, 'p') + R"(","callBack":{"mState":)" + std::to_string(state) + "}}}\n";
}

std::string socialElement(int i) {
    return R"({"action":"ask","uid":"u)" + std::to_string(i) + R"(","uname":"Friend number )" +
           std::to_string(i) + R"(","heart":"1","rid":"rid-)" + std::to_string(i) + "\"}";
}

// Takes elements already joined by commas, without one at either end, or the list is not valid
// JSON.
std::string socialMessage(const std::string& elements) {
    return R"({"to_group":"group_1","calling_method_name":"FbMsgCallBack","calling_method_params":{"list":[)" +
           elements + "]}}\n";
}

// A request for the leaderboard panel with ten rows.
std::string boardRequest() {
    std::string entries;
    for (int i = 0; i < 10; ++i) {
        entries += (i ? "," : "") + std::string(R"({"value":)") + std::to_string(40 + i) + R"(,"date":"2026-12-24"})";
    }
    return R"({"to_group":"GamePanels","calling_method_name":"showLeaderboard","calling_method_params":{"entries":[)" +
           entries + "]}}\n";
}

// The game has taken everything before this line when it logs the drop of it.
const std::string SENTINEL = R"({"to_group":"flood-end","calling_method_name":"x"})"
                             "\n";
// Has to match the game's own log text; if that wording changes, floods are reported as never
// taken.
const std::string SENTINEL_SEEN = "no handler \"x\" in group \"flood-end\"";

// Peak resident memory as Linux reports it in the VmHWM line, in KiB; -1 when the line cannot be
// found. The 6 skips "VmHWM:", and atol passes over the blanks before the number.
long peakKiB(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmHWM:", 0) == 0) {
            return std::atol(line.c_str() + 6);
        }
    }
    return -1;
}

// A pipe may take only part of the bytes, so this goes on from where the last write stopped and
// retries after a signal. It blocks while the pipe is full, which is how a slow game shows up in
// feedSeconds.
bool writeAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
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

struct Figures {
    double feedSeconds = 0;  // writing the flood (the peer waits while the game is behind)
    double takenSeconds = 0; // from the first byte until the game had taken it all
    double termSeconds = 0;  // from the SIGTERM to the game's exit
    long peakKiB = 0;
    size_t logBytes = 0;
    size_t logLines = 0;
    size_t matches = 0; // lines of stderr holding `count`
    bool ended = false;
};

// Runs the game in real time behind --app-layer stdio and feeds it through feed(fd), after
// waiting settleSeconds (the title is up after a second). With stopAfter of 0 or more, the SIGTERM
// goes that many seconds after the feed instead of once the game has taken it.
Figures flood(const std::function<void(int)>& feed, const std::string& count, double settleSeconds = 0,
              double stopAfter = -1) {
    const bool stopAtOnce = stopAfter >= 0;
    char folder[] = "/tmp/match3-flood-XXXXXX";
    if (!mkdtemp(folder)) {
        std::perror("flood: no temporary folder");
        std::exit(2);
    }
    int in[2], err[2];
    if (pipe(in) != 0 || pipe(err) != 0) {
        std::perror("flood: pipe");
        std::exit(2);
    }
    pid_t pid = fork();
    if (pid == 0) {
        dup2(in[0], 0);
        dup2(open("/dev/null", O_WRONLY), 1);
        dup2(err[1], 2);
        for (int fd : {in[0], in[1], err[0], err[1]}) {
            close(fd);
        }
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        execl(MATCH3_BINARY, MATCH3_BINARY, "--headless", "--app-layer", "stdio", "--save-dir", folder,
              nullptr);
        _exit(127);
    }
    close(in[0]);
    close(err[1]);
    signal(SIGPIPE, SIG_IGN);

    Figures figures;
    std::atomic<bool> seen{false};
    std::thread reader([&] {
        std::string pending;
        char buffer[1 << 16];
        for (ssize_t n; (n = read(err[0], buffer, sizeof buffer)) > 0;) {
            figures.logBytes += size_t(n);
            pending.append(buffer, size_t(n));
            for (size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1)) {
                ++figures.logLines;
                std::string_view line(pending.data(), end);
                if (!count.empty() && line.find(count) != std::string_view::npos) {
                    ++figures.matches;
                }
                if (line.find(SENTINEL_SEEN) != std::string_view::npos) {
                    seen = true;
                }
            }
        }
    });
    std::this_thread::sleep_for(std::chrono::duration<double>(settleSeconds));
    Clock::time_point start = Clock::now();
    feed(in[1]);
    writeAll(in[1], SENTINEL);
    figures.feedSeconds = secondsSince(start);
    if (stopAtOnce) {
        std::this_thread::sleep_for(std::chrono::duration<double>(stopAfter));
    }
    while (!stopAtOnce && !seen && secondsSince(start) < 600) {
        poll(nullptr, 0, 5);
    }
    figures.takenSeconds = secondsSince(start);
    figures.ended = seen || stopAtOnce;
    figures.peakKiB = peakKiB(pid);
    Clock::time_point term = Clock::now();
    kill(pid, SIGTERM);
    close(in[1]);
    int status = 0;
    waitpid(pid, &status, 0);
    figures.termSeconds = secondsSince(term);
    reader.join();
    close(err[0]);
    std::string remove = std::string("rm -rf ") + folder;
    if (std::system(remove.c_str()) != 0) {
        std::fprintf(stderr, "flood: could not remove %s\n", folder);
    }
    return figures;
}

// A peer that never reads: the game plays a script of 1,500 exit requests to its end.
double stalled() {
    char folder[] = "/tmp/match3-flood-XXXXXX";
    if (!mkdtemp(folder)) {
        std::exit(2);
    }
    std::string script = std::string(folder) + "/stall.txt";
    {
        std::ofstream out(script);
        out << "frames 10\n";
        for (int i = 0; i < 1500; ++i) {
            out << "key back\n";
        }
    }
    int output[2];
    if (pipe(output) != 0) {
        std::exit(2);
    }
    Clock::time_point start = Clock::now();
    pid_t pid = fork();
    if (pid == 0) {
        dup2(open("/dev/null", O_RDONLY), 0);
        dup2(output[1], 1);
        dup2(open("/dev/null", O_WRONLY), 2);
        close(output[0]);
        close(output[1]);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        execl(MATCH3_BINARY, MATCH3_BINARY, "--headless", "--app-layer", "stdio", "--save-dir", folder,
              "--script", script.c_str(), nullptr);
        _exit(127);
    }
    // Only the writing end is closed. output[0] stays open and unread until the game is gone, so
    // the pipe fills up; closing it early would make the game's writes fail instead of stall.
    close(output[1]);
    int status = 0;
    // Stays -1 unless the game exits by itself within 120 s; main prints a negative time as stuck.
    double seconds = -1;
    while (secondsSince(start) < 120) {
        // WNOHANG returns at once while the game runs, which lets the loop keep its own time
        // limit.
        if (waitpid(pid, &status, WNOHANG) == pid) {
            seconds = secondsSince(start);
            break;
        }
        poll(nullptr, 0, 10);
    }
    if (seconds < 0) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    close(output[0]);
    std::string remove = std::string("rm -rf ") + folder;
    if (std::system(remove.c_str()) != 0) {
        std::fprintf(stderr, "flood: could not remove %s\n", folder);
    }
    return seconds;
}

// The game in the background with a script, everything the peer says written ahead: a file of
// `count` board requests, of which the game reads 4 MB before its first frame. Returns the run's
// seconds with the frame back (`frames 1` after `foreground`) and without it; peak in peakKiB.
double backgroundRun(int count, bool frameBack, long& peakKiB) {
    char folder[] = "/tmp/match3-flood-XXXXXX";
    if (!mkdtemp(folder)) {
        std::exit(2);
    }
    std::string script = std::string(folder) + "/back.txt";
    std::ofstream(script) << "background\nframes 30\nforeground\n" << (frameBack ? "frames 1\n" : "");
    std::string peer = std::string(folder) + "/peer.jsonl";
    {
        std::ofstream out(peer);
        const std::string request = boardRequest();
        for (int i = 0; i < count; ++i) {
            out << request;
        }
    }
    Clock::time_point start = Clock::now();
    pid_t pid = fork();
    if (pid == 0) {
        dup2(open(peer.c_str(), O_RDONLY), 0);
        dup2(open("/dev/null", O_WRONLY), 1);
        dup2(open("/dev/null", O_WRONLY), 2);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        execl(MATCH3_BINARY, MATCH3_BINARY, "--headless", "--app-layer", "stdio", "--save-dir", folder,
              "--script", script.c_str(), nullptr);
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    double seconds = secondsSince(start);
    peakKiB = usage.ru_maxrss;
    std::string remove = std::string("rm -rf ") + folder;
    if (std::system(remove.c_str()) != 0) {
        std::fprintf(stderr, "flood: could not remove %s\n", folder);
    }
    return seconds;
}

int failures = 0;

void check(bool ok, const char* what) {
    if (!ok) {
        std::printf("  FAILED: %s\n", what);
        ++failures;
    }
}

void report(const char* name, const Figures& f) {
    std::printf("%-12s peak %6.1f MB  taken in %6.2f s (fed in %6.2f s)  log %8.1f MB, %zu lines%s\n", name,
                double(f.peakKiB) / 1024, f.takenSeconds, f.feedSeconds, double(f.logBytes) / 1e6, f.logLines,
                f.ended ? "" : "  (never taken)");
    check(f.ended, "the game took the whole flood");
    // Both sides are in KiB: 100 * 1024 is 102,400.
    check(f.peakKiB < 100 * 1024, "peak memory under 100 MB");
}

} // namespace

int main(int argc, char** argv) {
    std::string only = argc == 3 && std::strcmp(argv[1], "--only") == 0 ? argv[2] : "";
    auto wanted = [&](const char* name) { return only.empty() || only == name; };

    // Each flood is written piece after piece: piece(i) for i below count.
    auto pieces = [](int count, std::function<std::string(int)> piece) {
        return [count, piece](int fd) {
            for (int i = 0; i < count; ++i) {
                writeAll(fd, piece(i));
            }
        };
    };
    if (wanted("big-lines")) {
        std::string line = status(2, 1000000);
        report("big-lines", flood(pieces(2000, [&](int) { return line; }), ""));
    }
    if (wanted("small")) {
        report("small", flood(pieces(100000, [](int i) { return status(i); }), ""));
    }
    if (wanted("social")) {
        Figures f = flood(pieces(10000, [](int i) { return socialMessage(socialElement(i)); }), "");
        report("social", f);
        check(f.takenSeconds < 5, "10,000 social messages taken in under 5 s");
        check(f.logBytes < 50u << 20, "under 50 MB of log");
    }
    if (wanted("social-list")) {
        std::string elements;
        for (int i = 0; i < 8000; ++i) {
            elements += (i ? "," : "") + socialElement(i);
        }
        std::string message = socialMessage(elements);
        Figures f = flood([&](int fd) { writeAll(fd, message); }, "");
        std::printf("(one message of %zu KB)\n", message.size() / 1024);
        report("social-list", f);
        check(f.takenSeconds < 1, "a list of 8,000 taken in under 1 s");
    }
    if (wanted("long-line")) {
        std::string chunk(1 << 20, 'y');
        Figures f = flood(pieces(101, [&](int i) { return i < 100 ? chunk : "\n"; }),
                          "dropped an input line longer than");
        report("long-line", f);
        std::printf("             reported %zu times\n", f.matches);
        check(f.matches == 1, "a 100 MB line reported once");
    }
    if (wanted("stalled")) {
        double seconds = stalled();
        std::printf("%-12s a script of 1,500 messages for a peer that never reads ran in %.2f s%s\n",
                    "stalled", seconds, seconds < 0 ? " (stuck, killed after 120 s)" : "");
        check(seconds >= 0 && seconds < 10, "the game never waits for a stalled peer");
    }
    if (wanted("panels")) {
        // In one write, once the title is up.
        std::string all;
        for (int i = 0; i < 8000; ++i) {
            all += boardRequest();
        }
        auto write = [&](int fd) { writeAll(fd, all); };
        Figures f = flood(write, "", 1);
        report("panels", f);
        check(f.takenSeconds < 1, "8,000 board requests taken in under 1 s");
        Figures stop = flood(write, "", 1, 0.5);
        std::printf("             SIGTERM half a second after them answered in %.2f s\n", stop.termSeconds);
        check(stop.termSeconds < 1, "SIGTERM answered in under 1 s");
    }
    if (wanted("background")) {
        const int count = int((4u << 20) / boardRequest().size()) + 100;
        long peakWith = 0, peakWithout = 0;
        double with = backgroundRun(count, true, peakWith);
        double without = backgroundRun(count, false, peakWithout);
        std::printf("%-12s 4 MB of board requests waiting in the background: first frame back %.3f s "
                    "(run %.2f s against %.2f s), peak %.1f MB (%.1f MB without the frame)\n",
                    "background", std::max(0.0, with - without), with, without, double(peakWith) / 1024,
                    double(peakWithout) / 1024);
        check(with - without < 1, "the first frame back in under 1 s");
        check(peakWith < 100 * 1024, "peak memory under 100 MB");
    }
    std::printf(failures ? "flood: %d targets missed\n" : "flood: every target met\n", failures);
    return failures ? 1 : 0;
}
