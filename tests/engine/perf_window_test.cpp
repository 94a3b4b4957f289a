// A software window draws only where a frame differs from the one it shows: the picture must be
// the same as the frame drawn whole into it, and a frame that changes nothing draws nothing; in a
// window of any size, pictures scaled into it show what they hold where it belongs. On SDL's dummy
// video driver, which gives a window with a picture of its own and no screen.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/action/GridActions.h"
#include "engine/action/IntervalActions.h"
#include "engine/backend/sdl/SdlRenderer.h"
#include "engine/backend/sdl/SdlView.h"
#include "engine/core/Director.h"
#include "engine/core/Transition.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/NodeGrid.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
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

// A picture each of whose pixels holds its own place: red and green rise evenly with x and y
// from 0 at one edge to 255 at the other, so that where a pixel of the window came from can be
// read back from its colour, even after a filter has mixed neighbouring texels.
eng::Texture2D* coordinates(int width, int height) {
    std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint8_t* p = &pixels[(size_t(y) * size_t(width) + size_t(x)) * 4];
            p[0] = uint8_t(std::lround(255.0 * x / (width - 1)));
            p[1] = uint8_t(std::lround(255.0 * y / (height - 1)));
            p[2] = 0;
            p[3] = 255;
        }
    }
    return eng::Texture2D::createWithPixels(std::move(pixels), width, height, "coordinates");
}

// A scene whose backdrop is a picture of the design size.
eng::Scene* sceneWithBackdrop(eng::Texture2D* picture) {
    eng::Scene* scene = eng::Scene::create();
    eng::Sprite* backdrop = eng::Sprite::createWithTexture(picture);
    backdrop->setPosition(picture->getPixelsWide() / 2.0f, picture->getPixelsHigh() / 2.0f);
    scene->addChild(backdrop);
    return scene;
}

eng::Scene* sceneWithBackdrop() {
    return sceneWithBackdrop(pattern(kWidth, kHeight, 255, "backdrop"));
}

class RetainedWindow : public headless::HeadlessTest {
protected:
    // The window's size in pixels and the design size shown whole in it.
    virtual SDL_Point windowSize() const { return SDL_Point{kWidth, kHeight}; }
    virtual SDL_Point designSize() const { return SDL_Point{kWidth, kHeight}; }

