#include <SDL_image.h>
#include <gtest/gtest.h>

#include "engine/action/GridActions.h"
#include "engine/backend/sdl/SdlRenderer.h"
#include "engine/scene/NodeGrid.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/platform/FileUtils.h"
#include "support/headless.h"
#include "support/platform_support.h"
#include "support/polish_picture.h"

using eng::Color4B;
using namespace picture_test;

namespace {

// The probes sit just inside and just outside each expected edge. The red square, for example,
// covers picture x 75 to 125, so 80 must be red and 130 black.
TEST_F(SoftwareScreenshot, SpritesLandWhereTheDesignPutsThem) {
    // A red square of 100 design pixels centred at (200, 1000): 50 pixels centred at (100, 140).
    m_scene->addChild(solidSprite(100, 100, kRed, 200, 1000));
    // A green bar turned a quarter clockwise stands upright around (600, 1000).
    eng::Sprite* bar = solidSprite(200, 40, kGreen, 600, 1000);
    // Upright, the bar covers x 290 to 310 and y 90 to 190 of the picture. Unturned, it would
    // cover x 250 to 350.
    bar->setRotation(90);
    m_scene->addChild(bar);
    // A white square at half opacity over the black background reads as grey.
    eng::Sprite* faded = solidSprite(100, 100, kWhite, 600, 300);
    faded->setOpacity(128);
    m_scene->addChild(faded);
    step(1);

    EXPECT_TRUE(looksLike(at(100, 140), kRed));
    EXPECT_TRUE(looksLike(at(80, 120), kRed));
    EXPECT_TRUE(looksLike(at(130, 140), kBlack));
    EXPECT_TRUE(looksLike(at(100, 170), kBlack));

    EXPECT_TRUE(looksLike(at(300, 100), kGreen));
    EXPECT_TRUE(looksLike(at(300, 180), kGreen));
    EXPECT_TRUE(looksLike(at(330, 140), kBlack)) << "the bar would reach here unturned";

    EXPECT_TRUE(looksLike(at(300, 490), Color4B{128, 128, 128, 255}));
}

TEST_F(SoftwareScreenshot, AQuarterTurnTurnsThePictureNotJustItsBox) {
    // A 100x40 picture, red on its left half and green on its right, like an edge corner piece.
    std::vector<uint8_t> pixels(100 * 40 * 4);
    // Four bytes make a pixel, so i / 4 is the pixel's number and its remainder by 100 the column;
    // columns 0 to 49 are red.
    for (size_t i = 0; i < pixels.size(); i += 4) {
        bool left = (i / 4) % 100 < 50;
        pixels[i] = left ? 255 : 0, pixels[i + 1] = left ? 0 : 255, pixels[i + 2] = 0, pixels[i + 3] = 255;
    }
    struct Case {
        float rotation;
        Color4B top, bottom;
    };
    for (Case c : {Case{90, kRed, kGreen}, Case{-90, kGreen, kRed}}) {
        // The piece of the previous rotation has to go, or it would still be drawn underneath the
        // new one.
        m_scene->removeAllChildren();
        eng::Sprite* piece =
            eng::Sprite::createWithTexture(eng::Texture2D::createWithPixels(pixels, 100, 40, "halves"));
        piece->setPosition(400, 640);
        piece->setRotation(c.rotation);
        m_scene->addChild(piece);
        step(1);
        // Turned clockwise the left half ends on top; the picture stands around (200, 320).
        EXPECT_TRUE(looksLike(at(200, 300), c.top)) << "rotation " << c.rotation;
        // The turned picture is 50 pixels tall here, from y 295 to 345, so 300 and 340 lie near
        // its two ends.
        EXPECT_TRUE(looksLike(at(200, 340), c.bottom)) << "rotation " << c.rotation;
    }
}

TEST_F(SoftwareScreenshot, ParticlesAddTheirLightToWhatIsBelow) {
    m_scene->addChild(solidSprite(200, 200, kBlue, 200, 400));
    eng::ParticleConfig config;
    // One particle is the most there can be: a second one in the same place would add its red
    // again and give 255 instead of 128.
    config.maxParticles = 1;
    config.emissionRate = 60;
    config.lifespan = 10;
    config.speed = 0;
    config.startSize = config.finishSize = 100;
    config.startColor = config.finishColor = eng::Color4F{1, 0, 0, 0.5f};
    config.blend = eng::BlendFunc::additive();
    eng::ParticleSystemQuad* glow = eng::ParticleSystemQuad::createWithConfig(config, solid(4, 4, kWhite));
    glow->setPosition(200, 400);
    // Added after the blue square, so that it is drawn on top and has something to add its light
    // to.
    m_scene->addChild(glow);
    step(2);
    // Blue underneath, half of the particle's red on top: (128, 0, 255).
    EXPECT_TRUE(looksLike(at(100, 440), Color4B{128, 0, 255, 255}));
    // Outside the particle only the blue square.
    EXPECT_TRUE(looksLike(at(100 + 40, 440), kBlue));
}

TEST_F(SoftwareScreenshot, TheBarShowsOnlyItsFilledPart) {
    eng::ProgressTimer* bar =
        eng::ProgressTimer::create(eng::Sprite::createWithTexture(solid(400, 40, kGreen)));
    bar->setMidpoint(eng::Vec2(0, 1));
    bar->setBarChangeRate(eng::Vec2(1, 0));
    // Half of the bar ends at picture x 200, and the probes at 190 and 210 stand close on either
    // side of that edge.
    bar->setPercentage(50);
    bar->setPosition(400, 640);
    m_scene->addChild(bar);
    step(1);
    // The bar spans x 100..300 of the picture at y 320; its left half is shown.
    EXPECT_TRUE(looksLike(at(110, 320), kGreen));
    EXPECT_TRUE(looksLike(at(190, 320), kGreen));
    EXPECT_TRUE(looksLike(at(210, 320), kBlack));
    EXPECT_TRUE(looksLike(at(290, 320), kBlack));
}

TEST_F(SoftwareScreenshot, AWarpedGridStillShowsItsPicture) {
    eng::NodeGrid* grid = eng::NodeGrid::create();
    grid->setContentSize(eng::Size(200, 100));
    grid->setPosition(300, 600);
    eng::Sprite* left = solidSprite(100, 100, kRed, 50, 50);
    eng::Sprite* right = solidSprite(100, 100, kBlue, 150, 50);
    grid->addChild(left);
    grid->addChild(right);
    m_scene->addChild(grid);
    // The amplitude of 4 design pixels is 2 in the picture. The probes below keep at least 10
    // pixels from the grid's edges and 35 from the seam between the colours, so the ripple cannot
    // carry an edge across them.
    grid->runAction(eng::Liquid::create(6, eng::Size(40, 20), 2, 4));
    step(30);
    ASSERT_TRUE(grid->isGridActive());
    // A warped mesh must go through the geometry path, not the shortcut for unscaled upright
    // pictures.
    EXPECT_EQ(m_renderer->plainCopies(), 0);
    // The grid covers x 150..250, y 290..340 of the picture: red on the left, blue on the right.
    EXPECT_TRUE(looksLike(at(165, 315), kRed, 8));
    EXPECT_TRUE(looksLike(at(235, 315), kBlue, 8));
    EXPECT_TRUE(looksLike(at(140, 315), kBlack));
    EXPECT_TRUE(looksLike(at(200, 350), kBlack));
}

TEST_F(SoftwareScreenshot, TheScreenshotIsAPngOfTheFrame) {
    m_scene->addChild(solidSprite(100, 100, kRed, 200, 1000));
    step(1);
    platform_test::TempFolder folder;
    std::string path = folder.path() + "shot.png";
    ASSERT_TRUE(m_renderer->saveScreenshot(path));
    SDL_Surface* loaded = IMG_Load(path.c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    // The loaded file may come in another pixel layout. After the conversion the bytes lie in
    // memory as red, green, blue, alpha, which the indexing below relies on.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    ASSERT_NE(rgba, nullptr);
    EXPECT_EQ(rgba->w, 400);
    EXPECT_EQ(rgba->h, 640);
    // Rows are stepped by pitch because a surface may pad them beyond width * 4 bytes. Pixel (100,
    // 140) is the centre of the red square.
    const auto* p = static_cast<const uint8_t*>(rgba->pixels) + 140 * rgba->pitch + 100 * 4;
    EXPECT_TRUE(looksLike(Color4B{p[0], p[1], p[2], p[3]}, kRed));
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(loaded);

    platform_test::LogCapture log;
    // The folder does not exist and is not created: the call returns false and logs the path it
    // could not write.
    EXPECT_FALSE(m_renderer->saveScreenshot(folder.path() + "missing/shot.png"));
    EXPECT_TRUE(log.hasPrefix("render: cannot write " + folder.path() + "missing/shot.png"));
}

// Direct use of the renderer, with the design as large as the picture.
TEST(SdlRendererDirect, UnscaledUprightQuadsAreCopiedAndOthersDrawnAsGeometry) {
    std::string error;
    auto renderer = eng::SdlRenderer::createSoftware(100, 100, error);
    ASSERT_NE(renderer, nullptr) << error;
    // The picture must not be of one colour throughout, because a uniform one is drawn as a fill
    // and would not take the copy path counted here.
    eng::RefPtr<eng::Texture2D> red = nearlySolid(10, 10, kRed);
    // Builds an upright square from its bottom left corner. Corners go round from there
    // anticlockwise, and v is 1 at the bottom because texture rows count downwards.
    auto quadAt = [](float x, float y, float size) {
        eng::Quad q;
        const eng::Vec2 corners[4] = {{x, y}, {x + size, y}, {x + size, y + size}, {x, y + size}};
        const eng::Vec2 uv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
        for (int i = 0; i < 4; ++i) {
            q.corners[i].position = corners[i];
            q.corners[i].texCoord = uv[i];
        }
        return q;
    };
    renderer->beginFrame(eng::Size(100, 100));
    renderer->drawQuad(red.get(), quadAt(10, 10, 10), eng::BlendFunc::alphaBlend());
    EXPECT_EQ(renderer->plainCopies(), 1);
    // The 10x10 picture is stretched to 20x20 here, so the count of plain copies must stay at 1.
    renderer->drawQuad(red.get(), quadAt(50, 50, 20), eng::BlendFunc::alphaBlend());
    EXPECT_EQ(renderer->plainCopies(), 1);
    // A solid fill at half strength over the larger square darkens it.
    const eng::Vec2 cover[4] = {{60, 60}, {80, 60}, {80, 80}, {60, 80}};
    renderer->fillQuad(cover, Color4B{0, 0, 0, 128});
    renderer->endFrame();
    // Design y runs up, the picture's rows down.
    EXPECT_TRUE(looksLike(renderer->pixelAt(15, 85), kRed));
    EXPECT_TRUE(looksLike(renderer->pixelAt(55, 45), kRed));
    // Picture (65, 35) is design (65, 65), inside both the square and the cover. Black at 128 of
    // 255 leaves 255 * 127 / 255 = 127 of the red.
    EXPECT_TRUE(looksLike(renderer->pixelAt(65, 35), Color4B{127, 0, 0, 255}));
    EXPECT_TRUE(looksLike(renderer->pixelAt(5, 5), kBlack));

    // A clip keeps drawing inside its rectangle.
    renderer->beginFrame(eng::Size(100, 100));
    renderer->setClip(eng::Rect(0, 0, 55, 100));
    renderer->drawQuad(red.get(), quadAt(50, 50, 20), eng::BlendFunc::alphaBlend());
    renderer->clearClip();
    renderer->endFrame();
    EXPECT_TRUE(looksLike(renderer->pixelAt(52, 40), kRed));
    // Inside the square but right of the clip at 55. This pixel was red in the frame before, so
    // black also shows that beginFrame cleared the picture.
    EXPECT_TRUE(looksLike(renderer->pixelAt(60, 40), kBlack));
}

TEST(SdlRendererDirect, APictureOfOneColourKeepsOnePixelAndIsDrawnAsAFillThatClipsExactly) {
    std::string error;
    auto renderer = eng::SdlRenderer::createSoftware(100, 100, error);
    ASSERT_NE(renderer, nullptr) << error;
    eng::RefPtr<eng::Texture2D> grey = solid(80, 128, Color4B{100, 100, 120, 255});
    EXPECT_TRUE(grey->isUniform());
    // A single RGBA pixel is kept while the width is still reported as 80, so code that walks the
    // pixels by width has to ask isUniform first.
    EXPECT_EQ(grey->getPixels().size(), 4u);
    EXPECT_EQ(grey->getPixelsWide(), 80);
    EXPECT_FALSE(eng::RefPtr<eng::Texture2D>(nearlySolid(80, 128, kRed))->isUniform());
    eng::Quad q;
    const eng::Vec2 corners[4] = {{10, 10}, {90, 10}, {90, 90}, {10, 90}};
    const eng::Vec2 uv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    for (int i = 0; i < 4; ++i) {
        q.corners[i].position = corners[i];
        q.corners[i].texCoord = uv[i];
    }
    renderer->beginFrame(eng::Size(100, 100));
    renderer->setClip(eng::Rect(0, 0, 41, 100));
    renderer->drawQuad(grey.get(), q, eng::BlendFunc::alphaBlend());
    renderer->clearClip();
    renderer->endFrame();
    EXPECT_TRUE(looksLike(renderer->pixelAt(12, 50), Color4B{100, 100, 120, 255}));
    // A clip 41 wide covers columns 0 to 40, so this is the last one drawn and the next must stay
    // black.
    EXPECT_TRUE(looksLike(renderer->pixelAt(40, 50), Color4B{100, 100, 120, 255}));
    EXPECT_TRUE(looksLike(renderer->pixelAt(41, 50), kBlack)) << "the clip's edge";
    EXPECT_TRUE(looksLike(renderer->pixelAt(5, 50), kBlack));
    // Faded to half, over black.
    for (auto& corner : q.corners) {
        corner.color = Color4B{255, 255, 255, 128};
    }
    renderer->beginFrame(eng::Size(100, 100));
    renderer->drawQuad(grey.get(), q, eng::BlendFunc::alphaBlend());
    renderer->endFrame();
    // 100 * 128 / 255 is about 50, and 120 gives 60. The pixel lies right of the earlier clip, so
    // it also shows that clearClip worked.
    EXPECT_TRUE(looksLike(renderer->pixelAt(50, 50), Color4B{50, 50, 60, 255}));
}

TEST(SdlRendererDirect, TheDesignIsLetterboxedUniformly) {
    std::string error;
    // A picture wider than the design's aspect: bars left and right.
    auto renderer = eng::SdlRenderer::createSoftware(300, 200, error);
    ASSERT_NE(renderer, nullptr) << error;
    eng::RefPtr<eng::Texture2D> white = solid(4, 4, kWhite);
    eng::Quad q;
    const eng::Vec2 corners[4] = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
    const eng::Vec2 uv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    for (int i = 0; i < 4; ++i) {
        q.corners[i].position = corners[i];
        q.corners[i].texCoord = uv[i];
    }
    // The scale is the smaller of 300 / 100 and 200 / 100, so the design becomes 200x200 and
    // leaves 50 pixels on each side. The probes stand 5 pixels either side of x 50 and x 250.
    renderer->beginFrame(eng::Size(100, 100));
    renderer->drawQuad(white.get(), q, eng::BlendFunc::alphaBlend());
    renderer->endFrame();
    EXPECT_TRUE(looksLike(renderer->pixelAt(45, 100), kBlack));
    EXPECT_TRUE(looksLike(renderer->pixelAt(55, 100), kWhite));
    EXPECT_TRUE(looksLike(renderer->pixelAt(245, 100), kWhite));
    EXPECT_TRUE(looksLike(renderer->pixelAt(255, 100), kBlack));
}

TEST(SdlRendererDirect, TexturesOutliveOrPrecedeTheirRenderers) {
    eng::RefPtr<eng::Texture2D> red = solid(10, 10, kRed);
    eng::Quad q;
    const eng::Vec2 corners[4] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    const eng::Vec2 uv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    for (int i = 0; i < 4; ++i) {
        q.corners[i].position = corners[i];
        q.corners[i].texCoord = uv[i];
    }
    std::string error;
    // Both renderers draw the same texture, so each needs an upload of its own. They are destroyed
    // at the end of the round while the texture stays, and the next round's renderers must not be
    // handed uploads that belonged to the old ones.
    for (int round = 0; round < 3; ++round) {
        auto first = eng::SdlRenderer::createSoftware(10, 10, error);
        auto second = eng::SdlRenderer::createSoftware(10, 10, error);
        for (auto* renderer : {first.get(), second.get()}) {
            renderer->beginFrame(eng::Size(10, 10));
            renderer->drawQuad(red.get(), q, eng::BlendFunc::alphaBlend());
            renderer->endFrame();
            EXPECT_TRUE(looksLike(renderer->pixelAt(5, 5), kRed));
        }
    }
    // And a texture that dies first frees its upload while the renderer lives on.
    auto renderer = eng::SdlRenderer::createSoftware(10, 10, error);
    {
        eng::RefPtr<eng::Texture2D> brief = solid(10, 10, kGreen);
        renderer->beginFrame(eng::Size(10, 10));
        renderer->drawQuad(brief.get(), q, eng::BlendFunc::alphaBlend());
        renderer->endFrame();
    }
    // The empty frame after the texture's release has no pixel to check; it shows that the
    // renderer can still work without it.
    renderer->beginFrame(eng::Size(10, 10));
    renderer->endFrame();
}

// A sheet packed when it is loaded shows each frame as the sheet as drawn would: exactly, pixel
// for pixel, at the design's size; within the filter's rounding in a window of half the size
// (each frame's kept texels are made again there by themselves).
class PackedSheet : public headless::HeadlessTest, public ::testing::WithParamInterface<int> {
protected:
    eng::Size frameSize() const override { return eng::Size(float(GetParam()), float(GetParam()) * 1.6f); }
};

TEST_P(PackedSheet, EachFrameShowsWhatTheSheetAsDrawnShows) {
    eng::FileUtils::getInstance()->setSearchPaths({std::string(MATCH3_FIXTURES) + "/engine/core"});
    std::string error;
    auto renderer = eng::SdlRenderer::createSoftware(GetParam(), int(GetParam() * 1.6f), error);
    ASSERT_NE(renderer, nullptr) << error;
    director()->setRenderer(renderer.get());
    ASSERT_TRUE(eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("packed.plist"));
    eng::RefPtr<eng::Texture2D> sheet(eng::SpriteFrameCache::getInstance()->findSpriteFrame("a.png")->getTexture());
    EXPECT_LE(sheet->getPixelsWide() * sheet->getPixelsHigh(), 64 * 64 * 4 / 5) << "the sheet was packed";
    // The same picture, not packed (made from the file, outside the texture cache).
    eng::RefPtr<eng::Texture2D> whole(
        eng::Texture2D::createWithFile(eng::FileUtils::getInstance()->fullPathForFilename("packed.png")));
    ASSERT_NE(whole.get(), nullptr);
    struct Frame {
        const char* name;
        eng::Rect rect;
        eng::Vec2 offset;
        eng::Size original;
    } frames[] = {{"a.png", {0, 0, 32, 32}, {1, -2}, {36, 38}},
                  {"b.png", {32, 0, 32, 32}, {0, 0}, {32, 32}},
                  {"c.png", {0, 32, 32, 32}, {0, 0}, {32, 32}},
                  {"d.png", {32, 32, 32, 32}, {0, 0}, {32, 32}}};
    std::vector<std::vector<Color4B>> shown(2);
    for (int side = 0; side < 2; ++side) {
        eng::Scene* scene = eng::Scene::create();
        for (int i = 0; i < 4; ++i) {
            const Frame& f = frames[i];
            eng::Sprite* sprite =
                side == 0 ? eng::Sprite::createWithSpriteFrame(eng::SpriteFrameCache::getInstance()->findSpriteFrame(f.name))
                          : eng::Sprite::createWithSpriteFrame(
                                eng::SpriteFrame::create(whole.get(), f.rect, false, f.offset, f.original));
            ASSERT_NE(sprite, nullptr) << f.name;
            EXPECT_EQ(sprite->getContentSize(), f.original) << f.name;
            // Upright and unscaled, and one of each scaled and turned.
            sprite->setPosition(100 + 150 * float(i), 1000);
            scene->addChild(sprite);
            eng::Sprite* turned = eng::Sprite::createWithSpriteFrame(sprite->getSpriteFrame());
            turned->setPosition(100 + 150 * float(i), 500);
            turned->setScale(2.5f);
            turned->setRotation(30);
            scene->addChild(turned);
        }
        director()->replaceScene(scene);
        step();
        for (int y = 0; y < renderer->outputHeight(); ++y) {
            for (int x = 0; x < renderer->outputWidth(); ++x) {
                shown[size_t(side)].push_back(renderer->pixelAt(x, y));
            }
        }
    }
    // The upright frames lie in the window's upper half, the turned ones in its lower half.
    const size_t half = shown[0].size() / 2;
    size_t differing[2] = {0, 0};
    for (size_t i = 0; i < shown[0].size(); ++i) {
        const Color4B &a = shown[0][i], &b = shown[1][i];
        differing[i < half ? 0 : 1] += a.r != b.r || a.g != b.g || a.b != b.b || a.a != b.a;
    }
    // Frames turned and scaled are filled triangle by triangle: with their borders cut, the texel
    // a pixel near an edge of colour takes may be its neighbour (SDL rounds each triangle anew).
    const size_t turnedPixels = 4 * 80 * 80 * size_t(GetParam()) * size_t(GetParam()) / (800 * 800);
    if (GetParam() == 800) {
        EXPECT_EQ(differing[0], 0u) << "upright frames are copied pixel for pixel";
    } else {
        EXPECT_LE(differing[0], size_t(4 * 16 * 16) / 10) << "upright frames, made at half the size";
    }
    EXPECT_LE(differing[1], turnedPixels / 20) << "turned frames";
    director()->setRenderer(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Windows, PackedSheet, ::testing::Values(800, 400),
                         [](const ::testing::TestParamInfo<int>& info) { return std::to_string(info.param); });

} // namespace
