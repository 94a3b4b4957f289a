#pragma once
#include <functional>
#include <vector>

#include "bot/LevelRun.h"
#include "bot/RunResult.h"

namespace host::bot {

// Called in the parent each time a run has ended, with the number ended so far.
using RunProgress = std::function<void(const RunResult& result, size_t done)>;

// Plays every run in a process of its own, at most jobs at a time: a run shares no state with
// another (its own store in a fresh temporary folder, removed afterwards; its own random stream,
// which the process-wide generator could not give threads). Each child reports one JSON line
// through a pipe. A child that crashes or is stopped by the watchdog is reported as failed or
// hung. The results come back in the order of requests, whatever order the runs ended in. Each
// request's saveDir is replaced by the run's temporary folder.
std::vector<RunResult> playAll(const std::vector<RunRequest>& requests, int jobs,
                               const RunProgress& progress);

// Wall-clock seconds a single run may take before its process is stopped as hung.
constexpr unsigned RUN_WATCHDOG_SECONDS = 600;

} // namespace host::bot
