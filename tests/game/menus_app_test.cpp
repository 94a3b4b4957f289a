// Start-up: the native entry, the design size for a device frame, the launch handler, the
// surface attributes and the background and foreground handlers.
#include <memory>

#include "engine/platform/FileUtils.h"
#include "engine/platform/View.h"

#include "app/GameApplication.h"
#include "app/NativeEntry.h"
#include "app/SavedKeys.h"
#include "app/ScreenFit.h"
#include "menus/BigScene.h"
#include "menus/MainScene.h"
#include "menus/MenuParts.h"
#include "support/shell_menus.h"

namespace {

using menutest::MenuTest;

TEST(DesignSize, KeepsOneSideOfTheDesignAndTheFramesAspect) {
    struct Case {
        eng::Size frame, design;
        float fit;
    };
    // A frame taller than 1.6 times its width keeps the height of 1280: 1080 x 1920 gives a width
    // of 1280 * 1080 / 1920 = 720. A squarer one keeps the width of 800: 1536 x 2048 gives a
    // height of 800 * 2048 / 1536 = 1066.67. At exactly 1.6 both sides are kept, whatever the size
    // in pixels.
    const Case cases[] = {
        {{1080, 1920}, {720, 1280}, 0.9f},
        {{1536, 2048}, {800, 1280 * 1.6f / 1.92f}, 1.0f},
        {{720, 1152}, {800, 1280}, 1.0f},
        {{800, 1280}, {800, 1280}, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.frame.width << "x" << c.frame.height);
        eng::Size design = GameApplication::designSizeForFrame(c.frame);
        EXPECT_NEAR(design.width, c.design.width, 1e-3);
        EXPECT_NEAR(design.height, c.design.height, 1e-3);
        EXPECT_NEAR(screenFitScale(c.frame.width, c.frame.height), c.fit, 1e-6);
        EXPECT_NEAR(design.width / 800, c.fit, 1e-6) << "the fit scale is the visible width over 800";
    }
}

class Launch : public MenuTest {
protected:
    // The application has to go before the base fixture takes its parts down. Left to the member's
    // destructor, it would outlive TearDown.
    void TearDown() override {
        m_app.reset();
        MenuTest::TearDown();
    }
    // The fixture owns what nativeInit returns; callers get a borrowed pointer that is good until
    // TearDown or the next launch. One frame is run so that the first scene is on before a test
    // looks.
    GameApplication* launch() {
        m_app.reset(nativeInit());
        EXPECT_TRUE(m_app->applicationDidFinishLaunching());
        step();
        return m_app.get();
    }
    std::unique_ptr<GameApplication> m_app;
};

TEST_F(Launch, StartsTheTitleScreenThenAsksForTheFullScreenAdvertisementOnce) {
    launch();
    EXPECT_TRUE(log.has("main: native init"));
    EXPECT_NE(screen<MainScene>(), nullptr);
    EXPECT_EQ(sentActions("showFull"), 1u);
    // Together with the count above, this proves that the advertisement request is the one message
    // start-up sends.
    EXPECT_EQ(eng::Bridge::getInstance()->sentMessages().size(), 1u);
    EXPECT_EQ(director()->getAnimationInterval(), 1.0f / 60);
    EXPECT_TRUE(audio().isBackgroundMusicPlaying()) << "a fresh install has music";

    // Coming back to the title screen asks for nothing.
    fadeToScene(BigScene::createScene());
    step(menutest::kFadeFrames);
    releaseKey(eng::KEY_BACK);
    ASSERT_NE(afterFade<MainScene>(), nullptr);
    EXPECT_EQ(sentActions("showFull"), 1u);
}

// The frame size has to be set before launch, which works out the design size from it. 1080 x 1920
// gives 720 x 1280, and 720 / 800 is the 0.9 the title screen scales by.
TEST_F(Launch, SetsTheDesignSizeForTheViewsFrame) {
    director()->getOpenGLView()->setFrameSize(eng::Size(1080, 1920));
    launch();
    EXPECT_EQ(director()->getVisibleSize(), eng::Size(720, 1280));
    EXPECT_FLOAT_EQ(screen<MainScene>()->scale, 0.9f);
}

TEST_F(Launch, MakesAViewWhenThereIsNone) {
    headless::stop();
    eng::Director* fresh = eng::Director::getInstance();
    // The director and the file utilities are fetched anew after the stop, so the asset path is
    // given again before launch loads pictures.
    eng::FileUtils::getInstance()->setSearchPaths({MATCH3_ASSETS});
    ASSERT_EQ(fresh->getOpenGLView(), nullptr);
    launch();
    ASSERT_NE(fresh->getOpenGLView(), nullptr);
    EXPECT_EQ(fresh->getOpenGLView()->getTitle(), "My Game");
    EXPECT_EQ(fresh->getVisibleSize(), eng::Size(800, 1280));
}

TEST_F(Launch, BackgroundStopsFramesAndPausesMusicForegroundResumesBoth) {
    // Music is playing after a fresh launch, so there is something to pause. Each call is counted
    // once, which would also catch a handler that pauses or resumes twice.
    GameApplication* app = launch();
    savedkeys::setMusicOn(false); // neither handler looks at the switches
    app->applicationDidEnterBackground();
    EXPECT_FALSE(director()->isAnimating());
    EXPECT_EQ(audioCalls("pauseBackgroundMusic"), 1u);
    app->applicationWillEnterForeground();
    EXPECT_TRUE(director()->isAnimating());
    EXPECT_EQ(audioCalls("resumeBackgroundMusic"), 1u);
    EXPECT_TRUE(audio().isBackgroundMusicPlaying());
}

TEST_F(Launch, AsksForAFullColourSurfaceWithDepthAndStencil) {
    std::unique_ptr<GameApplication> app(nativeInit());
    // The attributes are asked for without launching, so they cannot depend on a view or a running
    // scene.
    app->initGLContextAttrs();
    const eng::GLContextAttrs& attrs = app->getGLContextAttrs();
    EXPECT_EQ(attrs.redBits, 8);
    EXPECT_EQ(attrs.greenBits, 8);
    EXPECT_EQ(attrs.blueBits, 8);
    EXPECT_EQ(attrs.alphaBits, 8);
    EXPECT_EQ(attrs.depthBits, 24);
    EXPECT_EQ(attrs.stencilBits, 8);
}

} // namespace