    void SetUp() override {
        const char* old = std::getenv("SDL_VIDEODRIVER");
        m_oldDriver = old ? old : "";
        m_hadDriver = old != nullptr;
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        HeadlessTest::SetUp();
        std::string error;
        SDL_Point window = windowSize(), design = designSize();
        m_view = eng::SdlView::create("match3", window.x, window.y, false, error);
        ASSERT_NE(m_view, nullptr) << error;
        m_view->setDesignResolutionSize(float(design.x), float(design.y), eng::ResolutionPolicy::SHOW_ALL);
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
        int width = m_window->outputWidth(), height = m_window->outputHeight();
        std::vector<uint8_t> out(size_t(width) * size_t(height) * 4);
        SDL_RenderReadPixels(m_window->sdlRenderer(), nullptr, SDL_PIXELFORMAT_RGBA32, out.data(), width * 4);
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

TEST_F(RetainedWindow, ARipplingPictureMixesNeighbouringTexelsWhereItsWavesBendItsEdges) {
    // The title's PLAY button: a picture warped by its ripple. Sampled texel for texel, its bent
    // edges showed steps of whole texels in pure colours; sampled from a copy made twice its size
    // with a linear filter, the colours either side of an edge mix along it.
    std::vector<uint8_t> pixels(size_t(80) * 40 * 4);
    for (size_t i = 0; i < pixels.size(); i += 4) {
        const bool left = i / 4 % 80 < 40;
        pixels[i] = left ? 255 : 0;
        pixels[i + 2] = left ? 0 : 255;
        pixels[i + 3] = 255;
    }
    eng::Scene* scene = eng::Scene::create();
    eng::NodeGrid* grid = eng::NodeGrid::create();
    grid->setContentSize(eng::Size(80, 40));
    grid->setPosition(60, 140);
    eng::Sprite* button =
        eng::Sprite::createWithTexture(eng::Texture2D::createWithPixels(std::move(pixels), 80, 40, "halves"));
    button->setPosition(40, 20);
    grid->addChild(button);
    scene->addChild(grid, 1);
    grid->runAction(eng::RepeatForever::create(eng::Liquid::create(1.0f, eng::Size(16, 8), 2, 3.0f)));
    director()->runWithScene(scene);
    step(10);
    std::vector<uint8_t> shown = windowPixels();
    const int width = m_window->outputWidth();
    int mixed = 0;
    for (int y = 0; y < m_window->outputHeight(); ++y) {
        for (int x = 0; x < width; ++x) {
            const uint8_t* p = &shown[(size_t(y) * size_t(width) + size_t(x)) * 4];
            mixed += p[0] > 16 && p[2] > 16 ? 1 : 0;
        }
    }
    EXPECT_GT(mixed, 20) << "the red and blue halves meet in mixed colours";
    EXPECT_EQ(differing(shown, wholePixels()), 0u);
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
    EXPECT_TRUE(fromFile->getPixels().empty());
    EXPECT_EQ(fromFile->getPixelsWide(), 64) << "the size stays";
    // A picture made in memory could not be read again for another renderer or a new scale of
    // the window: it keeps its own.
    EXPECT_EQ(backdrop->getPixels().size(), size_t(kWidth) * kHeight * 4);
    EXPECT_EQ(differing(windowPixels(), wholePixels()), 0u);
    // Another renderer that needs them: a picture from a file is read again.
    EXPECT_TRUE(fromFile->restorePixels());
    EXPECT_EQ(fromFile->getPixels().size(), size_t(64) * 32 * 4);
}

TEST_F(RetainedWindow, QuarterTurnedPicturesCoverStraightRectanglesTheRightWayRound) {
    // The board's edge pieces: long thin pictures turned by quarters, some stretched, whose edges
    // fall on whole pixels give or take a rounding of the turn. Each covers a rectangle with
    // straight edges (drawn as two triangles, the halves of an edge stood a pixel apart), its top
    // left quarter (red) where the turn takes it, and the frame drawn where it differs equals the
    // whole.
    constexpr int kLong = 92, kThin = 8;
    std::vector<uint8_t> pixels(size_t(kLong) * kThin * 4);
    for (size_t i = 0; i < pixels.size(); i += 4) {
        const bool topLeft = int(i / 4 % kLong) < kLong / 2 && int(i / 4 / kLong) < kThin / 2;
        pixels[i] = topLeft ? 255 : 0;
        pixels[i + 2] = topLeft ? 0 : 255;
        pixels[i + 3] = 255;
    }
    eng::Texture2D* picture = eng::Texture2D::createWithPixels(std::move(pixels), kLong, kThin, "edge");
    ASSERT_NE(picture, nullptr);
    struct Case {
        float design;  // the design's width: 200 shows it one to one in the window
        float turn;    // degrees, clockwise
        float stretch; // across the picture
        int redCornerX,
            redCornerY; // the red corner of the rectangle covered: 0 left or top, 1 right or bottom
    };
    const Case cases[] = {
        {200, 90, 1, 1, 0}, {200, 180, 1, 1, 1},    {200, 270, 1, 0, 1}, {200, 90, 1.5f, 1, 0},
        {160, 90, 1, 1, 0}, {160, 270, 1.5f, 0, 1}, {250, 180, 1, 1, 1}, {250, 90, 1, 1, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.design) + " design, turned " + std::to_string(k.turn) + ", stretched " +
                     std::to_string(k.stretch));
        m_view->setDesignResolutionSize(k.design, k.design * 1.6f, eng::ResolutionPolicy::SHOW_ALL);
        eng::Scene* scene = eng::Scene::create();
        eng::Sprite* piece = eng::Sprite::createWithTexture(picture);
        piece->setPosition(60, 160);
        piece->setRotation(k.turn);
        piece->setScaleY(k.stretch);
        scene->addChild(piece);
        director()->replaceScene(scene);
        step(2);
        std::vector<uint8_t> shown = windowPixels();
        const int width = m_window->outputWidth(), height = m_window->outputHeight();
        auto at = [&](int x, int y) { return &shown[(size_t(y) * size_t(width) + size_t(x)) * 4]; };
        auto covered = [&](int x, int y) { return at(x, y)[0] + at(x, y)[2] > 0; };
        int left = width, right = -1, top = height, bottom = -1;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                if (covered(x, y)) {
                    left = std::min(left, x), right = std::max(right, x);
                    top = std::min(top, y), bottom = std::max(bottom, y);
                }
            }
        }
        ASSERT_GE(right, left);
        int gaps = 0;
        for (int y = top; y <= bottom; ++y) {
            for (int x = left; x <= right; ++x) {
                gaps += covered(x, y) ? 0 : 1;
            }
        }
        EXPECT_EQ(gaps, 0) << "edges not straight in " << left << ".." << right << " x " << top << ".."
                           << bottom;
        // Its size: the picture's, standing up for a quarter turn.
        const float scale = 200 / k.design;
        const bool standing = k.turn == 90 || k.turn == 270;
        EXPECT_NEAR(right - left + 1, (standing ? kThin * k.stretch : kLong) * scale, 1.01f);
        EXPECT_NEAR(bottom - top + 1, (standing ? kLong : kThin * k.stretch) * scale, 1.01f);
        const uint8_t* red = at(k.redCornerX ? right : left, k.redCornerY ? bottom : top);
        const uint8_t* blue = at(k.redCornerX ? left : right, k.redCornerY ? top : bottom);
        EXPECT_TRUE(red[0] == 255 && red[2] == 0) << int(red[0]) << "," << int(red[2]);
        EXPECT_TRUE(blue[0] == 0 && blue[2] == 255) << int(blue[0]) << "," << int(blue[2]);
        EXPECT_EQ(differing(shown, wholePixels()), 0u);
    }
}

