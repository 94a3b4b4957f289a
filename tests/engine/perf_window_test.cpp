// A software window draws only where a frame differs from the one it shows: the picture must be
// the same as the frame drawn whole into it, and a frame that changes nothing draws nothing. On SDL's dummy
// video driver, which gives a window with a picture of its own and no screen.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/action/GridActions.h"
#include "engine/action/IntervalActions.h"
#include "engine/backend/sdl/SdlRenderer.h"
#include "engine/backend/sdl/SdlView.h"
#include "engine/core/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/NodeGrid.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Texture2D.h"
#include "support/headless.h"

namespace {

constexpr int kWidth = 200;
constexpr int kHeight = 320;

// A picture whose every pixel differs from its neighbours, so any misplaced pixel shows.
eng::Texture2D* pattern(int width, int height, uint8_t alpha, const char* name) {
    std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 4);
    for (size_t i = 0; i < pixels.size(); i += 4) {
        size_t p = i / 4;
        pixels[i] = uint8_t(p * 7);
        pixels[i + 1] = uint8_t(p * 13 + p / size_t(width) * 5);
        pixels[i + 2] = uint8_t(p * 29);
        pixels[i + 3] = alpha;
    }
    return eng::Texture2D::createWithPixels(std::move(pixels), width, height, name);
}

// A scene whose backdrop is a patterned picture of the window's size.
eng::Scene* sceneWithBackdrop() {
    eng::Scene* scene = eng::Scene::create();
    eng::Sprite* backdrop = eng::Sprite::createWithTexture(pattern(kWidth, kHeight, 255, "backdrop"));
    backdrop->setPosition(kWidth / 2.0f, kHeight / 2.0f);
    scene->addChild(backdrop);
    return scene;
}

class RetainedWindow : public headless::HeadlessTest {
protected:
    void SetUp() override {
        const char* old = std::getenv("SDL_VIDEODRIVER");
        m_oldDriver = old ? old : "";
        m_hadDriver = old != nullptr;
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        HeadlessTest::SetUp();
        std::string error;
        m_view = eng::SdlView::create("match3", kWidth, kHeight, false, error);
        ASSERT_NE(m_view, nullptr) << error;
        m_view->setDesignResolutionSize(kWidth, kHeight, eng::ResolutionPolicy::SHOW_ALL);
        director()->setOpenGLView(m_view);
        m_window = m_view->getRenderer();
        director()->setRenderer(m_window);
    }
    void TearDown() override {
        director()->setRenderer(nullptr);
        HeadlessTest::TearDown();
        if (m_hadDriver) {
            setenv("SDL_VIDEODRIVER", m_oldDriver.c_str(), 1);
        } else {
            unsetenv("SDL_VIDEODRIVER");
        }
    }

    // The window's picture as it stands.
    std::vector<uint8_t> windowPixels() {
        std::vector<uint8_t> out(size_t(kWidth) * kHeight * 4);
        SDL_RenderReadPixels(m_window->sdlRenderer(), nullptr, SDL_PIXELFORMAT_RGBA32, out.data(),
                             kWidth * 4);
        return out;
    }
    // The same frame drawn whole into the window.
    std::vector<uint8_t> wholePixels() {
        m_window->invalidate();
        director()->drawScene();
        return windowPixels();
    }
    static size_t differing(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
        size_t count = 0;
        for (size_t i = 0; i + 3 < a.size(); i += 4) {
            count +=
                a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2] || a[i + 3] != b[i + 3] ? 1 : 0;
        }
        return count;
    }

    eng::SdlView* m_view = nullptr;
    eng::SdlRenderer* m_window = nullptr;
    std::string m_oldDriver;
    bool m_hadDriver = false;
};

TEST_F(RetainedWindow, AFrameDrawnWhereItDiffersShowsWhatTheWholeFrameWould) {
    eng::Scene* scene = sceneWithBackdrop();
    // A sprite sliding across, one turning and shrinking over it, one fading, and one that stays.
    eng::Sprite* sliding = eng::Sprite::createWithTexture(pattern(30, 30, 200, "sliding"));
    sliding->setPosition(20, 40);
    sliding->runAction(eng::MoveBy::create(1.0f, eng::Vec2(150, 200)));
    eng::Sprite* turning = eng::Sprite::createWithTexture(pattern(40, 24, 160, "turning"));
    turning->setPosition(100, 160);
    turning->runAction(eng::RotateTo::create(1.0f, 90));
    turning->runAction(eng::ScaleTo::create(1.0f, 0.5f));
    eng::Sprite* fading = eng::Sprite::createWithTexture(pattern(50, 50, 255, "fading"));
    fading->setPosition(150, 260);
    fading->runAction(eng::FadeOut::create(0.5f));
    eng::Sprite* still = eng::Sprite::createWithTexture(pattern(60, 20, 255, "still"));
    still->setPosition(60, 290);
    scene->addChild(sliding, 1);
    scene->addChild(turning, 2);
    scene->addChild(fading, 1);
    scene->addChild(still, 3);
    director()->runWithScene(scene);
    for (int frame = 0; frame < 70; ++frame) {
        step();
        if (frame % 7 == 0 || frame == 69) {
            std::vector<uint8_t> shown = windowPixels();
            EXPECT_EQ(differing(shown, wholePixels()), 0u) << "frame " << frame;
        }
        if (frame == 20) {
            // A picture that comes and one that goes between frames.
            still->removeFromParent();
            still = nullptr;
            eng::Sprite* late = eng::Sprite::createWithTexture(pattern(16, 16, 255, "late"));
            late->setPosition(30, 200);
            scene->addChild(late, 2);
        }
    }
}

