/*
 * Plays a submitted recording through a real game session without a window or sound, and reports
 * how the level ended. replayRun first checks the text, its head and its length against what the
 * run claims, so a bad recording is refused before a session is started. It then runs frames until
 * RunCapture has seeded the board, feeds the commands through the script player, and takes the end
 * from RunCapture's last run. Every refusal returns a result with replayed false and the reason in
 * error.
 */
#include "runs/RunReplay.h"

#include "Folders.h"
#include "app/SavedKeys.h"
#include "GameSession.h"
#include "driver/ScriptParser.h"
#include "driver/ScriptPlayer.h"
#include "driver/ScriptSetup.h"
#include "engine/backend/null/NullAudio.h"
#include "engine/backend/null/NullRenderer.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/platform/View.h"
#include "runs/RunCapture.h"

namespace host::runs {
namespace {

constexpr float FRAME_SECONDS = 1.0f / 60;
// The level can take input within a second of the launch; ten mean it never opened.
constexpr long OPENING_FRAMES = 10 * 60;
// A recording ends on the frame its result page showed; a little more is allowed for rounding.
constexpr long CLOSING_FRAMES = 2 * 60;

// Of what a recording may hold, what a run's holds after its head: a board set by hand or a
// store changed on the way is no run a player played.
bool runMayHold(const driver::Command& c, std::string& why) {
    using K = driver::CommandKind;
    // The accepted kinds are listed and the rest refused, so a command kind added to the driver
    // stays out of runs until it is named here.
    switch (c.kind) {
    case K::Frames:
    case K::Down:
    case K::Move:
    case K::Up:
    case K::Key:
    case K::Pad:
    case K::Background:
    case K::Foreground:
    case K::Bridge:
        return true;
    default:
        why = eng::format("line %d: a run's recording holds only inputs and frames", c.line);
        return false;
    }
}

// Estimates the frames a recording takes: a Frames command counts its number, and another command
// one frame unless it is queued or of a kind excluded below. Frames 10, an unqueued Down, Frames 5
// and a queued Up make 16. Counting stops once the limit is passed, so the sum is exact only up to
// MAX_RUN_FRAMES.
long framesOf(const std::vector<driver::Command>& commands) {
    long frames = 0;
    for (const driver::Command& c : commands) {
        if (c.kind == driver::CommandKind::Frames) {
            frames += c.count;
        } else if (c.kind != driver::CommandKind::Bridge && c.kind != driver::CommandKind::StoreReset &&
                   c.kind != driver::CommandKind::Background && c.kind != driver::CommandKind::Foreground &&
                   !c.queued) {
            ++frames;
        }
        if (frames > MAX_RUN_FRAMES) {
            break;
        }
    }
    return frames;
}

ReplayResult refused(const std::string& why) {
    ReplayResult r;
    r.error = why;
    return r;
}

} // namespace

ReplayResult replayRun(const Run& run, const std::string& assetsDir, const std::string& saveDir, int mapSeconds) {
    // The one reader of recordings: only the lines a recording holds, as --replay takes them.
    if (std::optional<driver::ScriptError> error =
            driver::checkScript(run.recording, driver::ScriptDialect::Recording)) {
        return refused("the recording is not one the game writes: " + driver::formatScriptError(*error));
    }
    driver::ParsedScript parsed = driver::parseScript(run.recording);
    if (parsed.error) {
        return refused("the recording is not a driver script: " + driver::formatScriptError(*parsed.error));
    }
    std::vector<driver::Command> commands = std::move(parsed.commands);
    // Takes the head (seed, level, frame, store lines) apart from the commands; the check on
    // inputs below is meant for what remains.
    driver::ScriptSetup setup = driver::takeSetup(commands);
    for (const driver::Command& c : setup.storeLines) {
        // The run starts from the player's store; only the level's own clock is ranked.
        if (c.kind == driver::CommandKind::StoreSet && c.text == savedkeys::RELAXED_CLOCK && c.value != "0") {
            return refused(eng::format("line %d: the run was played on a relaxed clock", c.line));
        }
    }
    std::string why;
    for (const driver::Command& c : commands) {
        if (!runMayHold(c, why)) {
            return refused(why);
        }
    }
    // A recording without a seed line is refused as well, since its board could not be matched to
    // the run.
    if (!setup.seed || *setup.seed != run.seed) {
        return refused("the recording's seed is not the run's");
    }
    if (setup.appLayer && *setup.appLayer != AppLayerKind::None) {
        return refused("a run's recording carries its app layer's answers (app-layer none)");
    }
    // The first test catches a level named on one side only, which also makes the reads of
    // setup.level after it valid. For a map file neither side names a level, and the check passes.
    if (run.level.has_value() != setup.level.has_value() ||
        (run.level && (run.level->world != setup.level->world || run.level->level != setup.level->level))) {
        return refused("the recording opens another level than the run names");
    }
    // 108000 frames, 30 minutes at 60 a second, still pass; one more is refused.
    if (framesOf(commands) > MAX_RUN_FRAMES) {
        return refused("the recording is longer than 30 minutes of play");
    }

    RunPlan plan;
    plan.setup = setup;
    Options& options = plan.options;
    options.assetsDir = assetsDir;
    options.saveDir = saveDir;
    options.seed = run.seed;
    options.appLayer = AppLayerKind::None;
    options.headless = true;
    options.level = setup.level;
    // The time limit comes from the caller, not from the run's own claim.
    if (!run.mapPath.empty()) {
        options.mapPath = run.mapPath;
        options.mapSeconds = mapSeconds;
    }
    FrameSize frame = setup.frame.value_or(FrameSize{800, 1280});
    std::string error;
    if (!prepareSaveFolder(options, error) || !prepareAssetsFolder(options, error)) {
        return refused("the replay could not start: " + error);
    }
    // Declared outside the block because the session's backend holds a plain pointer to it: the
    // session must be gone before the renderer is.
    eng::NullRenderer renderer;
    ReplayResult result;
    {
        GameSession session;
        SessionBackend backend;
        backend.view = eng::View::create("My Game", eng::Size(float(frame.width), float(frame.height)));
        backend.renderer = &renderer;
        backend.audio = std::make_unique<eng::NullAudio>(false);
        if (!session.start(plan, std::move(backend), error)) {
            return refused("the replay could not start: " + error);
        }
        // Made after the session and so destroyed before it, on the early returns too, while the
        // input it must give back still exists. The empty sink and the replay flag mean nothing is
        // recorded or sent.
        RunCapture capture(session.input(), {}, RunCapture::Seeds{run.seed, true});
        eng::Director* director = eng::Director::getInstance();
        auto frameOnce = [&] {
            director->mainLoop(FRAME_SECONDS);
            session.stepDone();
            capture.stepDone();
            ++result.frames;
        };
        // Runs until capture has begun the run, which is the moment the player's recording
        // started; an input played earlier would fall on the wrong frame.
        for (long i = 0; i < OPENING_FRAMES && !capture.started(); ++i) {
            frameOnce();
        }
        if (!capture.started()) {
            return refused("the level did not open");
        }
        // The opening frames are not part of the recording, so the count starts again here.
        result.frames = 0;
        driver::ScriptPlayer player(commands, session.input(), {});
        bool more = true;
        while (more && !capture.lastRun() && !director->isEndRequested()) {
            switch (player.beforeFrame()) {
            case driver::ScriptPlayer::Next::Frame:
                frameOnce();
                // A finished run also makes started() false, so lastRun() is asked too; with
                // neither, the level was left and further commands would play into another screen.
                more = capture.started() || capture.lastRun();
                break;
            case driver::ScriptPlayer::Next::Finished:
                more = false;
                break;
            case driver::ScriptPlayer::Next::Failed:
                return refused("the recording failed: " + player.error());
            }
        }
        // Allows up to 120 more frames without input for the result page to show, and none if the
        // level was left.
        for (long i = 0; i < CLOSING_FRAMES && capture.started() && !capture.lastRun(); ++i) {
            frameOnce();
        }
        if (!capture.lastRun()) {
            // Still started means the inputs ran out in mid-level; otherwise capture dropped the
            // run because its screen went away.
            return refused(capture.started() ? "the recording ends before the level does"
                                             : "the recording leaves the level before its end");
        }
        result.replayed = true;
        result.end = capture.lastRun()->end;
        result.timeLimit = capture.lastRun()->timeLimit;
        result.mapDigest = capture.lastRun()->mapDigest;
        // The results are copied out by now, and the observers are given back while the session is
        // still alive.
        capture.stop();
    }
    return result;
}

} // namespace host::runs
