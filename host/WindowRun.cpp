#include "WindowRun.h"

#include <SDL.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "AwayWatch.h"
#include "FixedStepClock.h"
#include "GameSession.h"
#include "GatedRenderer.h"
#include "LibraryMessages.h"
#include "LogCapture.h"
#include "RunPlan.h"
#include "ScreenshotKey.h"
#include "SessionLog.h"
#include "WindowSize.h"
#include "applayer/DesktopAppLayer.h"
#include "driver/ScriptPlayer.h"
#include "driver/StateDump.h"
#include "engine/backend/sdl/SdlAudio.h"
#include "engine/backend/sdl/SdlView.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/platform/Audio.h"
#include "menus/MainScene.h"

namespace host {
namespace {

using Clock = std::chrono::steady_clock;

std::string noDisplay(const std::string& reason) {
    return "no display (" + reason + "); run without a window with --headless";
}

// SDL takes X11 whenever there is an X display, unless SDL_VIDEODRIVER names another driver.
bool willUseX11() {
    const char* display = std::getenv("DISPLAY");
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    return display && *display && (!asked || !*asked || std::strcmp(asked, "x11") == 0);
}

// SDL's video subsystem, held for the whole run: each start costs 15 to 50 ms (the connection to
// the window system, its input methods), so the display check, the display's size and the window
// share one start instead of making three.
class VideoSubsystem {
public:
    VideoSubsystem() = default;
    VideoSubsystem(const VideoSubsystem&) = delete;
    VideoSubsystem& operator=(const VideoSubsystem&) = delete;
    ~VideoSubsystem() {
        if (m_started) {
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
        }
    }
    bool start(std::string& error) {
        // The game takes no typed text, so the compose table (dead keys, Compose sequences) that
        // Xlib reads through as the video starts, 13 ms of the first frame, is left unread, unless
        // the player named one. Only for X11: xkbcommon under Wayland reports /dev/null as a
        // compose file it cannot read.
        if (willUseX11()) {
            setenv("XCOMPOSEFILE", "/dev/null", 0);
        }
        m_started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
        if (!m_started) {
            error = SDL_GetError();
        }
        return m_started;
    }

private:
    bool m_started = false;
};

// Without a display SDL quietly falls back to drivers that show nothing; a window nobody sees is
// no window, unless SDL_VIDEODRIVER asked for one of them on purpose.
bool findDisplay(VideoSubsystem& video, int& width, int& height, std::string& error) {
    if (!video.start(error)) {
        return false;
    }
    std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if ((driver == "offscreen" || driver == "dummy") && !(asked && driver == asked)) {
        error = "SDL found no screen to show a window on";
        return false;
    }
    return eng::SdlView::usableDisplaySize(width, height, error);
}

// The replay of a recording, or a script of one's own (--window), if one was asked for: its lines
// run before the steps they belong to; when it is over the game simply goes on and the player can
// take over. (A recording has no dump or screenshot line: only a script reaches those.)
class Replay {
public:
    Replay(const RunPlan& plan, GameInput& input, const LogCapture& log)
        : m_active(plan.hasScript),
          m_player(plan.commands, input,
                   {[&log](const std::string& path) { return dump(path, log); },
                    [](const std::string&) {
                        eng::log("replay: screenshots are for headless runs; skipped");
                        return std::string();
                    }}) {}

