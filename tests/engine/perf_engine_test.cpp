// The engine's faster paths keep their results: fine grids drawn through a coarser mesh, the
// ripple computed per grid line, the action bookkeeping that no longer searches, pictures decoded
// straight or ahead on a worker thread, and screens that let go of their pictures.
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <cmath>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "engine/action/ActionManager.h"
#include "engine/action/GridActions.h"
#include "engine/action/InstantActions.h"
#include "engine/action/IntervalActions.h"
#include "engine/core/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/ImageDecoder.h"
#include "engine/scene/NodeGrid.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/Texture2D.h"
#include "engine/scene/TexturePreloader.h"
#include "support/bridge_support.h"
#include "support/headless.h"
#include "support/platform_support.h"

namespace {

constexpr float kPi = 3.14159265358979f;

class FineGrid : public platform_test::RecordedSceneTest {
protected:
    // A 100 x 50 grid node holding one picture of its size at (200, 300), rippling on a grid of
    // one cell per unit, as the title's play button does.
    eng::NodeGrid* rippling(float seconds, unsigned waves, float amplitude) {
        eng::NodeGrid* grid = platform_test::pictureGrid(m_scene);
        grid->runAction(eng::Liquid::create(seconds, eng::Size(100, 50), waves, amplitude));
        return grid;
    }
};

TEST_F(FineGrid, AGridOfOneCellPerUnitIsDrawnThroughEveryEighthLineOfIt) {
    eng::NodeGrid* grid = rippling(1.0f, 2, 4.0f);
    step(10);
    ASSERT_EQ(grid->getVertices().size(), 101u * 51u) << "the effect still moves the whole grid";
    ASSERT_EQ(m_renderer.batches.size(), 1u);
    const auto& mesh = m_renderer.batches[0];
    // Lines 0, 8, ..., 96 and the last one: 14 columns of lines and 8 rows (0..48, 50).
    ASSERT_EQ(mesh.vertices.size(), 14u * 8u);
    EXPECT_EQ(mesh.indices.size(), 13u * 7u * 6u);
    const std::vector<eng::Vec2>& moved = grid->getVertices();
    struct Corner {
        size_t meshIndex, gridColumn, gridRow;
    };
    for (Corner c : {Corner{0, 0, 0}, Corner{13, 100, 0}, Corner{14 * 7, 0, 50}, Corner{14 * 8 - 1, 100, 50},
                     Corner{14 * 3 + 5, 40, 24}}) {
        eng::Vec2 expected = moved[c.gridRow * 101 + c.gridColumn] + eng::Vec2(200, 300);
        EXPECT_NEAR(mesh.vertices[c.meshIndex].position.x, expected.x, 1e-3)
            << c.gridColumn << "," << c.gridRow;
        EXPECT_NEAR(mesh.vertices[c.meshIndex].position.y, expected.y, 1e-3)
            << c.gridColumn << "," << c.gridRow;
    }
    // The picture is mapped by the flat grid: (40, 24) of 100 x 50 is u 0.4, v 1 - 0.48.
    EXPECT_NEAR(mesh.vertices[14 * 3 + 5].texCoord.x, 0.4f, 1e-5);
    EXPECT_NEAR(mesh.vertices[14 * 3 + 5].texCoord.y, 0.52f, 1e-5);
}

TEST_F(FineGrid, TheRippleOfEveryVertexIsTheSineOfItsPlace) {
    eng::NodeGrid* grid = rippling(1.0f, 2, 4.0f);
    step(20);
    const std::vector<eng::Vec2>& original = grid->getOriginalVertices();
    const std::vector<eng::Vec2>& moved = grid->getVertices();
    // A third of the 1 s effect: two waves have each gone a third of a turn.
    float phase = (20.0f / 60.0f) * kPi * 2 * 2;
    for (size_t row = 1; row < 50; row += 7) {
        for (size_t column = 1; column < 100; column += 9) {
            size_t i = row * 101 + column;
            float offset = 4.0f * std::sin(phase + (original[i].x + original[i].y) * 0.01f);
            EXPECT_NEAR(moved[i].x, original[i].x + offset, 1e-4) << column << "," << row;
            EXPECT_NEAR(moved[i].y, original[i].y + offset, 1e-4) << column << "," << row;
        }
    }
}

class ActionBookkeeping : public headless::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        m_scene = eng::Scene::create();
        director()->runWithScene(m_scene);
    }
    eng::Node* node() {
        eng::Node* n = eng::Node::create();
        m_scene->addChild(n);
        return n;
    }
    eng::Scene* m_scene = nullptr;
};