TEST_F(RetainedWindow, AFrameThatChangesNothingDrawsNothingAndASmallChangeLittle) {
    eng::Scene* scene = sceneWithBackdrop();
    eng::Sprite* tile = eng::Sprite::createWithTexture(pattern(20, 20, 255, "tile"));
    tile->setPosition(50, 50);
    scene->addChild(tile);
    director()->runWithScene(scene);
    step();
    EXPECT_EQ(m_window->lastDrawnPixels(), long(kWidth) * kHeight) << "the first frame is drawn whole";
    int skipped = m_window->framesSkipped();
    // A change nobody sees: the node moves and comes back before the frame is drawn.
    tile->setPositionX(51);
    tile->setPositionX(50);
    step();
    EXPECT_EQ(m_window->framesSkipped(), skipped + 1);
    EXPECT_EQ(m_window->lastDrawnPixels(), 0);
    tile->setRotation(10);
    step();
    EXPECT_GT(m_window->lastDrawnPixels(), 0);
    EXPECT_LT(m_window->lastDrawnPixels(), 40 * 40) << "about the tile's own square";
    // A lost picture (the window was covered) is drawn whole again.
    m_window->invalidate();
    director()->setNeedsRedraw();
    step();
    EXPECT_EQ(m_window->lastDrawnPixels(), long(kWidth) * kHeight);
    EXPECT_EQ(differing(windowPixels(), wholePixels()), 0u);
}

TEST_F(RetainedWindow, DeferredShowingKeepsEachDrawnFrameForOneHandOver) {
    eng::Scene* scene = sceneWithBackdrop();
    eng::Sprite* tile = eng::Sprite::createWithTexture(pattern(20, 20, 255, "tile"));
    tile->setPosition(50, 50);
    scene->addChild(tile);
    director()->runWithScene(scene);
    m_window->setShowingDeferred(true);
    EXPECT_FALSE(m_window->showPendingFrame()) << "nothing drawn yet";
    step();
    EXPECT_TRUE(m_window->showPendingFrame()) << "the first frame";
    EXPECT_FALSE(m_window->showPendingFrame()) << "handed over once";
    step();
    EXPECT_FALSE(m_window->showPendingFrame()) << "a frame that changed nothing is not handed over";
    // Two frames drawn before a hand-over go as one, covering what both changed.
    tile->setPositionX(60);
    step();
    tile->setPositionX(150);
    step();
    EXPECT_TRUE(m_window->showPendingFrame());
    EXPECT_FALSE(m_window->showPendingFrame());
    m_window->setShowingDeferred(false);
    EXPECT_EQ(differing(windowPixels(), wholePixels()), 0u);
    tile->setPositionX(70);
    step();
    EXPECT_FALSE(m_window->showPendingFrame()) << "shown at once again";
}

TEST_F(RetainedWindow, ARipplingPictureIsDrawnOnlyWhereItMovesAndAsTheWholeFrameWould) {
    eng::Scene* scene = sceneWithBackdrop();
    eng::NodeGrid* grid = eng::NodeGrid::create();
    grid->setContentSize(eng::Size(80, 40));
    grid->setPosition(60, 140);
    eng::Sprite* button = eng::Sprite::createWithTexture(pattern(80, 40, 220, "button"));
    button->setPosition(40, 20);
    grid->addChild(button);
    scene->addChild(grid, 1);
    grid->runAction(eng::RepeatForever::create(eng::Liquid::create(1.0f, eng::Size(16, 8), 2, 3.0f)));
    director()->runWithScene(scene);
    for (int frame = 0; frame < 40; ++frame) {
        step();
        if (frame > 2) {
            EXPECT_GT(m_window->lastDrawnPixels(), 0) << "frame " << frame;
            EXPECT_LT(m_window->lastDrawnPixels(), 110 * 70)
                << "about the ripple's own area, frame " << frame;
        }
        if (frame % 9 == 0) {
            EXPECT_EQ(differing(windowPixels(), wholePixels()), 0u) << "frame " << frame;
        }
    }
}

TEST_F(RetainedWindow, TheWindowKeepsTheOnlyCopyOfEachPictureItDrew) {
    eng::FileUtils::getInstance()->setSearchPaths({std::string(MATCH3_FIXTURES) + "/engine/core"});
    eng::Scene* scene = sceneWithBackdrop();
    eng::Texture2D* fromFile = director()->getTextureCache()->addImage("atlas.png");
    ASSERT_NE(fromFile, nullptr);
    eng::Sprite* sprite = eng::Sprite::createWithTexture(fromFile);
    sprite->setPosition(100, 100);
    scene->addChild(sprite);
    director()->runWithScene(scene);
    step();
    eng::Texture2D* backdrop = dynamic_cast<eng::Sprite*>(scene->getChildren().front())->getTexture();
    EXPECT_TRUE(backdrop->getPixels().empty());
    EXPECT_TRUE(fromFile->getPixels().empty());
    EXPECT_EQ(backdrop->getPixelsWide(), kWidth) << "the size stays";
    EXPECT_EQ(differing(windowPixels(), wholePixels()), 0u);
    // Another renderer that needs them: a picture from a file is read again.
    EXPECT_TRUE(fromFile->restorePixels());
    EXPECT_EQ(fromFile->getPixels().size(), size_t(64) * 32 * 4);
    EXPECT_FALSE(backdrop->restorePixels());
}

} // namespace