TEST_F(RetainedWindow, ANewScaleMakesEachPictureAgainFromItsFile) {
    // The window keeps a picture from a file only as it shows it: at another scale (a resized
    // window, another design) it reads the file again, makes the picture at the new scale and
    // lets go of the file's pixels once more.
    eng::FileUtils::getInstance()->setSearchPaths({std::string(MATCH3_FIXTURES) + "/engine/core"});
    eng::Texture2D* fromFile = director()->getTextureCache()->addImage("atlas.png");
    ASSERT_NE(fromFile, nullptr);
    eng::Scene* scene = eng::Scene::create();
    eng::Sprite* sprite = eng::Sprite::createWithTexture(fromFile);
    sprite->setPosition(50, 60);
    scene->addChild(sprite);
    director()->runWithScene(scene);
    for (float design : {200.0f, 160.0f, 100.0f, 200.0f}) {
        m_view->setDesignResolutionSize(design, design * 1.6f, eng::ResolutionPolicy::SHOW_ALL);
        director()->setNeedsRedraw();
        step();
        std::vector<uint8_t> shown = windowPixels();
        EXPECT_TRUE(fromFile->getPixels().empty()) << "design " << design;
        int copies = m_window->plainCopies();
        EXPECT_EQ(differing(shown, wholePixels()), 0u) << "design " << design;
        EXPECT_EQ(m_window->plainCopies() - copies, 1) << "design " << design << ": made at this scale";
        // The middle of the picture shows in the window where the design puts it.
        float scale = 200 / design;
        int x = int(50 * scale), y = int((design * 1.6f - 60) * scale);
        const uint8_t* p = &shown[(size_t(y) * kWidth + size_t(x)) * 4];
        EXPECT_GT(int(p[0]) + p[1] + p[2], 0) << "design " << design << ": the picture is missing";
    }
}

