#pragma once
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>

#include "runs/Run.h"

namespace server {

// What a replay worker answered, or why there is no answer.
struct ReplayOutcome {
    enum class Kind {
        Replayed, // end, timeLimit and digest hold what the replay found
        Refused,  // the run cannot be replayed; message says why (the client's fault: 422)
        Busy,     // every worker stayed busy too long (503: send it again later)
        Failed,   // the worker crashed or ran out of time (503)
    } kind = Kind::Failed;
    std::string message;
    host::runs::RunEnd end;
    int timeLimit = 0;
    std::string digest;
    long frames = 0;
    double milliseconds = 0;
};

// Replays runs in worker processes of the server's own program ("replay-worker"), at most
// `workers` at once: a run is played by the game's own code, and a run that crashes or hangs its
// worker takes nothing else with it. A worker has `timeout` of real time; waiting for a free one
// ends after `queueWait`.
class RunVerifier {
public:
    RunVerifier(std::string program, std::string assetsDir, int workers,
                std::chrono::milliseconds timeout = std::chrono::seconds(30),
                std::chrono::milliseconds queueWait = std::chrono::seconds(10));

    // body: the run's JSON as the game sent it; mapPath and mapSeconds for the day's level.
    ReplayOutcome replay(const std::string& body, const std::string& mapPath = "", int mapSeconds = 0);
    int workers() const { return m_workers; }
    const std::string& assetsDir() const { return m_assets; }

private:
    ReplayOutcome runWorker(const std::string& body, const std::string& mapPath, int mapSeconds);

    const std::string m_program;
    const std::string m_assets;
    const int m_workers;
    const std::chrono::milliseconds m_timeout;
    const std::chrono::milliseconds m_queueWait;
    std::mutex m_mutex;
    std::condition_variable m_free;
    int m_busy = 0;
};

} // namespace server
