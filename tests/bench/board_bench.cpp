// Speed of the board rules: the match scan, the move search, one clear pass and a whole settle
// cycle from an empty board to rest, on one core with fixed 1/60 s frames.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>

#include "board/GameBox.h"
#include "engine/action/ActionManager.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Create.h"
#include "engine/core/Director.h"
#include "engine/platform/UserDefault.h"
#include "engine/platform/View.h"
#include "engine/scene/Scene.h"
#include "support/board_host.h"

namespace {

constexpr float FRAME = 1.0f / 60;

// A headless director running a stand-in play screen with a board on it.
class BoardRig {
public:
    BoardRig() {
        eng::setLogSink([](const std::string&) {});
        m_store = "/tmp/board_bench_" + std::to_string(::getpid()) + ".sqlite";
        eng::UserDefault::getInstance()->open(m_store);
        eng::Director* director = eng::Director::getInstance();
        director->setOpenGLView(eng::View::create("bench"));
        boardtest::addTileFramesAndAnimations();
        eng::Scene* scene = eng::Scene::create();
        host = eng::create<boardtest::HostLayer>();
        scene->addChild(host);
        director->runWithScene(scene);
        host->scheduleUpdate();
        fresh();
    }
    ~BoardRig() {
        host->board = nullptr;
        board.reset();
        eng::Director::destroyInstance();
        eng::UserDefault::getInstance()->close();
        for (const char* suffix : {"", "-wal", "-shm"}) {
            std::remove((m_store + suffix).c_str());
        }
        eng::setLogSink(nullptr);
    }

    // An empty board on a clean host: no sprites, no actions.
    void fresh() {
        host->board = nullptr;
        board.reset();
        eng::Director::getInstance()->getActionManager()->removeAllActions();
        host->removeAllChildren();
        eng::AutoreleasePool::current().clear();
        board = GameBox::create(eng::Size(8, 10));
        board->scene = host;
        host->board = board.get();
        host->rests = 0;
    }

    void frame() { eng::Director::getInstance()->mainLoop(FRAME); }

    boardtest::HostLayer* host = nullptr;
    eng::RefPtr<GameBox> board;

private:
    std::string m_store;
};

void scanBothDirections(benchmark::State& state) {
    BoardRig rig;
    rig.board->setColours(boardtest::quietRows());
    TileList matched;
    TileList extra;
    for (auto _ : state) {
        matched.clear();
        extra.clear();
        rig.board->checkWith(Vertical, matched, extra);
        rig.board->checkWith(Horizontal, matched, extra);
        benchmark::DoNotOptimize(matched.data());
    }
    if (!matched.empty()) {
        state.SkipWithError("the quiet board has a line");
    }
}
BENCHMARK(scanBothDirections);

void searchFindingTheLastMove(benchmark::State& state) {
    BoardRig rig;
    // The quiet board with one move at its top right: (6, 8) up between (5, 9) and (7, 9).
    std::vector<std::string> rows = boardtest::quietRows();
    rows[0][7] = '3';
    rows[1][6] = '3';
    rig.board->setColours(rows);
    bool found = false;
    for (auto _ : state) {
        found = rig.board->haveMore();
        benchmark::DoNotOptimize(found);
    }
    if (!found || rig.board->hintFrom != rig.board->objectAtXandY(6, 8)) {
        state.SkipWithError("the move at the top right was not the one found");
    }
}
BENCHMARK(searchFindingTheLastMove);

void oneClearPass(benchmark::State& state) {
    BoardRig rig;
    // An L with a row of four through its corner and a column of five elsewhere: line, row,
    // column and colour effects in one pass.
    std::vector<std::string> rows = boardtest::quietRows();
    rows[9] = "11114623";
    rows[8] = "12345612";
    rows[7] = "14563456";
    for (int r = 1; r <= 5; ++r) {
        rows[size_t(r)][7] = '6';
    }
    for (auto _ : state) {
        state.PauseTiming();
        rig.fresh();
        rig.board->setColours(rows);
        state.ResumeTiming();
        benchmark::DoNotOptimize(rig.board->check1());
    }
}
BENCHMARK(oneClearPass);

void settleCycleFromEmpty(benchmark::State& state) {
    BoardRig rig;
    long seed = 1;
    int frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        rig.fresh();
        srand48(seed++);
        state.ResumeTiming();
        rig.board->afterAllMoveDone();
        while (rig.host->rests == 0) {
            rig.frame();
            ++frames;
        }
    }
    state.counters["frames"] = benchmark::Counter(double(frames), benchmark::Counter::kAvgIterations);
}
BENCHMARK(settleCycleFromEmpty)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