TEST_F(RetainedWindow, APictureShownAndShownNoMoreGoesWithinItsScreen) {
    // The goal tip: shown when a level opens, tapped away, never shown again in that level. A
    // picture made and not shown yet (decoded ahead for later) stays.
    eng::FileUtils::getInstance()->setSearchPaths({std::string(MATCH3_FIXTURES) + "/engine/core"});
    eng::TextureCache* textures = director()->getTextureCache();
    eng::Scene* scene = sceneWithBackdrop();
    eng::Sprite* tip = eng::Sprite::create("atlas.png");
    ASSERT_NE(tip, nullptr);
    tip->setPosition(100, 100);
    scene->addChild(tip);
    ASSERT_NE(textures->addImage("sheet2.png"), nullptr);
    director()->runWithScene(scene);
    step();
    tip->removeFromParent();
    step(60);
    EXPECT_EQ(textures->getTextureForKey("atlas.png"), nullptr) << "shown no more";
    EXPECT_NE(textures->getTextureForKey("sheet2.png"), nullptr) << "not shown yet";
    EXPECT_EQ(differing(windowPixels(), wholePixels()), 0u);
}

TEST_F(RetainedWindow, APictureNotShownYetLetsGoOfItsPixelsOnceItsScreenSettlesAndShowsWhenShown) {
    // The title's sound panel: made hidden with the screen, shown when the player taps. Its
    // pictures need not stay decoded meanwhile; the window reads them again when it first draws
    // them.
    eng::FileUtils::getInstance()->setSearchPaths({std::string(MATCH3_FIXTURES) + "/engine/core"});
    eng::Scene* scene = sceneWithBackdrop();
    eng::Sprite* panel = eng::Sprite::create("atlas.png");
    ASSERT_NE(panel, nullptr);
    panel->setPosition(100, 160);
    panel->setVisible(false);
    scene->addChild(panel);
    director()->runWithScene(scene);
    step();
    std::vector<uint8_t> hidden = windowPixels();
    EXPECT_FALSE(panel->getTexture()->getPixels().empty()) << "kept while the screen is new";
    step(6 * 60);
    EXPECT_TRUE(panel->getTexture()->getPixels().empty()) << "let go once the screen has settled";
    panel->setVisible(true);
    step();
    std::vector<uint8_t> shown = windowPixels();
    EXPECT_GT(differing(shown, hidden), 0u) << "the picture shows";
    EXPECT_EQ(differing(shown, wholePixels()), 0u);
}

TEST_F(RetainedWindow, ASheetGoesToTheWindowWhenItIsLoadedNotWhenAFrameOfItIsFirstDrawn) {
    // Uploading a large sheet takes longer than a frame: the first frame of an animation drawn
    // from it in the middle of a cascade came late.
    eng::FileUtils::getInstance()->setSearchPaths({std::string(MATCH3_FIXTURES) + "/engine/core"});
    director()->runWithScene(sceneWithBackdrop());
    step();
    eng::SpriteFrameCache* frames = eng::SpriteFrameCache::getInstance();
    ASSERT_TRUE(frames->addSpriteFramesWithFile("atlas.plist"));
    eng::SpriteFrame* frame = frames->getSpriteFrameByName("plain.png");
    ASSERT_NE(frame, nullptr);
    EXPECT_NE(frame->getTexture()->getRendererHandle(), nullptr);
    EXPECT_TRUE(frame->getTexture()->getPixels().empty()) << "the window holds the sheet's only copy";
    // Drawn later, the frame shows, as it would have had it been uploaded then.
    std::vector<uint8_t> before = windowPixels();
    eng::Sprite* sprite = eng::Sprite::createWithSpriteFrame(frame);
    sprite->setPosition(60, 80);
    director()->getRunningScene()->addChild(sprite);
    step();
    std::vector<uint8_t> after = windowPixels();
    EXPECT_GT(differing(before, after), 0u);
    EXPECT_EQ(differing(after, wholePixels()), 0u);
}