    // Before each step. False when the recording failed (see error()).
    bool beforeStep() {
        if (!m_active) {
            return true;
        }
        switch (m_player.beforeFrame()) {
        case driver::ScriptPlayer::Next::Frame:
            return true;
        case driver::ScriptPlayer::Next::Finished:
            eng::log("replay: the recording is over; the game goes on");
            m_active = false;
            return true;
        case driver::ScriptPlayer::Next::Failed:
            m_active = false;
            return false;
        }
        return true;
    }
    const std::string& error() const { return m_player.error(); }
    bool active() const { return m_active; }

private:
    // The window's audio records nothing, so a dump here has no audio calls.
    static std::string dump(const std::string& path, const LogCapture& log) {
        driver::DumpExtras extras;
        extras.log = log.lines();
        extras.logDropped = log.droppedLines();
        return driver::writeStateDump(path, extras);
    }
    bool m_active;
    driver::ScriptPlayer m_player;
};

// A sound effect takes up to 5 ms to decode.
constexpr double kSpareForDecoding = 0.008;

// Milliseconds to wait for a moment seconds ahead: rounded up, so the wait never ends early.
int waitMilliseconds(double seconds) {
    return seconds > 0 ? static_cast<int>(std::ceil(seconds * 1000)) : 0;
}

// The frame loop. Real time is turned into fixed steps; input is handled between them; the last
// state of a round of steps is drawn once. The wait ends when the next step falls due, counted
// from the start of the last round, so the time a frame took to draw does not delay the next
// step. A frame drawn is handed to the window at the next step's time: frames then reach the
// window at the steps' steady pace, however long each took to draw (the very first is shown at
// once). Waiting for events (or the next step) keeps the loop from spinning while nothing
// happens; in the background no step runs at all.
int loop(eng::SdlView& view, GatedRenderer& gate, GameSession& session, Replay& replay,
         std::string& failure) {
    eng::Director* director = eng::Director::getInstance();
    eng::SdlRenderer& window = *view.getRenderer();
    window.setShowingDeferred(true);
    FixedStepClock clock;
    // The first step (and so the first frame) is due at once.
    Clock::time_point last = Clock::now() - std::chrono::duration_cast<Clock::duration>(
                                                std::chrono::duration<double>(clock.stepSeconds()));
    bool shown = false;
    AwayWatch away;
    auto untilNextStep = [&clock, &last] {
        return clock.untilNextStep() - std::chrono::duration<double>(Clock::now() - last).count();
    };
    while (!director->isEndRequested() && !view.isCloseRequested()) {
        if (director->isAnimating()) {
            view.waitEvents(waitMilliseconds(untilNextStep()));
        } else {
            view.waitEvents(250);
        }
        // A sleep of the computer or a program that stood still is a trip to the background and
        // back, as losing the focus would have been: a level comes back paused. A replay keeps to
        // what was recorded.
        if (away.cameBack(AwayWatch::bootSeconds()) && director->isAnimating() && !replay.active()) {
            eng::log("window: %.0f s away (the computer slept or the game stood still)", away.lastGap());
            session.input().background();
            session.input().foreground();
        }
        Clock::time_point now = Clock::now();
        double elapsed = std::chrono::duration<double>(now - last).count();
        last = now;
        // Time spent in the background is not played.
        int steps = session.dueSteps(clock, elapsed);
        if (steps > 0) {
            window.showPendingFrame();
        }
        if (!session.runSteps(steps, clock, [&replay] { return replay.beforeStep(); })) {
            failure = replay.error();
            return 2;
        }
        if (gate.drawMissedFrame() && !shown) {
            shown = window.showPendingFrame();
        }
        // In the background no step runs, and so nothing is drawn; a window uncovered or resized
        // there (or the pause page that going there opened) still needs its picture, now.
        if (!director->isAnimating() && director->needsRedraw()) {
            gate.drawNow();
            shown = window.showPendingFrame() || shown;
        }
        // Sound effects asked for at start-up are decoded after the first frame, one at a time
        // while a step leaves time to spare.
        if (shown && untilNextStep() > kSpareForDecoding) {
            eng::AudioEngine::getInstance()->decodeNextPreloaded();
        }
    }
    return 0;
}

} // namespace

int runWindow(const Options& options) {
    RunPlan plan;
    if (int code = planRun(options, options.scriptPath, plan)) {
        return code;
    }
    // Every line is kept for a script's dumps and written to the session's log file; the
    // terminal gets the warnings (every line with --verbose).
    LogCapture log(false);
    SessionLog sessionLog(defaultLogPath(), plan.options.verbose);
    routeLibraryMessages();
    int displayWidth = 0, displayHeight = 0;
    std::string error;
    // The title's pictures decode on a worker while SDL opens the display and the window (some
    // 25 ms each). The session tears the director down; without a window this does.
    struct DirectorTearDown {
        ~DirectorTearDown() { eng::Director::destroyInstance(); }
    } tearDown;
    MainScene::preloadArt();
    eng::SdlView::setApplicationId(MATCH3_APP_ID);
    VideoSubsystem video; // outlives the window
    if (!findDisplay(video, displayWidth, displayHeight, error)) {
        std::fprintf(stderr, "match3: %s\n", noDisplay(error).c_str());
        return 2;
    }
    WindowLayout layout = chooseWindowLayout(displayWidth, displayHeight, plan.options.frame);
    eng::SdlView* view = eng::SdlView::create(MATCH3_TITLE, layout.window.width, layout.window.height,
                                              plan.options.fullscreen, error);
    if (!view) {
        std::fprintf(stderr, "match3: %s; run without a window with --headless\n", error.c_str());
        return 2;
    }
    view->setIcon("icon.png");
    // The game lays itself out for the device frame; the window, whatever size it got, shows it.
    eng::Size windowSize = view->getWindowSize();
    view->setFrameSize(eng::Size(float(layout.frame.width), float(layout.frame.height)));
    view->setWindowSize(windowSize);
    int code = 0;
    std::string failure;
    {
        // The director owns the view from here on; the session tears both down.
        GameSession session;
        GatedRenderer gate(*view->getRenderer());
        view->onEnterBackground = [&session] { session.input().background(); };
        view->onEnterForeground = [&session] { session.input().foreground(); };
        view->onScreenshotKey = [frame = layout.frame] { saveScreenshot(frame, screenshotFolder()); };
        view->onTouchQueued = [&session](eng::TouchPhase phase, const eng::Vec2& location) {
            session.input().windowTouchQueued(phase, location);
        };
        view->onKeyQueued = [&session](int keyCode, bool pressed) {
            session.input().windowKeyQueued(keyCode, pressed);
        };
        SessionBackend backend;
        backend.view = view;
        backend.renderer = &gate;
        backend.audio = eng::SdlAudio::create();
        if (!session.start(plan, std::move(backend), error)) {
            failure = "match3: " + error;
            code = session.startFailureCode();
        } else {
            // In a window, Rate and More open the game's home page in the browser.
            if (auto* desktop = dynamic_cast<DesktopAppLayer*>(session.appLayer())) {
                desktop->setHomePageOpener(MATCH3_HOMEPAGE, [](const std::string& url) {
                    return SDL_OpenURL(url.c_str()) == 0;
                });
            }
            Replay replay(plan, session.input(), log);
            code = loop(*view, gate, session, replay, failure);
        }
        eng::Director::getInstance()->setRenderer(nullptr);
    }
    if (!failure.empty()) {
        std::fprintf(stderr, "%s\n", failure.c_str());
    }
    return code;
}

} // namespace host
