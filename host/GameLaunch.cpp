#include "GameLaunch.h"

#include "Options.h"
#include "app/GameApplication.h"
#include "app/Language.h"
#include "app/NativeEntry.h"
#include "app/RandomSeed.h"
#include "app/SavedKeys.h"
#include "engine/core/Director.h"
#include "engine/platform/ScreenFiles.h"
#include "play/GameScene.h"
#include "play/MapFileLevel.h"

namespace host {

namespace {

// The play screen, once its files are there (a page may still be bringing them in); the title's
// own wait, if any, gives way to it.
void openPlayScreen() {
    eng::screenfiles::whenScreenReady(
        GameScene::SCREEN, [] { eng::Director::getInstance()->replaceScene(GameScene::createScene()); });
}

} // namespace

GameLaunch::GameLaunch() = default;
GameLaunch::~GameLaunch() = default;

void GameLaunch::end() {
    m_app.reset();
}

bool GameLaunch::launch(const Options& options, std::string& error) {
    if (options.seed) {
        forceTileSeed(*options.seed);
    }
    m_app.reset(nativeInit());
    // The first screen is built in the player's language.
    language::start(options.language, options.systemLanguages);
    if (!m_app || !m_app->applicationDidFinishLaunching()) {
        error = "the game could not start (see the log above)";
        return false;
    }
    if (!options.mapPath.empty()) {
        // Outside the worlds: the play screen reads the file instead of the chosen level's map.
        playMapFile(
            MapFileLevel{options.mapPath, options.mapSeconds.value_or(MapFileLevel::DEFAULT_SECONDS)});
        openPlayScreen();
    } else {
        stopPlayingMapFile();
    }
    if (options.level) {
        // The way level selection opens a level: the two keys first, then the play screen, which
        // reads them when it is built.
        savedkeys::setChosenWorld(options.level->world);
        savedkeys::setChosenLevel(options.level->level);
        openPlayScreen();
    }
    return true;
}

} // namespace host