// A picture of one colour, drawn as a fill.
eng::Texture2D* plain(int width, int height, eng::Color4B color, const char* name) {
    std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 4);
    for (size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = color.r;
        pixels[i + 1] = color.g;
        pixels[i + 2] = color.b;
        pixels[i + 3] = color.a;
    }
    return eng::Texture2D::createWithPixels(std::move(pixels), width, height, name);
}

TEST_F(RetainedWindow, FillsAndFadesShowWhatTheirTrianglesWould) {
    // The window blends a fill on whole pixels as a rectangle; a screenshot's renderer draws it as
    // the two triangles of its quad. They may round a blended channel differently, by one.
    eng::Scene* from = eng::Scene::create();
    eng::Sprite* ground =
        eng::Sprite::createWithTexture(plain(kWidth, kHeight, {200, 120, 40, 255}, "ground"));
    ground->setPosition(kWidth / 2.0f, kHeight / 2.0f);
    from->addChild(ground);
    eng::Sprite* dim = eng::Sprite::createWithTexture(plain(120, 90, {10, 20, 200, 128}, "dim"));
    dim->setPosition(80, 100);
    from->addChild(dim);
    eng::Sprite* between = eng::Sprite::createWithTexture(plain(33, 17, {250, 250, 250, 90}, "between"));
    between->setPosition(140.3f, 250.6f); // not on whole pixels: drawn as triangles
    from->addChild(between);
    director()->runWithScene(from);
    step();
    std::string error;
    auto screenshot = eng::SdlRenderer::createSoftware(kWidth, kHeight, error);
    ASSERT_NE(screenshot, nullptr) << error;
    director()->replaceScene(eng::TransitionFade::create(0.5f, eng::Scene::create()));
    for (int frame = 0; frame < 14; ++frame) {
        step();
        std::vector<uint8_t> shown = windowPixels();
        EXPECT_EQ(differing(shown, wholePixels()), 0u) << "frame " << frame;
        director()->setRenderer(screenshot.get());
        director()->drawScene();
        director()->setRenderer(m_window);
        int worst = 0;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                eng::Color4B drawn = screenshot->pixelAt(x, y);
                const uint8_t* mine = &shown[(size_t(y) * kWidth + size_t(x)) * 4];
                worst = std::max({worst, std::abs(mine[0] - drawn.r), std::abs(mine[1] - drawn.g),
                                  std::abs(mine[2] - drawn.b)});
            }
        }
        EXPECT_LE(worst, 1) << "frame " << frame;
    }
}

// Windows whose size is no whole multiple of the design size: 800 x 1280 scaled by 0.75625,
// 0.98125, 1.0125 and 1.2 (the window on screens of 1080, 1400, 1440 and 1706 pixels), and a wider
// one with bars at the sides.
class ScaledWindow : public RetainedWindow, public ::testing::WithParamInterface<SDL_Point> {
protected:
    SDL_Point windowSize() const override { return GetParam(); }
    SDL_Point designSize() const override { return SDL_Point{800, 1280}; }

    float scale() const {
        SDL_Point window = windowSize(), design = designSize();
        return std::min(float(window.x) / float(design.x), float(window.y) / float(design.y));
    }
    // Where the design area starts in the window (the bars' width and height).
    eng::Vec2 bars() const {
        SDL_Point window = windowSize(), design = designSize();
        return eng::Vec2((float(window.x) - float(design.x) * scale()) / 2,
                         (float(window.y) - float(design.y) * scale()) / 2);
    }
    // The window pixels a picture covering the design area fills: SDL's software renderer puts
    // its corners on whole pixels.
    bool inDesignArea(int x, int y) const {
        SDL_Point window = windowSize();
        return float(x) >= std::ceil(bars().x) && float(x) < std::floor(float(window.x) - bars().x) &&
               float(y) >= std::ceil(bars().y) && float(y) < std::floor(float(window.y) - bars().y);
    }
    // Where in the design the centre of window pixel (x, y) lies.
    eng::Vec2 designPointOf(int x, int y) const {
        return eng::Vec2((float(x) + 0.5f - bars().x) / scale(), (float(y) + 0.5f - bars().y) / scale());
    }
};

