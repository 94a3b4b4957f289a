#include "bot/LevelRun.h"

#include <cmath>
#include <string>
#include <vector>

#include "Folders.h"
#include "GameSession.h"
#include "board/GameBox.h"
#include "board/GameTile.h"
#include "engine/backend/null/NullAudio.h"
#include "engine/backend/null/NullRenderer.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/platform/Audio.h"
#include "engine/platform/View.h"
#include "play/GameScene.h"
#include "play/GameSceneState.h"

namespace host::bot {
namespace {

constexpr float FRAME_SECONDS = 1.0f / 60;
constexpr int FRAMES_PER_SECOND = 60;
// A phone-shaped frame: the board fills it at scale 1, so design and touch coordinates agree.
constexpr FrameSize FRAME{800, 1280};
// The goal tip shows within a second of the launch; ten mean the level never opened.
constexpr long OPENING_FRAME_CAP = 10 * FRAMES_PER_SECOND;
// Game seconds past the time limit after which a level that is still undecided counts as hung.
constexpr long HANG_MARGIN_SECONDS = 60;
// The board logs this line each time it replaces all its tiles.
constexpr const char* REPLACEMENT_LINE = "new Scene-----";

} // namespace

// The null backend and the game session of one run. The log sink counts board replacements and
// swallows every other line: a run's log is of no use to the report.
struct LevelRun::Engine {
    explicit Engine(int& replacements) {
        m_previousSink = eng::setLogSink([&replacements](const std::string& line) {
            if (line == REPLACEMENT_LINE) {
                ++replacements;
            }
        });
    }
    ~Engine() {
        // The session ends the director, which draws through the renderer: it goes first.
        session.reset();
        eng::setLogSink(m_previousSink);
    }

