#pragma once
#include <string>
#include <vector>

namespace server {

// The child process that replays one run: `match3-server replay-worker --assets DIR [--map FILE
// --map-seconds N]` reads the run's JSON on standard input and writes what the replay found as one
// JSON object on standard output ({"replayed":true,"end":{...},"timeLimit":N,"digest":D,
// "frames":N} or {"replayed":false,"error":TEXT}). It limits its own processor time and memory
// first, so that no run can hold the machine. Returns the exit code.
int runReplayWorker(const std::vector<std::string>& args);

} // namespace server