TEST_P(ScaledWindow, EveryPixelOfAScaledBackdropComesFromItsOwnPlaceInThePicture) {
    // Upright, and lying on its side turned a quarter clockwise (drawn a triangle at a time).
    for (bool turned : {false, true}) {
        eng::Scene* scene = eng::Scene::create();
        const int pictureWidth = turned ? 1280 : 800, pictureHeight = turned ? 800 : 1280;
        eng::Sprite* backdrop = eng::Sprite::createWithTexture(coordinates(pictureWidth, pictureHeight));
        backdrop->setPosition(400, 640);
        backdrop->setRotation(turned ? 90.0f : 0.0f);
        scene->addChild(backdrop);
        director()->runWithScene(scene);
        step();
        std::vector<uint8_t> shown = windowPixels();
        int width = m_window->outputWidth(), height = m_window->outputHeight();
        // A step of the colours (each rounded to its nearest), and the reach of the filter and of
        // whole texels at the corners: far below the cells of the picture drawn from elsewhere that
        // an overflowing triangle filler shows.
        const float slackX = float(pictureWidth - 1) / 255 + 2, slackY = float(pictureHeight - 1) / 255 + 2;
        int misplaced = 0;
        std::string first;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                if (!inDesignArea(x, y)) {
                    continue;
                }
                eng::Vec2 at = designPointOf(x, y);
                eng::Vec2 expected = turned ? eng::Vec2(at.y, 800 - at.x) : at;
                const uint8_t* p = &shown[(size_t(y) * size_t(width) + size_t(x)) * 4];
                float fromX = float(p[0]) * float(pictureWidth - 1) / 255,
                      fromY = float(p[1]) * float(pictureHeight - 1) / 255;
                if (std::fabs(fromX + 0.5f - expected.x) > slackX ||
                    std::fabs(fromY + 0.5f - expected.y) > slackY) {
                    if (misplaced++ == 0) {
                        first = std::to_string(x) + "," + std::to_string(y) + " shows " +
                                std::to_string(int(fromX)) + "," + std::to_string(int(fromY));
                    }
                }
            }
        }
        EXPECT_EQ(misplaced, 0) << (turned ? "turned" : "upright") << ", first at " << first;
    }
}

TEST_P(ScaledWindow, AFrameDrawnWhereItDiffersShowsWhatTheWholeFrameWould) {
    eng::Scene* scene = sceneWithBackdrop(coordinates(800, 1280));
    // Over the backdrop: a sprite sliding, one turning and growing, a mirrored one fading, one
    // shown at two and a half times its size, and a rippling one.
    eng::Sprite* sliding = eng::Sprite::createWithTexture(pattern(60, 60, 200, "sliding"));
    sliding->setPosition(100, 200);
    sliding->runAction(eng::MoveBy::create(0.6f, eng::Vec2(530, 770)));
    eng::Sprite* turning = eng::Sprite::createWithTexture(pattern(90, 50, 160, "turning"));
    turning->setPosition(400, 640);
    turning->runAction(eng::RotateTo::create(0.6f, 135));
    turning->runAction(eng::ScaleTo::create(0.6f, 1.7f));
    eng::Sprite* mirrored = eng::Sprite::createWithTexture(pattern(70, 40, 255, "mirrored"));
    mirrored->setFlippedX(true);
    mirrored->setPosition(600, 300);
    mirrored->runAction(eng::FadeOut::create(0.5f));
    mirrored->runAction(eng::MoveBy::create(0.5f, eng::Vec2(-13.3f, 7.7f)));
    eng::Sprite* large = eng::Sprite::createWithTexture(pattern(40, 30, 255, "large"));
    large->setScale(2.5f);
    large->setPosition(200, 1100);
    eng::NodeGrid* grid = eng::NodeGrid::create();
    grid->setContentSize(eng::Size(160, 80));
    grid->setPosition(520, 1000);
    eng::Sprite* button = eng::Sprite::createWithTexture(pattern(160, 80, 220, "button"));
    button->setPosition(80, 40);
    grid->addChild(button);
    grid->runAction(eng::RepeatForever::create(eng::Liquid::create(1.0f, eng::Size(16, 8), 2, 3.0f)));
    scene->addChild(sliding, 1);
    scene->addChild(turning, 2);
    scene->addChild(mirrored, 1);
    scene->addChild(large, 3);
    scene->addChild(grid, 1);
    director()->runWithScene(scene);
    for (int frame = 0; frame < 40; ++frame) {
        if (frame == 10) {
            large->setPosition(230.4f, 1090.7f);
        }
        step();
        std::vector<uint8_t> shown = windowPixels();
        ASSERT_EQ(differing(shown, wholePixels()), 0u) << "frame " << frame;
    }
}

