#pragma once
// The real game, headless, for the benchmarks: the headless director on a phone-shaped frame, the
// assets, a throw-away save store, the null audio and a null renderer that the director draws
// through (so every frame pays for its scene walk), a clean bridge and a silent log. Screens are
// opened the way the game opens them and time runs in fixed 1/60 s frames.
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/SavedKeys.h"
#include "board/GameBox.h"
#include "board/GameTile.h"
#include "engine/backend/null/NullAudio.h"
#include "engine/backend/null/NullRenderer.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Transition.h"
#include "engine/platform/Audio.h"
#include "engine/scene/Scene.h"
#include "play/GameScene.h"
#include "play/GameSceneState.h"
#include "support/bridge_support.h"
#include "support/headless.h"

namespace perfrig {

class GameRig {
public:
    GameRig() {
        m_previousSink = eng::setLogSink([](const std::string&) {});
        headless::start();
        m_store = std::make_unique<bridgetest::TempStore>();
        eng::AudioEngine::setInstance(std::make_unique<eng::NullAudio>());
        bridgetest::resetBridge();
        eng::Director::getInstance()->setRenderer(&renderer);
    }
    ~GameRig() {
        eng::Director::getInstance()->setRenderer(nullptr);
        headless::stop();
        eng::AudioEngine::setInstance(nullptr);
        m_store.reset();
        bridgetest::resetBridge();
        eng::setLogSink(m_previousSink);
    }
    GameRig(const GameRig&) = delete;
    GameRig& operator=(const GameRig&) = delete;

    static eng::Director* director() { return eng::Director::getInstance(); }
    static void frame() { director()->mainLoop(headless::kFrameSeconds); }
    static void frames(int n) { headless::stepFrames(n); }

    // Replaces the running scene (or starts with it) and runs the frames of a fade, if any.
    static void show(eng::Scene* scene) {
        if (director()->getRunningScene()) {
            director()->replaceScene(scene);
        } else {
            director()->runWithScene(scene);
        }
        for (int i = 0; i < 30 && (!director()->getRunningScene() || isFading()); ++i) {
            frame();
        }
        frame();
    }
    static bool isFading() {
        return dynamic_cast<eng::TransitionFade*>(director()->getRunningScene()) != nullptr;
    }

    // The play screen of a level, opened the way level selection opens it; null if it failed.
    static GameScene* openLevel(int world, int level) {
        savedkeys::setChosenWorld(world);
        savedkeys::setChosenLevel(level);
        show(GameScene::createScene());
        return findRunningGameScene();
    }

    // A finger lifted at a point, as a player taps (dismisses the goal tip).
    static void tap(const eng::Vec2& at) {
        eng::EventDispatcher* events = director()->getEventDispatcher();
        events->queueTouch(eng::TouchPhase::Began, 0, at);
        events->queueTouch(eng::TouchPhase::Ended, 0, at);
        frame();
    }

    // The board has come to rest: no pass due, no wait on the host, no tile moving.
    static bool atRest(GameScene* screen) {
        return quiet(screen, [](eng::Node* tile) { return tile->getNumberOfRunningActions() == 0; });
    }
    // The board has settled: no pass due, no wait on the host, no tile's picture on its way to
    // its cell. Unlike atRest(), the idle hint's two rocking tiles do not count: it starts four
    // seconds after a cascade and rocks until the next move.
    static bool settled(GameScene* screen) {
        return quiet(screen, [](eng::Node* tile) { return !tile->getActionByTag(GameBox::TAG_TILE_PATH); });
    }
    // No pass due, no wait on the host, and every tile's node still as still says.
    template <class Still> static bool quiet(GameScene* screen, Still still) {
        GameBox* box = screen->gameBox.get();
        if (box->settlePending || screen->getActionByTag(GameBox::TAG_WAIT)) {
            return false;
        }
        for (int y = 0; y < GameBox::ROWS; ++y) {
            for (int x = 0; x < GameBox::COLUMNS; ++x) {
                GameTile* cell = box->objectAtXandY(x, y);
                if (cell->node && !still(cell->node)) {
                    return false;
                }
            }
        }
        return true;
    }
    // Runs frames until the board rests (at most the limit); the frames run.
    static int settle(GameScene* screen, int limit = 3600) {
        int n = 0;
        while (n < limit && !atRest(screen)) {
            frame();
            ++n;
        }
        return n;
    }

    // Colours in stripes of three columns on every cell that can hold one: each column is one
    // long line, so the next pass clears nearly the whole board with its line and colour
    // effects, and the refill cascades.
    static std::vector<std::string> stripedColours(const GameScene& screen) {
        std::vector<std::string> rows;
        for (int y = GameBox::ROWS - 1; y >= 0; --y) {
            std::string row;
            for (int x = 0; x < GameBox::COLUMNS; ++x) {
                const GameTile* cell = screen.gameBox->objectAtXandY(x, y);
                bool holds = cell->onBoard && !cell->wall && cell->value != 0;
                row += holds ? char('1' + x % 3) : '0';
            }
            rows.push_back(row);
        }
        return rows;
    }
    // Starts a cascade on a resting board: striped colours, then a settle pass at the next frame.
    static bool startCascade(GameScene* screen) {
        std::string error;
        if (!setGameBoard(*screen, stripedColours(*screen), error)) {
            std::fprintf(stderr, "bench: %s\n", error.c_str());
            return false;
        }
        screen->gameBox->settlePending = true;
        return true;
    }

    // Nodes in the running scene's tree, the scene included.
    static size_t nodeCount() {
        std::vector<eng::Node*> nodes;
        if (eng::Scene* scene = director()->getRunningScene()) {
            scene->appendDrawOrder(nodes, true);
        }
        return nodes.size();
    }

    eng::NullRenderer renderer;

private:
    eng::LogSink m_previousSink;
    std::unique_ptr<bridgetest::TempStore> m_store;
};

// The resident and the peak resident memory of this process in bytes (0 when unknown).
struct Memory {
    size_t resident = 0, peak = 0;
};
inline Memory processMemory() {
    Memory memory;
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (!status) {
        return memory;
    }
    char line[256];
    while (std::fgets(line, sizeof line, status)) {
        unsigned long kb = 0;
        if (std::sscanf(line, "VmRSS: %lu kB", &kb) == 1) {
            memory.resident = kb * 1024;
        } else if (std::sscanf(line, "VmHWM: %lu kB", &kb) == 1) {
            memory.peak = kb * 1024;
        }
    }
    std::fclose(status);
    return memory;
}

} // namespace perfrig
