/*
 * Connects a Recorder to the two sources of input, the GameInput and the bridge, for the length of
 * a run. begin() opens the file and registers the recorder with both, stepDone() passes the steps
 * on, and end() undoes it. The GameInput must outlive the session, which keeps a bare pointer to
 * it.
 */
#include "RecordingSession.h"

#include <chrono>

#include "GameInput.h"
#include "Recorder.h"
#include "engine/base/Log.h"
#include "engine/bridge/Bridge.h"
#include "engine/platform/UserDefault.h"

namespace host {

RecordingSession::RecordingSession() = default;

RecordingSession::~RecordingSession() {
    end();
}

void RecordingSession::end() {
    if (!m_recorder) {
        return;
    }
    // Both observers refer to the recorder by bare pointer, so they are removed before it is
    // destroyed.
    eng::Bridge::getInstance()->setIncomingObserver(nullptr);
    m_input->setObserver(nullptr);
    m_recorder->close();
    m_recorder.reset();
}

bool RecordingSession::begin(Options& options, const FrameSize& frame, GameInput& input, std::string& error) {
    if (options.recordPath.empty()) {
        return true;
    }
    if (!options.seed) {
        auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::system_clock::now().time_since_epoch());
        // The mask keeps the low 31 bits, so the seed is never negative and fits a 32-bit long.
        options.seed = static_cast<long>(ms.count() & 0x7fffffff);
    }
    RecordingStart start;
    start.commandLine = options.commandLine;
    start.seed = *options.seed;
    start.frame = frame;
    start.level = options.level;
    start.mapPath = options.mapPath;
    start.mapSeconds = options.mapSeconds;
    for (const eng::UserDefault::Entry& e : eng::UserDefault::getInstance()->entries()) {
        start.store.push_back({e.key, e.type, e.value});
    }
    auto recorder = std::make_unique<Recorder>();
    if (!recorder->open(options.recordPath, start, error)) {
        return false;
    }
    // Reached only when the file is open; after a failed open nothing is registered.
    m_recorder = std::move(recorder);
    m_input = &input;
    input.setObserver(m_recorder.get());
    Recorder* r = m_recorder.get();
    eng::Bridge::getInstance()->setIncomingObserver(
        [r](const std::string& json) { r->bridgeIncoming(json); });
    eng::log("record: writing the session to %s (seed %ld)", options.recordPath.c_str(), *options.seed);
    return true;
}

void RecordingSession::stepDone() {
    if (m_recorder) {
        m_recorder->stepDone();
    }
}

} // namespace host