TEST_P(ScaledWindow, PicturesShownAtTheWindowsScaleAreCopiedPixelForPixel) {
    // Made at the window's scale when uploaded, a picture shown at its own size in the design is
    // a plain copy, as it is in a window of the design's size; one scaled or turned in the design
    // is drawn as triangles.
    eng::Scene* scene = eng::Scene::create();
    eng::Sprite* plain = eng::Sprite::createWithTexture(pattern(90, 90, 255, "plain"));
    plain->setPosition(200.4f, 300.7f);
    eng::Sprite* grown = eng::Sprite::createWithTexture(pattern(90, 90, 255, "grown"));
    grown->setPosition(400, 300);
    grown->setScale(1.3f);
    eng::Sprite* turned = eng::Sprite::createWithTexture(pattern(90, 90, 255, "turned"));
    turned->setPosition(600, 300);
    turned->setRotation(30);
    for (eng::Sprite* sprite : {plain, grown, turned}) {
        scene->addChild(sprite);
    }
    director()->runWithScene(scene);
    step();
    int before = m_window->plainCopies();
    m_window->invalidate();
    director()->drawScene();
    EXPECT_EQ(m_window->plainCopies() - before, 1);
}

TEST_P(ScaledWindow, FramesOfATileSetSideBySideMeetWithoutAGapOrTheirNeighboursColour) {
    // A tile set of three 90-pixel tiles without spacing (red, green, blue), six tiles in a row
    // from a left edge between pixels: every pixel of the row is one tile's own colour, and each
    // tile starts where the one before it ends.
    std::vector<uint8_t> pixels(size_t(270) * 90 * 4);
    for (size_t i = 0; i < pixels.size(); i += 4) {
        int x = int(i / 4 % 270);
        pixels[i] = x < 90 ? 255 : 0;
        pixels[i + 1] = x >= 90 && x < 180 ? 255 : 0;
        pixels[i + 2] = x >= 180 ? 255 : 0;
        pixels[i + 3] = 255;
    }
    eng::Texture2D* set = eng::Texture2D::createWithPixels(std::move(pixels), 270, 90, "tile set");
    ASSERT_NE(set, nullptr);
    const float left = 100.3f, middle = 640.6f;
    eng::Scene* scene = eng::Scene::create();
    for (int i = 0; i < 6; ++i) {
        eng::Sprite* tile = eng::Sprite::createWithTexture(set, eng::Rect(float(i % 3) * 90, 0, 90, 90));
        tile->setPosition(left + 90 * float(i) + 45, middle);
        scene->addChild(tile);
    }
    director()->runWithScene(scene);
    step();
    std::vector<uint8_t> shown = windowPixels();
    const int width = m_window->outputWidth();
    const int row = int(std::lround(bars().y + (1280 - middle) * scale()));
    const int first = int(std::lround(bars().x + left * scale()));
    const int end = int(std::lround(bars().x + (left + 540) * scale()));
    int tile = -1;
    for (int x = first; x < end; ++x) {
        const uint8_t* p = &shown[(size_t(row) * size_t(width) + size_t(x)) * 4];
        int colour = p[0] == 255 && p[1] == 0 && p[2] == 0   ? 0
                     : p[1] == 255 && p[0] == 0 && p[2] == 0 ? 1
                     : p[2] == 255 && p[0] == 0 && p[1] == 0 ? 2
                                                             : -1;
        ASSERT_NE(colour, -1) << "pixel " << x << " shows " << int(p[0]) << "," << int(p[1]) << ","
                              << int(p[2]);
        if (colour != (tile + 6) % 3 || x == first) {
            ++tile;
            int edge = int(std::lround(bars().x + (left + 90 * float(tile)) * scale()));
            ASSERT_EQ(x, edge) << "tile " << tile << " starts where it lies";
            ASSERT_EQ(colour, tile % 3);
        }
    }
    EXPECT_EQ(tile, 5);
}

