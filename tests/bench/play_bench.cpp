// What the game's own code costs per frame, headless with the null renderer (every frame that
// changed something is walked for drawing): the play screen in a cascade, screens at rest, the
// title screen whose effects never stop, opening a level, and memory over many restarts.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "menus/BigScene.h"
#include "menus/MainScene.h"
#include "menus/SmallScene.h"
#include "support/perf_rig.h"

namespace {

using perfrig::GameRig;

// The level with the most on its board: background pieces under every tile, walls, ice.
constexpr int kWorld = 3;
constexpr int kLevel = 30;

// The play screen with its board filled and at rest, the clock running.
GameScene* restingLevel(int world = kWorld, int level = kLevel) {
    srand48(1);
    GameScene* screen = GameRig::openLevel(world, level);
    if (!screen || !screen->gameBox) {
        return nullptr;
    }
    GameRig::tap(eng::Vec2(400, 100));
    GameRig::settle(screen);
    return screen;
}

// One frame (update and drawing walk) while the board clears and refills: striped colours make
// every column a line, so each cascade runs sweeps, bomp animations and falls over the whole
// board. When the board has settled a new cascade starts (outside the timing); the points and
// clear passes counted prove that the frames timed were a cascade's.
void playScreenMidCascade(benchmark::State& state) {
    GameRig rig;
    GameScene* screen = restingLevel();
    if (!screen || !GameRig::startCascade(screen)) {
        state.SkipWithError("the level did not open");
        return;
    }
    size_t frames = 0, nodes = 0, nodeSamples = 0;
    int drawnBefore = rig.renderer.counts().frames;
    // Points scored and clear passes run: a cascade that cleared nothing would time a still board.
    long points = 0, passes = 0;
    int scoreBefore = screen->gameBox->score, passesBefore = screen->clearPasses;
    for (auto _ : state) {
        GameRig::frame();
        ++frames;
        if (frames % 16 == 8) {
            state.PauseTiming();
            nodes += GameRig::nodeCount();
            ++nodeSamples;
            points += std::max(0, screen->gameBox->score - scoreBefore);
            passes += screen->clearPasses >= passesBefore ? screen->clearPasses - passesBefore : screen->clearPasses;
            if (screen->levelOver) {
                // The cascades cleared the level's targets: it opens again.
                screen = restingLevel();
                if (!screen) {
                    state.SkipWithError("the level did not open again");
                    break;
                }
            }
            if (GameRig::settled(screen)) {
                GameRig::startCascade(screen);
            }
            scoreBefore = screen->gameBox->score;
            passesBefore = screen->clearPasses;
            state.ResumeTiming();
        }
    }
    // (Over the ten seconds of game a cascade takes at most; Google Benchmark first tries a
    // single frame.)
    if (frames >= 600 && (points == 0 || passes == 0)) {
        state.SkipWithError("the cascades cleared nothing: the benchmark timed a still board");
        return;
    }
    state.counters["points"] = double(points);
    state.counters["passes"] = double(passes);
    state.counters["nodes"] = double(nodes) / double(std::max<size_t>(nodeSamples, 1));
    state.counters["drawn"] = double(rig.renderer.counts().frames - drawnBefore) / double(frames);
}
BENCHMARK(playScreenMidCascade)->Unit(benchmark::kMicrosecond);

// A frame of a screen on which nothing moves: no drawing walk at all.
template <class Setup> void frameAtRest(benchmark::State& state, Setup setup) {
    GameRig rig;
    if (!setup()) {
        state.SkipWithError("the screen did not open");
        return;
    }
    GameRig::frames(120);
    int drawnBefore = rig.renderer.counts().frames;
    size_t frames = 0;
    for (auto _ : state) {
        GameRig::frame();
        ++frames;
    }
    state.counters["drawn"] = double(rig.renderer.counts().frames - drawnBefore) / double(frames);
    state.counters["nodes"] = double(GameRig::nodeCount());
}

void levelSelectionAtRest(benchmark::State& state) {
    frameAtRest(state, [] {
        savedkeys::setChosenWorld(1);
        GameRig::show(SmallScene::createScene());
        return true;
    });
}
BENCHMARK(levelSelectionAtRest);

void pausedLevel(benchmark::State& state) {
    frameAtRest(state, [] {
        GameScene* screen = restingLevel();
        if (!screen) {
            return false;
        }
        // The pause button sits at the top right of the heads-up display; Back does the same.
        eng::EventDispatcher* events = GameRig::director()->getEventDispatcher();
        events->queueKey(6, true);
        events->queueKey(6, false);
        GameRig::frame();
        return screen->paused;
    });
}
BENCHMARK(pausedLevel);

void resultPageAfterItsStars(benchmark::State& state) {
    frameAtRest(state, [] {
        GameScene* screen = restingLevel();
        if (!screen) {
            return false;
        }
        // A win with plenty of time left: three stars come in one after the other.
        screen->stopClock();
        screen->levelWon = true;
        screen->timeLeft = 30;
        screen->overPage();
        GameRig::frames(300);
        return screen->levelOver;
    });
}
BENCHMARK(resultPageAfterItsStars);

void titleScreen(benchmark::State& state) {
    frameAtRest(state, [] {
        GameRig::show(MainScene::createScene());
        return true;
    });
}
BENCHMARK(titleScreen)->Unit(benchmark::kMicrosecond);

// From the request to the first frame of the play screen: the scene is built (map load, board,
// display), replaces the running one and runs its first frame. Each run starts from a fresh
// director whose caches are empty, as the first level of a session does. The player has looked
// at level selection for a quarter of a second (while its sheets decode ahead); without that
// time, as with --level at start-up, the sheets decode on the spot.
void openLevelCold(benchmark::State& state) {
    int msAtLevelSelection = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto rig = std::make_unique<GameRig>();
        savedkeys::setChosenWorld(kWorld);
        GameRig::show(SmallScene::createScene());
        // The player's own time: real time passes at level selection (untimed).
        std::this_thread::sleep_for(std::chrono::milliseconds(msAtLevelSelection));
        savedkeys::setChosenLevel(kLevel);
        state.ResumeTiming();
        GameRig::director()->replaceScene(GameScene::createScene());
        GameRig::frame();
        state.PauseTiming();
        if (!findRunningGameScene()) {
            state.SkipWithError("the level did not open");
        }
        rig.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(openLevelCold)
    ->ArgName("ms_at_level_selection")
    ->Arg(250)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

// The same with the caches warm: a retry or the next level.
void openLevelWarm(benchmark::State& state) {
    GameRig rig;
    GameRig::openLevel(kWorld, kLevel);
    for (auto _ : state) {
        GameRig::director()->replaceScene(GameScene::createScene());
        GameRig::frame();
    }
    if (!findRunningGameScene()) {
        state.SkipWithError("the level did not open");
    }
}
BENCHMARK(openLevelWarm)->Unit(benchmark::kMillisecond);

// Resident memory while a level is restarted 50 times, each played until its board rests: the
// growth from the 5th to the 50th restart is what a leak would show.
void fiftyRestarts(benchmark::State& state) {
    for (auto _ : state) {
        GameRig rig;
        size_t afterFive = 0;
        for (int restart = 1; restart <= 50; ++restart) {
            restingLevel();
            GameRig::frames(60);
            if (restart == 5) {
                afterFive = perfrig::processMemory().resident;
            }
        }
        perfrig::Memory memory = perfrig::processMemory();
        state.counters["rss_MB_after_5"] = double(afterFive) / 1e6;
        state.counters["rss_MB_after_50"] = double(memory.resident) / 1e6;
        state.counters["growth_kB"] = (double(memory.resident) - double(afterFive)) / 1e3;
        state.counters["peak_MB"] = double(memory.peak) / 1e6;
    }
}
BENCHMARK(fiftyRestarts)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
