/*
 * Hands each run to a child process and turns what comes back into a ReplayOutcome. replay() takes
 * one of m_workers slots, waiting for a bounded time, runs the child without holding the mutex and
 * then gives the slot back; m_busy counts the slots in use and is touched only under m_mutex. The
 * end in the result is what the replay found; it is not compared here with the end that the run
 * claims.
 */
#include "runs/RunVerifier.h"

#include <rapidjson/document.h>

#include <vector>

#include "engine/bridge/JsonMembers.h"
#include "runs/ChildProcess.h"

namespace server {
namespace {

ReplayOutcome failed(ReplayOutcome::Kind kind, const std::string& message) {
    ReplayOutcome o;
    o.kind = kind;
    o.message = message;
    return o;
}

} // namespace

// At least one worker is kept, since with none the wait in replay() could never succeed.
RunVerifier::RunVerifier(std::string program, std::string assetsDir, int workers, std::chrono::milliseconds timeout,
                         std::chrono::milliseconds queueWait)
    : m_program(std::move(program)), m_assets(std::move(assetsDir)), m_workers(workers > 0 ? workers : 1),
      m_timeout(timeout), m_queueWait(queueWait) {}

ReplayOutcome RunVerifier::replay(const std::string& body, const std::string& mapPath, int mapSeconds) {
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (!m_free.wait_for(lock, m_queueWait, [this] { return m_busy < m_workers; })) {
            return failed(ReplayOutcome::Kind::Busy, "every replay worker is busy; send the run again later");
        }
        ++m_busy;
    }
    // The clock starts once a slot is taken, so milliseconds leaves the queueing out.
    auto start = std::chrono::steady_clock::now();
    ReplayOutcome outcome = runWorker(body, mapPath, mapSeconds);
    outcome.milliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        --m_busy;
    }
    // One freed slot can serve one waiter, so waking one is enough.
    m_free.notify_one();
    return outcome;
}

ReplayOutcome RunVerifier::runWorker(const std::string& body, const std::string& mapPath, int mapSeconds) {
    std::vector<std::string> args{m_program, "replay-worker", "--assets", m_assets};
    if (!mapPath.empty()) {
        args.insert(args.end(), {"--map", mapPath, "--map-seconds", std::to_string(mapSeconds)});
    }
    ChildResult child = runChild(args, body, m_timeout);
    if (!child.started) {
        return failed(ReplayOutcome::Kind::Failed, "a replay worker could not be started");
    }
    if (child.timedOut) {
        return failed(ReplayOutcome::Kind::Failed, "the replay took longer than its time");
    }
    const std::string& answer = child.out;
    rapidjson::Document d;
    d.Parse(answer.c_str());
    // Empty or cut-off output does not parse to an object, so replayed stays null; the signal, if
    // there was one, then tells why, as when the worker passed its processor-time limit.
    const rapidjson::Value* replayed = d.IsObject() ? eng::json::findMember(d, "replayed") : nullptr;
    if (!replayed || !replayed->IsBool()) {
        return failed(ReplayOutcome::Kind::Failed,
                      child.signal ? "the replay worker died (signal " + std::to_string(child.signal) + ")"
                                          : "the replay worker gave no answer");
    }
    ReplayOutcome o;
    if (!replayed->GetBool()) {
        o.kind = ReplayOutcome::Kind::Refused;
        eng::json::readString(d, "error", o.message);
        return o;
    }
    o.kind = ReplayOutcome::Kind::Replayed;
    const rapidjson::Value* end = eng::json::findObject(d, "end");
    int stars = 0, left = 0;
    if (end) {
        const rapidjson::Value* won = eng::json::findMember(*end, "won");
        // Members are tested for their type before use, so a missing one leaves false or 0 instead
        // of tripping an assertion.
        o.end.won = won && won->IsBool() && won->GetBool();
        eng::json::readInt(*end, "stars", stars);
        eng::json::readInt(*end, "secondsLeft", left);
        const rapidjson::Value* score = eng::json::findMember(*end, "score");
        o.end.score = score && score->IsInt64() ? score->GetInt64() : 0;
    }
    o.end.stars = stars;
    o.end.secondsLeft = left;
    eng::json::readInt(d, "timeLimit", o.timeLimit);
    eng::json::readString(d, "digest", o.digest);
    int frames = 0;
    eng::json::readInt(d, "frames", frames);
    o.frames = frames;
    return o;
}

} // namespace server