TEST_P(ScaledWindow, AFrameAtTheCornerOfItsSheetShowsItsOwnPixels) {
    // A small frame at the sheet's top left, made at a scale that leaves it as many pixels as it
    // has texels (40 at 0.98125), is still a part of the sheet, not the whole picture: a glyph
    // there showed nothing. Its left half is red, its right half blue; it is drawn smaller than its
    // size (as triangles, like a label's glyph); a second frame beside it is green.
    std::vector<uint8_t> pixels(size_t(120) * 40 * 4);
    for (size_t i = 0; i < pixels.size(); i += 4) {
        int x = int(i / 4 % 120);
        pixels[i] = x < 20 ? 255 : 0;
        pixels[i + 1] = x >= 40 ? 255 : 0;
        pixels[i + 2] = x >= 20 && x < 40 ? 255 : 0;
        pixels[i + 3] = 255;
    }
    eng::Texture2D* sheet = eng::Texture2D::createWithPixels(std::move(pixels), 120, 40, "sheet");
    ASSERT_NE(sheet, nullptr);
    eng::Scene* scene = eng::Scene::create();
    const float left = 200.3f, middle = 640.6f;
    eng::Sprite* corner = eng::Sprite::createWithTexture(sheet, eng::Rect(0, 0, 40, 40));
    corner->setPosition(left + 20, middle);
    corner->setScale(0.7f);
    eng::Sprite* other = eng::Sprite::createWithTexture(sheet, eng::Rect(40, 0, 40, 40));
    other->setPosition(left + 100, middle);
    scene->addChild(corner);
    scene->addChild(other);
    director()->runWithScene(scene);
    step();
    std::vector<uint8_t> shown = windowPixels();
    const int width = m_window->outputWidth();
    const int row = int(std::lround(bars().y + (1280 - middle) * scale()));
    auto colourAt = [&](float designX) {
        const uint8_t* p =
            &shown[(size_t(row) * size_t(width) + size_t(std::lround(bars().x + designX * scale()))) * 4];
        return std::to_string(p[0]) + "," + std::to_string(p[1]) + "," + std::to_string(p[2]);
    };
    EXPECT_EQ(colourAt(left + 10), "255,0,0");
    EXPECT_EQ(colourAt(left + 30), "0,0,255");
    EXPECT_EQ(colourAt(left + 100), "0,255,0");
}

INSTANTIATE_TEST_SUITE_P(Sizes, ScaledWindow,
                         ::testing::Values(SDL_Point{605, 968}, SDL_Point{785, 1256}, SDL_Point{810, 1296},
                                           SDL_Point{960, 1536}, SDL_Point{1000, 1500}),
                         [](const ::testing::TestParamInfo<SDL_Point>& info) {
                             return std::to_string(info.param.x) + "x" + std::to_string(info.param.y);
                         });

} // namespace