TEST_F(ActionBookkeeping, NodesKeepTheirOwnActionsWhileOthersComeAndGo) {
    // Actions end at different frames, so entries leave the manager's list from the middle while
    // the remaining nodes must still find theirs.
    std::vector<eng::Node*> nodes;
    for (int i = 0; i < 12; ++i) {
        nodes.push_back(node());
        nodes.back()->runAction(eng::MoveBy::create(float(i % 4 + 1) / 6, eng::Vec2(0, 60)));
        nodes.back()->runAction(eng::DelayTime::create(10));
    }
    step(10); // the first group (1/6 s) has ended
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(nodes[size_t(i)]->getNumberOfRunningActions(), i % 4 == 0 ? 1u : 2u) << i;
    }
    nodes[5]->stopAllActions();
    nodes[0]->stopAllActions();
    eng::RefPtr<eng::Node> removed(nodes[7]); // looked at after its parent let go of it
    m_scene->removeChild(nodes[7], true);
    step(30); // everything but the delays has ended (the longest move takes 40 frames)
    for (int i = 0; i < 12; ++i) {
        size_t expected = i == 0 || i == 5 || i == 7 ? 0u : 1u;
        EXPECT_EQ(nodes[size_t(i)]->getNumberOfRunningActions(), expected) << i;
        // Node 5 was stopped halfway through its 1/3 s move, node 7 a quarter through.
        EXPECT_FLOAT_EQ(nodes[size_t(i)]->getPositionY(), i == 5 ? 30 : i == 7 ? 15 : 60) << i;
    }
    // Pausing one node holds its delay alone.
    nodes[3]->onExit();
    EXPECT_EQ(nodes[3]->getNumberOfRunningActions(), 1u);
    nodes[4]->stopAllActions();
    nodes[3]->onEnter();
    EXPECT_EQ(nodes[3]->getNumberOfRunningActions(), 1u);
    EXPECT_EQ(nodes[4]->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionBookkeeping, RunningAnActionAgainRestartsItAndMovesItToItsNewNode) {
    eng::Node* first = node();
    eng::Node* second = node();
    eng::RefPtr<eng::Action> move(eng::MoveBy::create(1.0f, eng::Vec2(60, 0)));
    first->runAction(move.get());
    step(30);
    EXPECT_FLOAT_EQ(first->getPositionX(), 30);
    first->runAction(move.get()); // from the start again, from where it stands
    EXPECT_EQ(first->getNumberOfRunningActions(), 1u);
    step(30);
    EXPECT_FLOAT_EQ(first->getPositionX(), 60);
    second->runAction(move.get());
    EXPECT_EQ(first->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(second->getNumberOfRunningActions(), 1u);
    step(60);
    EXPECT_FLOAT_EQ(first->getPositionX(), 60);
    EXPECT_FLOAT_EQ(second->getPositionX(), 60);
    EXPECT_EQ(second->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionBookkeeping, ActionsStartedByACallbackStepFromTheNextFrameEvenOnANewNode) {
    eng::Node* host = node();
    eng::Node* fresh = node();
    int calls = 0;
    host->runAction(eng::Sequence::create({eng::DelayTime::create(0.1f), eng::CallFunc::create([&] {
                                               ++calls;
                                               fresh->runAction(eng::MoveBy::create(0.1f, eng::Vec2(0, 30)));
                                               host->runAction(eng::MoveBy::create(0.1f, eng::Vec2(30, 0)));
                                           })}));
    step(6);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(fresh->getNumberOfRunningActions(), 1u);
    EXPECT_EQ(host->getNumberOfRunningActions(), 1u) << "the sequence has ended, its move runs";
    EXPECT_FLOAT_EQ(fresh->getPositionY(), 0);
    step(6);
    EXPECT_FLOAT_EQ(fresh->getPositionY(), 30);
    EXPECT_FLOAT_EQ(host->getPositionX(), 30);
    EXPECT_EQ(fresh->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(host->getNumberOfRunningActions(), 0u);
}

// What SDL_image makes of the file, as RGBA bytes.
std::vector<uint8_t> decodedBySdl(const std::string& path, int& width, int& height) {
    SDL_Surface* decoded = IMG_Load(path.c_str());
    SDL_Surface* rgba = decoded ? SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
    std::vector<uint8_t> pixels;
    if (rgba) {
        width = rgba->w;
        height = rgba->h;
        for (int y = 0; y < rgba->h; ++y) {
            const auto* row = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch;
            pixels.insert(pixels.end(), row, row + rgba->w * 4);
        }
    }
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(decoded);
    return pixels;
}

TEST(ImageDecoding, PicturesComeOutAsSdlImageDecodesThem) {
    // A sheet with transparency, a small opaque tile set, a JPEG backdrop.
    for (const char* name : {"plist/monsterlist.png", "tmx/01.png", "bg1.jpg"}) {
        std::string path = std::string(MATCH3_ASSETS) + "/" + name;
        eng::DecodedImage ours;
        ASSERT_TRUE(eng::decodeImageFile(path, ours)) << name;
        int width = 0, height = 0;
        std::vector<uint8_t> theirs = decodedBySdl(path, width, height);
        EXPECT_EQ(ours.width, width) << name;
        EXPECT_EQ(ours.height, height) << name;
        EXPECT_TRUE(ours.pixels == theirs) << name;
    }
}

TEST(ImageDecoding, AFileThatIsNoPictureIsReportedByName) {
    bridgetest::LogCapture log;
    eng::DecodedImage image;
    std::string path = std::string(MATCH3_ASSETS) + "/tmx/1-1.tmx";
    EXPECT_FALSE(eng::decodeImageFile(path, image));
    EXPECT_TRUE(log.hasPrefix("texture: " + path + ": cannot decode")) << log.lines().size();
    EXPECT_FALSE(eng::decodeImageFile(path + ".missing", image));
    EXPECT_TRUE(log.hasPrefix("texture: " + path + ".missing: cannot open")) << log.lines().size();
}

TEST(PicturePreloader, WithoutThreadsAFewPicturesAreDecodedEachFrameWithinTheBudget) {
    auto path = [](const char* name) { return std::string(MATCH3_ASSETS) + "/" + name; };
    eng::TexturePreloader worker(eng::TexturePreloader::Mode::Worker);
    worker.preload({path("tmx/01.png")});
    EXPECT_EQ(worker.step(10.0, 3), 0) << "a worker needs no frames";

    eng::TexturePreloader frames(eng::TexturePreloader::Mode::BetweenFrames);
    frames.preload({path("plist/monsterlist.png"), path("tmx/02.png"), path("bg1.jpg"), path("tmx/01.png")});
    EXPECT_EQ(frames.step(10.0, 2), 2) << "no more than asked for";
    EXPECT_EQ(frames.step(0.0, 3), 1) << "with the budget spent, still one picture a frame";
    bool decoded = false;
    eng::DecodedImage ahead;
    ASSERT_TRUE(frames.take(path("plist/monsterlist.png"), decoded, ahead));
    ASSERT_TRUE(decoded);
    eng::DecodedImage direct;
    ASSERT_TRUE(eng::decodeImageFile(path("plist/monsterlist.png"), direct));
    EXPECT_TRUE(ahead.pixels == direct.pixels);
    EXPECT_FALSE(frames.take(path("tmx/01.png"), decoded, ahead)) << "still queued: decoded on the spot";
    EXPECT_EQ(frames.step(10.0, 3), 0) << "taken off the queue";
}

class PictureLoading : public headless::HeadlessTest {
protected:
    eng::TextureCache* cache() { return director()->getTextureCache(); }
};

TEST_F(PictureLoading, APictureDecodedAheadIsTheSameAsOneDecodedOnTheSpot) {
    cache()->preloadImages({"plist/monsterlist.png", "tmx/02.png", "no/such.png"});
    eng::RefPtr<eng::Texture2D> ahead(cache()->addImage("plist/monsterlist.png"));
    eng::RefPtr<eng::Texture2D> second(cache()->addImage("tmx/02.png"));
    ASSERT_TRUE(ahead && second);
    eng::RefPtr<eng::Texture2D> direct(eng::Texture2D::createWithFile(ahead->getPath()));
    EXPECT_EQ(ahead->getPixelsWide(), direct->getPixelsWide());
    EXPECT_TRUE(ahead->getPixels() == direct->getPixels());
    EXPECT_EQ(cache()->addImage("plist/monsterlist.png"), ahead.get()) << "kept like any other";
    // A picture asked for again after it was let go is decoded afresh.
    ahead.reset();
    direct.reset();
    step(); // the autorelease pool lets go of the new textures
    EXPECT_EQ(cache()->removeUnusedTextures(), 1u) << "the tile set is still held";
    EXPECT_NE(cache()->addImage("plist/monsterlist.png"), nullptr);
}

TEST_F(PictureLoading, WithoutThreadsTheFramesDecodeWhatWasAskedForAhead) {
    cache()->setPreloadMode(eng::TexturePreloader::Mode::BetweenFrames);
    bridgetest::LogCapture log;
    // Files that are no pictures show when they were decoded: their failure is logged then.
    cache()->preloadImages({"tmx/1-1.tmx", "tmx/1-2.tmx", "tmx/1-3.tmx", "tmx/1-4.tmx"});
    EXPECT_FALSE(log.hasPrefix("texture: ")) << "nothing decodes before a frame";
    step();
    size_t afterOne = log.lines().size();
    EXPECT_GE(afterOne, 1u);
    EXPECT_LE(afterOne, size_t(eng::TextureCache::PRELOAD_PICTURES_PER_FRAME));
    for (int i = 0; i < 4; ++i) {
        step();
    }
    EXPECT_EQ(log.lines().size(), 4u);
}

TEST_F(PictureLoading, ASheetDecodedAheadIsPackedOnTheWayAndLoadsAsOneLoadedOnTheSpot) {
    // The line sweeps' and the bursts' sheets: packed as they are decoded ahead (on the worker, or
    // between frames), not in the frame that loads them, and their frames come out as they do
    // from a sheet decoded and packed when it loads.
    eng::SpriteFrameCache* frames = eng::SpriteFrameCache::getInstance();
    struct Shown {
        eng::Rect rect;
        eng::Vec2 offset;
    };
    for (const char* plist : {"plist/sandian.plist", "plist/bomp.plist"}) {
        // The frames' names: the plist's keys that name pictures.
        std::string text;
        ASSERT_TRUE(eng::FileUtils::getInstance()->getContents(plist, text));
        std::vector<std::string> names;
        const std::regex key("<key>([^<]+\\.png)</key>");
        for (auto m = std::sregex_iterator(text.begin(), text.end(), key); m != std::sregex_iterator(); ++m) {
            names.push_back((*m)[1]);
        }
        ASSERT_FALSE(names.empty());
        frames->removeSpriteFrames();
        cache()->removeAllTextures();
        ASSERT_TRUE(frames->addSpriteFramesWithFile(plist)) << plist;
        eng::Texture2D* onTheSpot = nullptr;
        std::map<std::string, Shown> expected;
        for (const std::string& name : names) {
            eng::SpriteFrame* frame = frames->findSpriteFrame(name);
            ASSERT_NE(frame, nullptr) << name;
            expected[name] = Shown{frame->getRect(), frame->getOffset()};
            onTheSpot = frame->getTexture();
        }
        ASSERT_NE(onTheSpot, nullptr);
        ASSERT_FALSE(onTheSpot->packing().empty()) << plist << " is packed";
        const std::vector<uint8_t> pixels = onTheSpot->getPixels();
        for (auto mode : {eng::TexturePreloader::Mode::Worker, eng::TexturePreloader::Mode::BetweenFrames}) {
            SCOPED_TRACE(std::string(plist) +
                         (mode == eng::TexturePreloader::Mode::Worker ? ", worker" : ", frames"));
            frames->removeSpriteFrames();
            cache()->removeAllTextures();
            cache()->setPreloadMode(mode);
            frames->preloadTextures({plist});
            step(10);
            ASSERT_TRUE(frames->addSpriteFramesWithFile(plist));
            eng::Texture2D* ahead = nullptr;
            for (const std::string& name : names) {
                eng::SpriteFrame* frame = frames->findSpriteFrame(name);
                ASSERT_NE(frame, nullptr) << name;
                ahead = frame->getTexture();
                EXPECT_EQ(expected[name].rect, frame->getRect()) << name;
                EXPECT_EQ(expected[name].offset, frame->getOffset()) << name;
            }
            ASSERT_NE(ahead, nullptr);
            EXPECT_FALSE(ahead->packing().empty());
            EXPECT_TRUE(ahead->getPixels() == pixels);
        }
    }
    // The preloader packs what it is given parts for, and hands out the plan and the file's size.
    const std::string sheet = std::string(MATCH3_ASSETS) + "/plist/bomp.png";
    eng::TexturePreloader worker(eng::TexturePreloader::Mode::Worker);
    const std::vector<std::vector<eng::PixelRect>> parts = {{eng::PixelRect{0, 0, 64, 64}}};
    worker.preload({sheet}, &parts);
    worker.waitUntilIdle();
    bool decoded = false;
    eng::DecodedImage image;
    ASSERT_TRUE(worker.take(sheet, decoded, image));
    ASSERT_TRUE(decoded);
    ASSERT_EQ(image.packing.size(), 1u);
    EXPECT_LT(image.width * image.height, image.fileWidth * image.fileHeight);
    EXPECT_EQ(image.pixels.size(), size_t(image.width) * size_t(image.height) * 4);
}

TEST_F(PictureLoading, TheDirectorCanGoWhilePicturesAreStillBeingDecoded) {
    cache()->preloadImages({"plist/sandian.png", "plist/bomp.png", "bg1.jpg"});
    headless::stop();
    SUCCEED();
}

TEST_F(PictureLoading, AScreenThatHasGoneLetsGoOfItsPictures) {
    eng::Scene* first = eng::Scene::create();
    first->addChild(eng::Sprite::create("bg1.jpg"));
    first->addChild(eng::Sprite::create("tmx/01.png"));
    director()->runWithScene(first);
    step();
    eng::Scene* second = eng::Scene::create();
    second->addChild(eng::Sprite::create("tmx/01.png"));
    director()->replaceScene(second);
    step();
    EXPECT_EQ(cache()->getTextureForKey("bg1.jpg"), nullptr) << "only the first screen showed it";
    EXPECT_NE(cache()->getTextureForKey("tmx/01.png"), nullptr) << "the second screen shows it too";
}

} // namespace
