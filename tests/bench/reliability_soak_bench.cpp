// Soak: one process plays level after level on the real play screen, through the touch path a
// player uses (a finger down on a tile, moved to its neighbour, lifted), at fixed 1/60 s frames
// on the null backend, and reports its resident memory. Levels take turns between the worlds,
// so by the tenth every world's pictures have been loaded once and what grows after that is kept
// by mistake.
//   reliability_soak_bench [--levels N] [--limit-kib K]
// Prints the resident memory after level 10 and after the last; exits 1 when it grew by more
// than K KiB (default 2048). Under valgrind, run it with a few levels (scripts/soak does both).
#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/SavedKeys.h"
#include "board/GameBox.h"
#include "board/GameTile.h"
#include "engine/backend/null/NullAudio.h"
#include "engine/backend/null/NullRenderer.h"
#include "engine/base/Log.h"
#include "engine/bridge/Bridge.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/platform/Audio.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "engine/platform/View.h"
#include "play/GameScene.h"
#include "play/GameSceneState.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kLevelFrameCap = 60 * 60 * 10; // ten minutes of game time: a level that runs longer hangs
constexpr int kMeasuredAfter = 10;

void frames(int n) {
    for (int i = 0; i < n; ++i) {
        eng::Director::getInstance()->mainLoop(kFrame);
    }
}

void touch(eng::TouchPhase phase, const eng::Vec2& at) {
    eng::Director::getInstance()->getEventDispatcher()->queueTouch(phase, 0, at);
    frames(1);
}

eng::Vec2 cellCentre(const GameTile* cell) {
    return eng::Vec2(40 + 90 * float(cell->x) + 45, 168 + 90 * float(cell->y) + 45);
}

bool boardAtRest(GameScene* screen) {
    if (screen->gameBox->settlePending || screen->getActionByTag(GameBox::TAG_WAIT)) {
        return false;
    }
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 8; ++x) {
            GameTile* cell = screen->gameBox->objectAtXandY(x, y);
            if (cell && cell->node && cell->node->getNumberOfRunningActions() > 0) {
                return false;
            }
        }
    }
    return true;
}

// Resident memory in KiB, after the allocator has handed back what it holds free.
long residentKiB() {
    malloc_trim(0);
    std::ifstream status("/proc/self/status");
    std::string word;
    while (status >> word) {
        if (word == "VmRSS:") {
            long kib = 0;
            status >> kib;
            return kib;
        }
    }
    return -1;
}

struct LevelResult {
    bool opened = false, ended = false, won = false;
    int frames = 0, swaps = 0;
};

// Opens the level, lifts a finger over the goal tip, then swaps what the move search finds each
// time the board rests, until the level is decided.
LevelResult playLevel(int world, int level, bool first) {
    LevelResult result;
    savedkeys::setChosenWorld(world);
    savedkeys::setChosenLevel(level);
    eng::Director* director = eng::Director::getInstance();
    if (first) {
        director->runWithScene(GameScene::createScene());
    } else {
        director->replaceScene(GameScene::createScene());
    }
    frames(2);
    GameScene* screen = findRunningGameScene();
    if (!screen || screen->levelMissing || !screen->gameBox) {
        return result;
    }
    result.opened = true;
    touch(eng::TouchPhase::Began, eng::Vec2(400, 100));
    touch(eng::TouchPhase::Ended, eng::Vec2(400, 100));
    const unsigned start = director->getTotalFrames();
    while (!screen->levelOver && director->getTotalFrames() - start < unsigned(kLevelFrameCap)) {
        if (!boardAtRest(screen) || !screen->gameBox->haveMore()) {
            frames(1);
            continue;
        }
        eng::Vec2 from = cellCentre(screen->gameBox->hintFrom);
        eng::Vec2 to = cellCentre(screen->gameBox->hintTo);
        touch(eng::TouchPhase::Began, from);
        touch(eng::TouchPhase::Moved, to);
        touch(eng::TouchPhase::Ended, to);
        ++result.swaps;
    }
    // The result page comes in; let its actions run.
    frames(120);
    result.ended = screen->levelOver;
    result.won = screen->levelWon;
    result.frames = int(director->getTotalFrames() - start);
    return result;
}

} // namespace

int main(int argc, char** argv) {
    int levels = 300;
    long limitKiB = 2048;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--levels") == 0) {
            levels = std::atoi(argv[i + 1]);
        } else if (std::strcmp(argv[i], "--limit-kib") == 0) {
            limitKiB = std::atol(argv[i + 1]);
        }
    }
    // The game's log lines would fill the terminal; only the soak's own figures are printed.
    eng::setLogSink([](const std::string&) {});
    char folder[] = "/tmp/match3-soak-XXXXXX";
    if (!mkdtemp(folder)) {
        std::perror("soak: no temporary folder");
        return 2;
    }
    eng::FileUtils::getInstance()->setSearchPaths({MATCH3_ASSETS});
    eng::FileUtils::getInstance()->setWritablePath(std::string(folder) + "/");
    eng::UserDefault::getInstance()->open(std::string(folder) + "/UserDefault.sqlite");
    // Not recording: the null backend would otherwise keep every call for dumps.
    eng::AudioEngine::setInstance(std::make_unique<eng::NullAudio>(false));
    eng::NullRenderer renderer;
    eng::Director* director = eng::Director::getInstance();
    eng::View* view = eng::View::create("soak", eng::Size(800, 1280));
    view->setDesignResolutionSize(800, 1280, eng::ResolutionPolicy::SHOW_ALL);
    director->setOpenGLView(view);
    director->setRenderer(&renderer);
    srand48(20240607);

    long afterTenth = -1;
    int won = 0, lost = 0, hung = 0, unopened = 0;
    long totalFrames = 0;
    for (int i = 0; i < levels; ++i) {
        // Worlds take turns: 1-1, 2-1, 3-1, 1-2, 2-2, ...
        const int world = 1 + i % 3;
        const int level = 1 + (i / 3) % 30;
        LevelResult result = playLevel(world, level, i == 0);
        totalFrames += result.frames;
        if (!result.opened) {
            ++unopened;
            std::printf("soak: level %d-%d did not open\n", world, level);
        } else if (!result.ended) {
            ++hung;
            std::printf("soak: level %d-%d was not decided within %d frames\n", world, level, kLevelFrameCap);
        } else {
            ++(result.won ? won : lost);
        }
        if (i + 1 == kMeasuredAfter) {
            afterTenth = residentKiB();
        }
        if ((i + 1) % 30 == 0) {
            std::printf("soak: %d levels, resident %ld KiB\n", i + 1, residentKiB());
            std::fflush(stdout);
        }
    }
    const long atEnd = residentKiB();
    eng::Director::destroyInstance();
    eng::AudioEngine::setInstance(nullptr);
    eng::UserDefault::destroyInstance();
    eng::Bridge::getInstance()->reset();
    std::filesystem::remove_all(folder);

    std::printf("soak: %d levels (%d won, %d lost, %d undecided, %d not opened), %ld frames\n", levels, won,
                lost, hung, unopened, totalFrames);
    if (levels < kMeasuredAfter + 1) {
        return hung + unopened > 0 ? 1 : 0;
    }
    const long growth = atEnd - afterTenth;
    std::printf("soak: resident memory after level %d: %ld KiB, after level %d: %ld KiB, growth %ld KiB "
                "(limit %ld)\n",
                kMeasuredAfter, afterTenth, levels, atEnd, growth, limitKiB);
    return growth > limitKiB || hung + unopened > 0 ? 1 : 0;
}