    eng::NullRenderer renderer;
    std::unique_ptr<GameSession> session;

private:
    eng::LogSink m_previousSink;
};

LevelRun::LevelRun(RunRequest request) : m_request(std::move(request)) {
    m_result.world = m_request.level.world;
    m_result.level = m_request.level.level;
    m_result.run = m_request.run;
    m_result.seed = m_request.seed;
}

LevelRun::~LevelRun() = default;

bool LevelRun::start() {
    RunPlan plan;
    Options& options = plan.options;
    options.assetsDir = m_request.assetsDir;
    options.saveDir = m_request.saveDir;
    options.seed = m_request.seed;
    options.appLayer = AppLayerKind::None;
    options.headless = true;
    if (m_request.mapPath.empty()) {
        options.level = m_request.level;
    } else {
        options.mapPath = m_request.mapPath;
        options.mapSeconds = m_request.timeLimit;
    }
    std::string error;
    if (!prepareSaveFolder(options, error) || !prepareAssetsFolder(options, error)) {
        finish(Outcome::Failed, error);
        return false;
    }
    m_engine = std::make_unique<Engine>(m_result.replacements);
    SessionBackend backend;
    backend.view = eng::View::create("My Game", eng::Size(float(FRAME.width), float(FRAME.height)));
    backend.renderer = &m_engine->renderer;
    backend.audio = std::make_unique<eng::NullAudio>(false);
    m_engine->session = std::make_unique<GameSession>();
    if (!m_engine->session->start(plan, std::move(backend), error)) {
        finish(Outcome::Failed, error);
        return false;
    }
    return true;
}

GameScene* LevelRun::scene() const {
    return m_engine ? findRunningGameScene() : nullptr;
}

bool LevelRun::boardAtRest(const GameScene& screen) {
    const GameBox* board = screen.gameBox.get();
    if (!board || board->settlePending || screen.getActionByTag(GameBox::TAG_WAIT)) {
        return false;
    }
    for (int y = 0; y < GameBox::ROWS; ++y) {
        for (int x = 0; x < GameBox::COLUMNS; ++x) {
            const GameTile* tile = board->objectAtXandY(x, y);
            bool rocking = screen.hintShowing && (tile == screen.hintTile1 || tile == screen.hintTile2);
            if (tile->node && !rocking && tile->node->getNumberOfRunningActions() > 0) {
                return false;
            }
        }
    }
    return true;
}

RunResult LevelRun::play() {
    if (!m_engine && !finished() && !start()) {
        return m_result;
    }
    while (!finished()) {
        step();
    }
    return m_result;
}

void LevelRun::step() {
    if (finished()) {
        return;
    }
    if (eng::Director::getInstance()->isEndRequested()) {
        finish(Outcome::Failed, "the game ended itself");
        return;
    }
    GameScene* screen = scene();
    if (m_phase == Phase::Opening) {
        open(screen);
    } else if (!screen) {
        finish(Outcome::Failed, "the play screen went away");
    } else {
        play(*screen);
    }
    if (!finished()) {
        frame();
    }
}

void LevelRun::frame() {
    eng::Director::getInstance()->mainLoop(FRAME_SECONDS);
    m_engine->session->stepDone();
    if (m_phase == Phase::Playing) {
        ++m_result.frames;
    }
}

// Waits for the goal tip to settle and taps it away, the way a player starts a level.
void LevelRun::open(GameScene* screen) {
    if (++m_openingFrames > OPENING_FRAME_CAP) {
        finish(Outcome::Failed, "the level did not open");
        return;
    }
    if (!screen) {
        return;
    }
    if (screen->levelMissing) {
        finish(Outcome::Failed, "the level cannot be loaded");
        return;
    }
    GameInput& input = m_engine->session->input();
    const eng::Vec2 middle(FRAME.width / 2.0f, FRAME.height / 2.0f);
    if (m_finger == Finger::Down) {
        input.touch(eng::TouchPhase::Ended, middle);
        m_finger = Finger::Up;
        m_tapped = true;
        return;
    }
    if (m_tapped && !screen->goalTipShowing) {
        m_phase = Phase::Playing;
        m_result.timeLimit = screen->timeLimit;
        return;
    }
    const eng::Node* tip = screen->getChildByTag(GameScene::TAG_GOAL_TIP);
    if (!screen->goalTipShowing || !screen->touchListener || (tip && tip->getNumberOfRunningActions() > 0)) {
        return;
    }
    if (m_request.timeLimit) {
        screen->timeLimit = *m_request.timeLimit;
        screen->timeLeft = *m_request.timeLimit;
    }
    input.touch(eng::TouchPhase::Began, middle);
    m_finger = Finger::Down;
}

void LevelRun::play(GameScene& screen) {
    // Every rest is looked at once, also the one that decides the level.
    if (m_finger == Finger::Up && m_restFrames == 0 && boardAtRest(screen) && !picturesMatchBoard(screen)) {
        return;
    }
    if (screen.levelOver) {
        finish(screen.levelWon ? Outcome::Won : Outcome::Lost);
        return;
    }
    if (m_result.frames > (m_result.timeLimit + HANG_MARGIN_SECONDS) * FRAMES_PER_SECOND) {
        finish(Outcome::Hang, "undecided a minute after the time ran out");
        return;
    }
    if (m_finger != Finger::Up) {
        continueSwap(screen);
        return;
    }
    if (!boardAtRest(screen)) {
        m_restFrames = 0;
        return;
    }
    const int thinkFrames = std::max(1, int(std::lround(m_request.thinkSeconds * FRAMES_PER_SECOND)));
    if (++m_restFrames < thinkFrames) {
        return;
    }
    // A resting board always offers a swap (one without is replaced before it rests).
    if (std::optional<Swap> swap = chooseSwap(BoardSnapshot::of(*screen.gameBox))) {
        startSwap(screen, *swap);
    }
}

bool LevelRun::picturesMatchBoard(const GameScene& screen) {
    const std::vector<std::string> faults = screen.gameBox->pictureFaults();
    if (faults.empty()) {
        return true;
    }
    finish(Outcome::Failed,
           eng::format("after %d moves the board shows other tiles than it holds: %s (%zu faults)",
                       m_result.moves, faults.front().c_str(), faults.size()));
    return false;
}

void LevelRun::startSwap(GameScene& screen, const Swap& swap) {
    m_swap = swap;
    m_engine->session->input().touch(eng::TouchPhase::Began,
                                     screen.gameBox->cellCentre(swap.fromX, swap.fromY));
    m_finger = Finger::Down;
}

// Down on the first frame, onto the neighbour on the second, lifted on the third.
void LevelRun::continueSwap(GameScene& screen) {
    GameInput& input = m_engine->session->input();
    const eng::Vec2 to = screen.gameBox->cellCentre(m_swap.toX, m_swap.toY);
    if (m_finger == Finger::Down) {
        input.touch(eng::TouchPhase::Moved, to);
        m_finger = Finger::Moved;
        return;
    }
    if (screen.swapDone) {
        ++m_result.moves;
    }
    input.touch(eng::TouchPhase::Ended, to);
    m_finger = Finger::Up;
    m_restFrames = 0;
}

void LevelRun::finish(Outcome outcome, const std::string& note) {
    m_phase = Phase::Finished;
    m_result.outcome = outcome;
    m_result.note = note;
    if (GameScene* screen = scene()) {
        if (!screen->levelMissing) {
            m_result.timeLimit = screen->timeLimit;
            m_result.timeLeft = screen->timeLeft;
        }
        m_result.stars = outcome == Outcome::Won ? screen->starCount : 0;
        m_result.score = screen->gameBox ? screen->gameBox->score : 0;
    }
}

} // namespace host::bot
