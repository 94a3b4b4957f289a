#include "driver/HeadlessRun.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <memory>
#include <thread>

#include "GameSession.h"
#include "LogCapture.h"
#include "RunPlan.h"
#include "driver/Screenshot.h"
#include "driver/ScriptPlayer.h"
#include "driver/StateDump.h"
#include "engine/backend/null/NullAudio.h"
#include "engine/backend/null/NullRenderer.h"
#include "engine/core/Director.h"
#include "engine/platform/Audio.h"
#include "engine/platform/View.h"

namespace host {
namespace {

constexpr float FRAME_SECONDS = 1.0f / 60;

std::atomic<bool> interrupted{false};

extern "C" void onInterrupt(int) {
    interrupted = true;
}

// The null backend under one headless run; the session tears the engine down.
class HeadlessGame {
public:
    explicit HeadlessGame(RunPlan& plan)
        : m_plan(plan), m_log(true), m_screenshot(plan.options.frame.value_or(FrameSize{800, 1280})) {}

    // Starts the session on the null backend.
    bool start(std::string& error) {
        auto audio = std::make_unique<eng::NullAudio>();
        m_audio = audio.get();
        FrameSize frame = m_plan.options.frame.value_or(FrameSize{800, 1280});
        SessionBackend backend;
        backend.view = eng::View::create(
            "My Game", eng::Size(static_cast<float>(frame.width), static_cast<float>(frame.height)));
        backend.renderer = &m_renderer;
        backend.audio = std::move(audio);
        return m_session.start(m_plan, std::move(backend), error);
    }

    // One frame of exactly 1/60 s; while the app is in the background the game stands still.
    // settle: the app layer's answers to what the game asked are in first (a script's run).
    void frame(bool settle = false) {
        if (settle) {
            m_session.settleAppLayer();
        }
        eng::Director* director = eng::Director::getInstance();
        if (director->isAnimating()) {
            director->mainLoop(FRAME_SECONDS);
        }
        m_session.stepDone();
    }

    std::string dump(const std::string& path) {
        driver::DumpExtras extras;
        extras.log = m_log.lines();
        extras.logDropped = m_log.droppedLines();
        extras.audioJson = m_audio->callsJson();
        return driver::writeStateDump(path, extras);
    }

    std::string screenshot(const std::string& path) { return m_screenshot.take(path); }
    GameInput& input() { return m_session.input(); }
    int startFailureCode() const { return m_session.startFailureCode(); }

private:
    RunPlan& m_plan;
    LogCapture m_log;
    eng::NullRenderer m_renderer;
    eng::NullAudio* m_audio = nullptr;
    // Before the session: its software renderer outlives the director and the textures.
    driver::Screenshot m_screenshot;
    GameSession m_session;
};

// Returns the exit code; a failure's "script:LINE: message" goes to failure.
int playScript(HeadlessGame& game, driver::ScriptPlayer& player, std::string& failure) {
    eng::Director* director = eng::Director::getInstance();
    while (!director->isEndRequested()) {
        switch (player.beforeFrame()) {
        case driver::ScriptPlayer::Next::Failed:
            failure = player.error();
            return 2;
        case driver::ScriptPlayer::Next::Finished:
            return 0;
        case driver::ScriptPlayer::Next::Frame:
            game.frame(true);
            break;
        }
    }
    eng::log("driver: the game ended itself at script line %d", player.currentLine());
    return 0;
}

// No script: real time, until the game ends or the process is told to stop.
int runUntilEnd(HeadlessGame& game) {
    std::signal(SIGINT, onInterrupt);
    std::signal(SIGTERM, onInterrupt);
    auto step = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(FRAME_SECONDS));
    auto next = std::chrono::steady_clock::now();
    eng::Director* director = eng::Director::getInstance();
    while (!director->isEndRequested() && !interrupted) {
        game.frame();
        next += step;
        std::this_thread::sleep_until(next);
    }
    return 0;
}

} // namespace

int runHeadless(const Options& options) {
    RunPlan plan;
    if (int code = planRun(options, options.scriptPath, plan)) {
        return code;
    }
    int code = 0;
    // Printed after the game is torn down, so that it is the last line of the run.
    std::string failure;
    {
        HeadlessGame game(plan);
        std::string error;
        if (!game.start(error)) {
            failure = "match3: " + error;
            code = game.startFailureCode();
        } else if (!plan.hasScript) {
            code = runUntilEnd(game);
        } else {
            driver::ScriptPlayer player(plan.commands, game.input(),
                                        {[&game](const std::string& p) { return game.dump(p); },
                                         [&game](const std::string& p) { return game.screenshot(p); }});
            code = playScript(game, player, failure);
        }
    }
    if (!failure.empty()) {
        std::fprintf(stderr, "%s\n", failure.c_str());
    }
    return code;
}

} // namespace host
