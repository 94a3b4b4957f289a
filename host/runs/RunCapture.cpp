/*
 * Follows one play screen at a time from its first possible input to its result page and makes a
 * Run of it. stepDone() drives this: it calls begin() on a new screen, finish() once the result
 * shows, and drop() when the screen goes away first. In between, the observer callbacks pass each
 * input to the earlier observer and then to the run's recorder, which writes to a temporary file
 * that finish() reads back. In replay mode the same steps run without a recorder or a sink, and
 * only the seed and the end matter.
 */
#include "runs/RunCapture.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "Recorder.h"
#include "board/GameBox.h"
#include "engine/base/Log.h"
#include "engine/bridge/Bridge.h"
#include "engine/core/Director.h"
#include "app/SavedKeys.h"
#include "app/RandomSeed.h"
#include "app/Settings.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "engine/platform/View.h"
#include "net/Sha256.h"
#include "play/GameScene.h"
#include "play/GameSceneState.h"

namespace host::runs {

RunCapture::RunCapture(GameInput& input, Sink sink, Seeds seeds)
    : m_input(input), m_sink(std::move(sink)), m_seeds(seeds) {
    m_earlier = input.observer();
    input.setObserver(this);
    eng::Bridge* bridge = eng::Bridge::getInstance();
    eng::Bridge::Observer earlier = bridge->incomingObserver();
    // What an earlier observer (the session's recording) sees of the bridge it still sees.
    bridge->setIncomingObserver([this, earlier](const std::string& json) {
        if (earlier) {
            earlier(json);
        }
        if (m_recorder) {
            m_recorder->bridgeIncoming(json);
        }
    });
    // Moved only now, after the lambda has taken its own copy; this one is kept for stop() to put
    // back.
    m_earlierBridge = std::move(earlier);
}

RunCapture::~RunCapture() {
    stop();
}

void RunCapture::stop() {
    if (!m_watching) {
        return;
    }
    // An unfinished run is discarded first, so its temporary file does not stay behind. Clearing
    // m_watching at the end makes the destructor's call a no-op after an explicit stop().
    drop();
    m_input.setObserver(m_earlier);
    eng::Bridge::getInstance()->setIncomingObserver(m_earlierBridge);
    m_watching = false;
}

// A replay gets the named seed unchanged, whatever the count. Otherwise a fixed seed is mixed with
// the run's number: seed 1 gives 1000004 for the first run and 1000005 for the second. The masks
// keep these and the random seeds within 31 bits, so they are never negative.
long RunCapture::nextSeed() {
    ++m_runsStarted;
    if (m_seeds.replay && m_seeds.fixed) {
        return *m_seeds.fixed;
    }
    if (m_seeds.fixed) {
        // Reproducible sessions get reproducible runs, each with a board of its own.
        return long((uint64_t(*m_seeds.fixed) * 1000003u + uint64_t(m_runsStarted)) & 0x7fffffff);
    }
    // Without random digits the clock's seconds serve as the seed.
    std::string hex = net::randomHex(4);
    return hex.empty() ? long(std::time(nullptr) & 0x7fffffff) : long(std::stoul(hex, nullptr, 16) & 0x7fffffff);
}

std::string RunCapture::mapDigest(const GameScene& screen) {
    std::string bytes;
    if (!eng::FileUtils::getInstance()->getContents(screen.mapPath, bytes)) {
        return "";
    }
    return net::sha256Hex(bytes);
}

void RunCapture::stepDone() {
    if (!m_watching) {
        return;
    }
    // The recorder gets this step before the result is looked at, so the frame on which the result
    // page appears is still part of the recording.
    if (m_recorder) {
        m_recorder->stepDone();
    }
    GameScene* screen = findRunningGameScene();
    // m_seen keeps a screen from being started again after its run was finished, dropped or given
    // up. It is forgotten once another screen, or none, is running, because a later screen may be
    // allocated at the same address.
    if (screen != m_seen) {
        m_seen = nullptr;
    }
    if (m_screen) {
        // Only the addresses are compared: the old screen may already be destroyed. The result is
        // read through the pointer just found.
        if (screen != m_screen) {
            drop();
        } else if (screen->resultShown) {
            finish(*screen);
        }
        return;
    }
    if (screen && screen != m_seen && screen->goalTipShowing && screen->touchListener && !screen->levelMissing &&
        !screen->levelOver) {
        begin(*screen);
    }
}

// Both pointers are set first. The early returns for an unrecorded level clear m_screen but leave
// m_seen, so the next step does not try the same screen again; by then the board has its seed all
// the same.
void RunCapture::begin(GameScene& screen) {
    m_seen = &screen;
    m_screen = &screen;
    m_run = Run();
    m_run.seed = nextSeed();
    // The board fills from the generator once the goal tip goes: from this seed. A recording of
    // the session (--record) is told, so that it replays to the same boards.
    seedTileRandomWith(m_run.seed);
    if (m_earlier) {
        m_earlier->tilesSeeded(m_run.seed);
    }
    m_run.id = net::randomHex(16);
    if (screen.fromMapFile) {
        m_run.mapPath = screen.mapPath;
    } else {
        m_run.level = LevelChoice{screen.world, screen.level};
    }
    m_run.timeLimit = screen.timeLimit;
    m_run.mapDigest = mapDigest(screen);
    // A replay keeps m_screen set, so started() is true while recording() stays false.
    if (m_seeds.replay) {
        return;
    }
    if (settings::relaxedClock() != settings::RelaxedClock::Normal) {
        // Such a win is the player's own; the boards rank the level's own clock only.
        eng::log("runs: the relaxed clock is on; this level is not sent to the boards");
        m_screen = nullptr;
        return;
    }
    char path[] = "/tmp/match3-run-XXXXXX";
    int fd = mkstemp(path);
    if (fd < 0) {
        eng::warn("runs: no temporary file for the run's recording; this level is not sent");
        m_screen = nullptr;
        return;
    }
    // mkstemp is needed only for a name of its own; the recorder opens the file by its path.
    close(fd);
    m_recordingPath = path;
    RecordingStart start;
    start.commandLine = " (a level's run)";
    start.seed = m_run.seed;
    const eng::Size frame = eng::Director::getInstance()->getOpenGLView()->getFrameSize();
    start.frame = FrameSize{int(frame.width), int(frame.height)};
    start.level = m_run.level;
    start.mapPath = m_run.mapPath;
    if (!m_run.level) {
        start.mapSeconds = m_run.timeLimit;
    }
    // The settings the play screen reads (motion, keys, the cards already shown) make the run what
    // it was: the replay starts from the same store.
    for (const eng::UserDefault::Entry& e : eng::UserDefault::getInstance()->entries()) {
        start.store.push_back({e.key, e.type, e.value});
    }
    auto recorder = std::make_unique<Recorder>();
    std::string error;
    if (!recorder->open(m_recordingPath, start, error)) {
        eng::warn("runs: %s; this level is not sent", error.c_str());
        std::remove(m_recordingPath.c_str());
        m_screen = nullptr;
        return;
    }
    // Handed over only once it is open, so the callbacks never write to a recorder that failed to
    // start.
    m_recorder = std::move(recorder);
}

void RunCapture::finish(GameScene& screen) {
    m_run.end.won = screen.levelWon;
    // A lost level reports 0 stars and 0 seconds, whatever the screen still holds.
    m_run.end.stars = screen.levelWon ? screen.starCount : 0;
    m_run.end.score = screen.gameBox ? screen.gameBox->score : 0;
    m_run.end.secondsLeft = screen.levelWon ? screen.timeLeft : 0;
    m_screen = nullptr;
    if (m_recorder) {
        // The recorder is closed before its file is read back, and the file is removed once its
        // text is in the run.
        m_recorder->close();
        m_recorder.reset();
        std::ifstream file(m_recordingPath, std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        m_run.recording = text.str();
        std::remove(m_recordingPath.c_str());
    }
    // Kept in replay mode too, where lastRun() is the only way the end gets out.
    m_last = m_run;
    if (m_sink && !m_seeds.replay) {
        eng::log("runs: %s %s", m_run.level ? eng::format("level %d-%d", m_run.level->world, m_run.level->level).c_str()
                                              : "the map file",
                 describe(m_run.end).c_str());
        m_sink(m_run);
    }
}

// Leaves m_seen and m_last alone: the same screen is not begun again, and a replay can tell a
// level that was left (not started, no last run) from one that ended.
void RunCapture::drop() {
    m_screen = nullptr;
    if (m_recorder) {
        m_recorder->close();
        m_recorder.reset();
        std::remove(m_recordingPath.c_str());
    }
}

// This and the callbacks below replace the earlier observer on the input, so each must pass its
// call on, run or no run; without that a session recording would miss it.
void RunCapture::touch(eng::TouchPhase phase, const eng::Vec2& location) {
    if (m_earlier) {
        m_earlier->touch(phase, location);
    }
    if (m_recorder) {
        m_recorder->touch(phase, location);
    }
}

void RunCapture::keyReleased(int keyCode) {
    if (m_earlier) {
        m_earlier->keyReleased(keyCode);
    }
    if (m_recorder) {
        m_recorder->keyReleased(keyCode);
    }
}

void RunCapture::background() {
    if (m_earlier) {
        m_earlier->background();
    }
    if (m_recorder) {
        m_recorder->background();
    }
}

void RunCapture::foreground() {
    if (m_earlier) {
        m_earlier->foreground();
    }
    if (m_recorder) {
        m_recorder->foreground();
    }
}

// GameInput hands messages to the bridge, whose observer (set above) sees them as delivered.
void RunCapture::bridgeIncoming(const std::string&) {}

void RunCapture::boardSet(const std::vector<std::string>& rowsTopFirst) {
    if (m_earlier) {
        m_earlier->boardSet(rowsTopFirst);
    }
    if (m_recorder) {
        // A board set by hand is no run anyone played.
        eng::log("runs: the board was set by a script; this level is not sent");
        drop();
    }
}

void RunCapture::storeSet(const std::string& key, const std::string& type, const std::string& value) {
    if (m_earlier) {
        m_earlier->storeSet(key, type, value);
    }
    if (m_recorder) {
        m_recorder->storeSet(key, type, value);
    }
}

void RunCapture::storeReset() {
    if (m_earlier) {
        m_earlier->storeReset();
    }
    if (m_recorder) {
        m_recorder->storeReset();
    }
}

// begin() does not come through here: it tells m_earlier itself, and its own recorder, not yet
// open at that point, gets the seed through RecordingStart.
void RunCapture::tilesSeeded(long seed) {
    if (m_earlier) {
        m_earlier->tilesSeeded(seed);
    }
    if (m_recorder) {
        m_recorder->tilesSeeded(seed);
    }
}

} // namespace host::runs
