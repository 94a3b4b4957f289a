#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "GameInput.h"
#include "runs/Run.h"

class GameScene;

namespace host {
class Recorder;
}

namespace host::runs {

// Watches the play screens of a session and turns each level played to its end into a Run: when
// a new play screen can first take input (the goal tip shows and its listeners are in), the
// board's generator is seeded with the run's own seed and the inputs from then on are recorded;
// when its result page shows, the run is handed to the sink. A level left before its end (Menu,
// Retry from the pause page) is dropped. The same watching replays a run on the service, where
// it seeds the generator with the seed the run names, so the board is the one the player had.
//
// The observers already set on the input and the bridge (a --record recording) go on seeing
// everything; stop() gives them back. Main thread.
class RunCapture : public InputObserver {
public:
    using Sink = std::function<void(Run run)>;
    // Where the seed of each run comes from: a fixed one (a replay; --seed, where the n-th run of
    // the session gets a seed made from it and n), or else the system's random numbers.
    struct Seeds {
        std::optional<long> fixed;
        bool replay = false;
    };

    RunCapture(GameInput& input, Sink sink, Seeds seeds);
    ~RunCapture() override;
    RunCapture(const RunCapture&) = delete;
    RunCapture& operator=(const RunCapture&) = delete;

    // After every simulation step.
    void stepDone();
    // Lets the earlier observers have the input and the bridge back. Safe to call twice.
    void stop();
    // A run is being recorded.
    bool recording() const { return m_recorder != nullptr; }
    // The run started and ended last (a replay reads its end).
    const std::optional<Run>& lastRun() const { return m_last; }
    bool started() const { return m_screen != nullptr; }

    void touch(eng::TouchPhase phase, const eng::Vec2& location) override;
    void keyReleased(int keyCode) override;
    void background() override;
    void foreground() override;
    void bridgeIncoming(const std::string& json) override;
    void boardSet(const std::vector<std::string>& rowsTopFirst) override;
    void storeSet(const std::string& key, const std::string& type, const std::string& value) override;
    void storeReset() override;
    void tilesSeeded(long seed) override;

    // The digest of the map a play screen loads (the worlds' level or the map file), or empty
    // when it cannot be read.
    static std::string mapDigest(const GameScene& screen);

private:
    void begin(GameScene& screen);
    void finish(GameScene& screen);
    void drop();
    long nextSeed();

    GameInput& m_input;
    Sink m_sink;
    Seeds m_seeds;
    InputObserver* m_earlier = nullptr;
    std::function<void(const std::string&)> m_earlierBridge;
    bool m_watching = true;
    // The play screen of the run under way (compared, never used once it is gone), and the last
    // one seen, so that each is started once.
    const GameScene* m_screen = nullptr;
    const GameScene* m_seen = nullptr;
    std::unique_ptr<Recorder> m_recorder;
    std::string m_recordingPath;
    Run m_run;
    std::optional<Run> m_last;
    long m_runsStarted = 0;
};

} // namespace host::runs
