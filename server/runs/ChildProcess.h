#pragma once
#include <chrono>
#include <string>
#include <vector>

namespace server {

struct ChildResult {
    bool started = false;
    bool timedOut = false;
    // The exit code, or -1 when the child died of a signal (then signal says which).
    int exitCode = -1;
    int signal = 0;
    std::string out;
};

// Runs argv[0] (a path) with argv, input on its standard input and its standard output
// collected (at most 1 MiB; standard error stays the server's), for at most timeout of real time
// (then it is killed). Safe in a server with many threads: the child is spawned, never forked.
ChildResult runChild(const std::vector<std::string>& argv, const std::string& input,
                     std::chrono::milliseconds timeout);

} // namespace server
