#include "driver/HeadlessRun.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <thread>

#include "AppLayerChoice.h"
#include "GameInput.h"
#include "GameLaunch.h"
#include "LogCapture.h"
#include "RecordingSession.h"
#include "RunPlan.h"
#include "driver/ScriptPlayer.h"
#include "driver/StateDump.h"
#include "engine/backend/null/NullAudio.h"
#include "engine/backend/null/NullRenderer.h"
#include "engine/bridge/Bridge.h"
#include "engine/core/Director.h"
#include "engine/platform/Audio.h"
#include "engine/platform/UserDefault.h"
#include "engine/platform/View.h"

namespace host {
namespace {

constexpr float FRAME_SECONDS = 1.0f / 60;

std::atomic<bool> interrupted{false};

extern "C" void onInterrupt(int) {
    interrupted = true;
}

bool writeFile(const std::string& path, const std::string& text, std::string& error) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text << '\n';
    out.close();
    if (!out) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

// The engine services of one headless run, torn down in the reverse order of prepare().
class HeadlessGame {
public:
    explicit HeadlessGame(Options& options) : m_options(options), m_log(true) {}

    ~HeadlessGame() {
        m_recording.reset();
        if (m_appLayer) {
            m_appLayer->stop();
        }
        m_launch.reset();
        eng::Director::destroyInstance();
        eng::AudioEngine::setInstance(nullptr);
        eng::UserDefault::destroyInstance();
        eng::Bridge::getInstance()->reset();
    }

    // Everything up to the launch handler: the null backend, the app layer, the recording.
    bool prepare(std::string& error) {
        auto audio = std::make_unique<eng::NullAudio>();
        m_audio = audio.get();
        eng::AudioEngine::setInstance(std::move(audio));
        eng::Director* director = eng::Director::getInstance();
        director->setOpenGLView(eng::View::create("My Game", frameSize()));
        director->setRenderer(&m_renderer);
        m_appLayer = makeAppLayer(m_options, false);
        if (m_appLayer && !m_appLayer->start()) {
            error = "the app layer could not start (see the log above)";
            return false;
        }
        m_recording = std::make_unique<RecordingSession>();
        FrameSize frame{static_cast<int>(frameSize().width), static_cast<int>(frameSize().height)};
        return m_recording->begin(m_options, frame, m_input, error);
    }

    bool launch(std::string& error) {
        m_launch = std::make_unique<GameLaunch>();
        return m_launch->launch(m_options, error);
    }

    // One frame of exactly 1/60 s; while the app is in the background the game stands still.
    void frame() {
        eng::Director* director = eng::Director::getInstance();
        if (director->isAnimating()) {
            director->mainLoop(FRAME_SECONDS);
        }
        m_recording->stepDone();
    }

    std::string dump(const std::string& path) {
        driver::DumpExtras extras;
        extras.log = m_log.lines();
        extras.audioJson = m_audio->callsJson();
        if (path == "-") {
            std::string line = driver::buildStateDump(extras, false);
            std::fwrite(line.data(), 1, line.size(), stdout);
            std::fputc('\n', stdout);
            std::fflush(stdout);
            return "";
        }
        std::string error;
        return writeFile(path, driver::buildStateDump(extras, true), error) ? "" : "dump: " + error;
    }

    GameInput& input() { return m_input; }

private:
    eng::Size frameSize() const {
        return m_options.frame ? eng::Size(static_cast<float>(m_options.frame->width),
                                           static_cast<float>(m_options.frame->height))
                               : eng::Size(800, 1280);
    }

    Options& m_options;
    LogCapture m_log;
    eng::NullRenderer m_renderer;
    eng::NullAudio* m_audio = nullptr;
    std::unique_ptr<AppLayer> m_appLayer;
    std::unique_ptr<RecordingSession> m_recording;
    std::unique_ptr<GameLaunch> m_launch;
    GameInput m_input;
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
            game.frame();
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
        HeadlessGame game(plan.options);
        applyStartingStore(plan);
        std::string error;
        if (!game.prepare(error) || !game.launch(error)) {
            failure = "match3: " + error;
            code = 1;
        } else if (!plan.hasScript) {
            code = runUntilEnd(game);
        } else {
            driver::ScriptPlayer player(plan.commands, game.input(),
                                        {[&game](const std::string& p) { return game.dump(p); }, nullptr});
            code = playScript(game, player, failure);
        }
    }
    if (!failure.empty()) {
        std::fprintf(stderr, "%s\n", failure.c_str());
    }
    return code;
}

} // namespace host
