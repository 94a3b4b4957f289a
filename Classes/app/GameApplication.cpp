#include "app/GameApplication.h"

#include "app/Language.h"
#include "app/Settings.h"
#include "app/WordedPictures.h"
#include "engine/core/Director.h"
#include "engine/platform/Audio.h"
#include "engine/platform/ScreenFiles.h"
#include "engine/platform/View.h"
#include "menus/DialogPage.h"
#include "menus/MainScene.h"
#include "play/GameScene.h"
#include "play/GameSceneState.h"

GameApplication::GameApplication() = default;

GameApplication::~GameApplication() {
    language::setChangeListener(nullptr);
}

eng::Size GameApplication::designSizeForFrame(const eng::Size& frame) {
    float sx = frame.width / 800.0f;
    float sy = frame.height / 1280.0f;
    // The relatively tighter side keeps its design length. A 1080 x 1920 frame gives sx 1.35 and
    // sy 1.5, so the height stays 1280 and the width becomes 800 * 1.35 / 1.5 = 720.
    if (sx > sy) {
        return eng::Size(800, 1280 * sy / sx);
    }
    return eng::Size(800 * sx / sy, 1280);
}

bool GameApplication::applicationDidFinishLaunching() {
    eng::Director* director = eng::Director::getInstance();
    eng::View* view = director->getOpenGLView();
    if (!view) {
        view = eng::View::create("My Game");
        director->setOpenGLView(view);
    }
    eng::Size design = designSizeForFrame(view->getFrameSize());
    view->setDesignResolutionSize(design.width, design.height, eng::ResolutionPolicy::SHOW_ALL);
    director->setDisplayStats(false);
    director->setAnimationInterval(1.0f / 60);
    savingNotice.watch();
    // A language chosen on the settings page shows at once on the screen under it.
    language::setChangeListener([] { showWordedPicturesAgain(sceneShowing()); });
    settings::applyVolumes();
    // The title is built once its files are there (a page may still be bringing them in).
    eng::screenfiles::whenScreenReady(MainScene::SCREEN, [director] { director->runWithScene(MainScene::createScene()); });
    addAdEvent(SHOW_FULL, "");
    return true;
}

void GameApplication::applicationDidEnterBackground() {
    eng::Director::getInstance()->stopAnimation();
    eng::AudioEngine::getInstance()->pauseBackgroundMusic();
    // A level the player leaves waits for them behind its pause page; the menus stay as they are.
    if (GameScene* level = findRunningGameScene()) {
        level->pauseWhileAway();
    }
}

void GameApplication::applicationWillEnterForeground() {
    eng::Director::getInstance()->startAnimation();
    eng::AudioEngine::getInstance()->resumeBackgroundMusic();
}

void GameApplication::initGLContextAttrs() {
    eng::GLContextAttrs attrs;
    attrs.redBits = 8;
    attrs.greenBits = 8;
    attrs.blueBits = 8;
    attrs.alphaBits = 8;
    attrs.depthBits = 24;
    attrs.stencilBits = 8;
    setGLContextAttrs(attrs);
}
