// Files, the view's show-all sizes, textures, sprites and sprite-sheet atlases.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "core_support.h"
#include "engine/core/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/View.h"
#include "engine/scene/Animation.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/Texture2D.h"
#include "support/headless.h"

using namespace eng;

namespace {

// Drives the engine's resource code against small fixture files and checks sizes, cache contents
// and log lines. Tests built on this fixture run inside a headless engine whose search path leads
// to the fixture folder, so bare names resolve there; the two view tests need neither. Data runs
// from file to texture to frame to sprite, and the caches for textures, frames and animations are
// shared state that the later tests watch as scenes change. Releases are checked only after a
// frame has been stepped, because that is when scenes are swapped and pooled objects let go.
class ResourcesTest : public headless::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        // Replaces the whole list with one folder, so a name that is missing from the fixtures is
        // not found by accident somewhere else.
        FileUtils::getInstance()->setSearchPaths({std::string(MATCH3_FIXTURES) + "/engine/core"});
    }
};

} // namespace

TEST(ViewTest, ShowAllKeepsTheDesignSizeVisibleAndCentresIt) {
    struct Case {
        Size frame;
        Size design;
        // Frame size over design size, equal on both axes in each case: 1536 / 800 and 2048 /
        // 1066.67 are both 1.92. That is why no bars appear and the viewport below equals the
        // frame.
        float scale;
    };
    // The game's design sizes for three devices; the whole design area always fills the frame.
    for (Case c :
         {Case{{1080, 1920}, {720, 1280}, 1.5f}, Case{{1536, 2048}, {800, 1280.0f * 1.6f / 1.92f}, 1.92f},
          Case{{720, 1152}, {800, 1280}, 0.9f}, Case{{800, 1280}, {800, 1280}, 1.0f}}) {
        Size design = headless::designSizeForFrame(c.frame);
        EXPECT_NEAR(design.width, c.design.width, 1e-3) << c.frame.width << "x" << c.frame.height;
        EXPECT_NEAR(design.height, c.design.height, 1e-3) << c.frame.width << "x" << c.frame.height;
        // The caller owns the view that create returns, so each case builds its own and frees it
        // at the end of the round.
        std::unique_ptr<View> view(View::create("test", c.frame));
        view->setDesignResolutionSize(design.width, design.height, ResolutionPolicy::SHOW_ALL);
        EXPECT_EQ(view->getVisibleSize(), design);
        EXPECT_EQ(view->getVisibleOrigin(), Vec2(0, 0));
        EXPECT_NEAR(view->getScale(), c.scale, 1e-4);
        Rect viewport = view->getViewportRect();
        EXPECT_NEAR(viewport.size.width, c.frame.width, 0.01);
        EXPECT_NEAR(viewport.size.height, c.frame.height, 0.01);
    }
    // Spells out the height of the second case: 2048 frame pixels at scale 1.92 leave 1066.67
    // design units.
    EXPECT_NEAR(1280.0f * 1.6f / 1.92f, 1066.67f, 0.01);
}

TEST(ViewTest, FramePixelsMapToDesignCoordinatesThroughTheLetterbox) {
    // An 800 x 1280 design in a 1000 x 1000 window: scale 0.78125, bars left and right.
    std::unique_ptr<View> view(View::create("test", Size(1000, 1000)));
    view->setDesignResolutionSize(800, 1280, ResolutionPolicy::SHOW_ALL);
    // Show-all takes the smaller of the two ratios: 1000 / 800 is 1.25, 1000 / 1280 is 0.78125.
    // The larger one would push the design's height out of the window.
    EXPECT_FLOAT_EQ(view->getScale(), 0.78125f);
    Rect viewport = view->getViewportRect();
    // The design is 800 * 0.78125 = 625 pixels wide, and the 375 left over are split into two bars
    // of 187.5.
    EXPECT_FLOAT_EQ(viewport.origin.x, 187.5f);
    EXPECT_FLOAT_EQ(viewport.origin.y, 0.0f);
    // Frame rows count down from the top while design y counts up from the bottom, so the top row
    // of the window maps to y 1280, not 0.
    Vec2 topLeft = view->frameToDesign(187.5f, 0);
    EXPECT_NEAR(topLeft.x, 0, 1e-3);
    EXPECT_NEAR(topLeft.y, 1280, 1e-3);
    // The bar is taken off before scaling: (500 - 187.5) / 0.78125 = 400. Vertically there is no
    // bar, so 500 / 0.78125 = 640, which the flip leaves at 640.
    Vec2 centre = view->frameToDesign(500, 500);
    EXPECT_NEAR(centre.x, 400, 1e-3);
    EXPECT_NEAR(centre.y, 640, 1e-3);
}

TEST_F(ResourcesTest, FilesAreFoundOnTheSearchPathAndMissingOnesAreLogged) {
    FileUtils* files = FileUtils::getInstance();
    // Added behind the fixture folder; CMakeLists.txt below is the file that proves the second
    // folder is searched too.
    files->addSearchPath(MATCH3_SOURCE_DIR);
    EXPECT_TRUE(files->isFileExist("atlas.plist"));
    EXPECT_EQ(files->fullPathForFilename("atlas.plist"),
              std::string(MATCH3_FIXTURES) + "/engine/core/atlas.plist");
    EXPECT_TRUE(files->isFileExist("CMakeLists.txt")) << "the second search folder";
    EXPECT_EQ(files->getStringFromFile("atlas.plist").substr(0, 5), "<?xml");
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(files->getContents("atlas.png", bytes));
    EXPECT_EQ(bytes.size(), std::filesystem::file_size(files->fullPathForFilename("atlas.png")));

    coretest::LogCapture logs;
    // Starts out filled so that the check below can tell a cleared output from an untouched one: a
    // failed read must not leave old contents behind.
    std::string text = "left over";
    EXPECT_FALSE(files->getContents("no/such.file", text));
    EXPECT_TRUE(text.empty());
    EXPECT_TRUE(logs.contains("no/such.file")) << "a missing file must be logged";
    // The trailing slash stays on, so a file name can be appended directly; a name without a
    // folder gives an empty string, which appends just as well.
    EXPECT_EQ(FileUtils::directoryOf("tmx/1-1.tmx"), "tmx/");
    EXPECT_EQ(FileUtils::directoryOf("plain"), "");
}

TEST_F(ResourcesTest, TheWritableFolderFollowsXdgAndIsCreatedOnDemand) {
    namespace fs = std::filesystem;
    // The process id keeps test runs going on at the same time out of each other's folder.
    fs::path root = fs::temp_directory_path() / ("match3-core-writable-" + std::to_string(::getpid()));
    // Removes what an earlier process with the same id may have left, as the folder checks below
    // would otherwise pass without anything being created.
    fs::remove_all(root);
    const char* saved = std::getenv("XDG_DATA_HOME");
    // Copied before setenv, which may invalidate the pointer from getenv. From here on the pointer
    // only tells whether the variable was set.
    std::string savedValue = saved ? saved : "";
    ::setenv("XDG_DATA_HOME", root.c_str(), 1);
    // A separate object made after the variable has changed, so the folder set further down is not
    // set on the shared instance that other tests use.
    FileUtils files;
    std::string path = files.getWritablePath();
    EXPECT_EQ(path, (root / "match3").string() + "/");
    EXPECT_TRUE(fs::is_directory(path));
    // Given without a trailing slash and read back with one, so callers can append a file name to
    // either kind of path.
    files.setWritablePath((root / "elsewhere").string());
    EXPECT_EQ(files.getWritablePath(), (root / "elsewhere").string() + "/");
    EXPECT_TRUE(fs::is_directory(root / "elsewhere"));
    // Unset and empty are different states of the environment, so a variable that was not there is
    // removed, not set to an empty text. The checks above are EXPECT, not ASSERT, so a failure
    // still reaches this clean-up.
    if (saved) {
        ::setenv("XDG_DATA_HOME", savedValue.c_str(), 1);
    } else {
        ::unsetenv("XDG_DATA_HOME");
    }
    fs::remove_all(root);
}

TEST_F(ResourcesTest, APictureKnowsWhetherEveryPixelIsOpaque) {
    // 4 x 3 pixels of four bytes each, all 255, so every alpha is full.
    std::vector<uint8_t> pixels(4 * 3 * 4, 255);
    EXPECT_TRUE(Texture2D::createWithPixels(pixels, 4, 3, "opaque")->isOpaque());
    // Byte 23 is the alpha of pixel 5, the second pixel of the second row. One step below 255 is
    // already enough to make the picture count as not opaque.
    pixels[5 * 4 + 3] = 254;
    EXPECT_FALSE(Texture2D::createWithPixels(pixels, 4, 3, "one pixel see-through")->isOpaque());
}

TEST_F(ResourcesTest, TexturesAreDecodedOnceAndCached) {
    TextureCache* cache = director()->getTextureCache();
    Texture2D* texture = cache->addImage("atlas.png");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getPixelsWide(), 64);
    EXPECT_EQ(texture->getPixelsHigh(), 32);
    // The first pixel of the red band and the first of the blue one, as RGBA.
    EXPECT_EQ(texture->getPixels()[0], 255);
    EXPECT_EQ(texture->getPixels()[2], 0);
    // Pixel 40 still lies in the first row, which is 64 wide; its blue is byte 40 * 4 + 2 = 162.
    EXPECT_EQ(texture->getPixels()[40 * 4 + 2], 255);
    // The same pointer and a count of one show that the second request neither decoded again nor
    // added an entry.
    EXPECT_EQ(cache->addImage("atlas.png"), texture);
    EXPECT_EQ(cache->size(), 1u);

    coretest::LogCapture logs;
    EXPECT_EQ(cache->addImage("missing.png"), nullptr);
    EXPECT_TRUE(logs.contains("missing.png"));
    // Three bytes are no picture in any format; the second argument is the name that the log line
    // must carry.
    EXPECT_EQ(Texture2D::createWithImageData({1, 2, 3}, "garbage"), nullptr);
    EXPECT_TRUE(logs.contains("garbage"));
    EXPECT_EQ(Sprite::create("missing.png"), nullptr);
}

TEST_F(ResourcesTest, SpritesFromFilesAndRectanglesTakeTheirSizeAndName) {
    Sprite* whole = Sprite::create("atlas.png");
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(whole->getContentSize(), Size(64, 32));
    EXPECT_EQ(whole->getDisplayName(), "atlas.png");

    // A cell cut from the top left, then another cell of the same image.
    Sprite* cell = Sprite::create("atlas.png", Rect(16, 0, 24, 8));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->getContentSize(), Size(24, 8));
    EXPECT_EQ(cell->getTextureRect(), Rect(16, 0, 24, 8));
    EXPECT_EQ(cell->getDisplayName(), "atlas.png");
    SpriteFrame* before = cell->getSpriteFrame();
    // The sprite must move to a frame of its own here. Changing the rectangle inside the frame it
    // holds would also change what other users of that frame draw.
    cell->setTextureRect(Rect(0, 0, 10, 12));
    EXPECT_EQ(cell->getContentSize(), Size(10, 12));
    EXPECT_EQ(before->getRect(), Rect(16, 0, 24, 8)) << "the frame it came from is shared";

    coretest::LogCapture logs;
    // The picture is 64 wide, so only x 60..64 of the requested 60..70 exists: the width is cut to
    // 4, the height of 10 fits, and the sprite is still made, with a log line.
    Sprite* clipped = Sprite::create("atlas.png", Rect(60, 0, 10, 10));
    ASSERT_NE(clipped, nullptr);
    EXPECT_EQ(clipped->getContentSize(), Size(4, 10));
    EXPECT_TRUE(logs.contains("outside"));
}

TEST_F(ResourcesTest, AtlasesOfFormatTwoAndThreeLoadWithRotatedAndTrimmedFrames) {
    // Starts before the atlases load, because bad frames are reported during loading.
    coretest::LogCapture logs;
    SpriteFrameCache* frames = SpriteFrameCache::getInstance();
    ASSERT_TRUE(frames->addSpriteFramesWithFile("atlas.plist"));
    ASSERT_TRUE(frames->addSpriteFramesWithFile("atlas3.plist"));
    EXPECT_TRUE(frames->isSpriteFramesWithFileLoaded("atlas.plist"));

    struct Case {
        const char* name;
        Rect rect;
        // A rotated frame keeps its upright size in the rectangle but lies on its side in the
        // sheet: turned.png is 8 x 24 and takes up 24 x 8 from x 16, up to where trimmed.png
        // begins at x 40.
        bool rotated;
        Vec2 offset;
        // The size before trimming, which the sprite takes as its content size: trimmed.png has 16
        // x 16 pixels in the sheet but makes a 20 x 22 sprite.
        Size original;
    };
    for (Case c : {Case{"plain.png", {0, 0, 16, 16}, false, {0, 0}, {16, 16}},
                   Case{"turned.png", {16, 0, 8, 24}, true, {0, 0}, {8, 24}},
                   Case{"trimmed.png", {40, 0, 16, 16}, false, {2, -1}, {20, 22}},
                   Case{"three_turned.png", {16, 8, 8, 24}, true, {0, 0}, {8, 24}},
                   Case{"three_alias.png", {16, 8, 8, 24}, true, {0, 0}, {8, 24}},
                   Case{"three_plain.png", {0, 16, 10, 12}, false, {0, 0}, {10, 12}}}) {
        SpriteFrame* frame = frames->getSpriteFrameByName(c.name);
        ASSERT_NE(frame, nullptr) << c.name;
        EXPECT_EQ(frame->getRect(), c.rect) << c.name;
        EXPECT_EQ(frame->isRotated(), c.rotated) << c.name;
        EXPECT_EQ(frame->getOffset(), c.offset) << c.name;
        EXPECT_EQ(frame->getOriginalSize(), c.original) << c.name;
        Sprite* sprite = Sprite::createWithSpriteFrameName(c.name);
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->getContentSize(), c.original) << c.name;
        // An alias shows the name the frame was first given.
        EXPECT_EQ(sprite->getDisplayName(),
                  std::string(c.name) == "three_alias.png" ? "three_turned.png" : c.name);
    }
    // Bad frames are named in the log and left out; the rest of the atlas loads.
    EXPECT_TRUE(logs.contains("plist: atlas.plist: frame outside.png has a bad rect"));
    EXPECT_TRUE(logs.contains("plist: atlas.plist: frame garbled.png has a bad rect"));
    EXPECT_EQ(frames->getSpriteFrameByName("outside.png"), nullptr);
    EXPECT_TRUE(logs.contains("no frame named outside.png"));
    // One entry per name in the table above, so the alias counts as well and the two bad frames do
    // not.
    EXPECT_EQ(frames->size(), 6u);

    // Caches empty with the director.
    headless::stop();
    headless::start();
    // Fetched anew, not through the pointer from before the restart.
    EXPECT_EQ(SpriteFrameCache::getInstance()->size(), 0u);
    EXPECT_EQ(Director::getInstance()->getTextureCache()->size(), 0u);
}

TEST_F(ResourcesTest, BrokenAtlasesFailWithALineNamingTheFile) {
    // One capture serves all cases, which works because each expects a different text; an earlier
    // case's line cannot satisfy a later check.
    coretest::LogCapture logs;
    SpriteFrameCache* frames = SpriteFrameCache::getInstance();
    struct Case {
        const char* text;
        const char* logged;
    };
    // Each case gets one check further than the one before: syntax, top level, frames, format,
    // texture. The last has no metadata at all, so a missing format is accepted and the texture
    // name is derived from the plist's own name.
    for (Case c : {Case{"<plist><dict><key>frames</key>", "plist: broken.plist: line"},
                   Case{"<plist><array/></plist>", "plist: broken.plist: the top level is not a dictionary"},
                   Case{"<plist><dict><key>metadata</key><dict/></dict></plist>",
                        "plist: broken.plist: no \"frames\" dictionary"},
                   Case{"<plist><dict><key>frames</key><dict/><key>metadata</key><dict><key>format</key>"
                        "<integer>7</integer></dict></dict></plist>",
                        "plist: broken.plist: atlas format 7 is not supported"},
                   Case{"<plist><dict><key>frames</key><dict/></dict></plist>",
                        "plist: broken.plist: cannot load its texture broken.png"}}) {
        EXPECT_FALSE(frames->addSpriteFramesWithData(c.text, "broken.plist", "")) << c.text;
        EXPECT_TRUE(logs.contains(c.logged)) << c.logged;
    }
    EXPECT_FALSE(frames->addSpriteFramesWithFile("absent.plist"));
    EXPECT_TRUE(logs.contains("plist: absent.plist: file not found"));
}

TEST_F(ResourcesTest, ASheetStaysWhileAScreenAsksForItOrPlaysItAndGoesAfter) {
    SpriteFrameCache* frames = SpriteFrameCache::getInstance();
    AnimationCache* animations = AnimationCache::getInstance();
    TextureCache* textures = director()->getTextureCache();
    // The step is part of the change: replaceScene alone does not finish the swap, and the caches
    // are only cleared of unused entries once a frame has run.
    auto change = [this](Scene* next) {
        director()->replaceScene(next);
        step();
    };
    director()->runWithScene(Scene::create());
    step();
    // The first screen loads two sheets and an animation of one's frames, and shows the other's.
    ASSERT_TRUE(frames->addSpriteFramesWithFile("atlas.plist"));
    ASSERT_TRUE(frames->addSpriteFramesWithFile("sheet2.plist"));
    {
        // The inner block drops this list's references at its end, so that it does not keep the
        // frame alive through the checks below.
        RefVector<SpriteFrame> blink;
        blink.pushBack(frames->getSpriteFrameByName("three_plain.png"));
        animations->addAnimation(Animation::create(blink, 0.1f), "blink");
    }
    Scene* first = Scene::create();
    first->addChild(Sprite::createWithSpriteFrameName("plain.png"));
    change(first);
    // The second asks for the first sheet again, shows nothing, and the animation still plays.
    ASSERT_TRUE(frames->addSpriteFramesWithFile("atlas.plist"));
    // Stands in for a running action: a reference from outside the cache is what marks the
    // animation as in use, until it is reset before the third screen.
    RefPtr<Animation> playing(animations->getAnimation("blink"));
    change(Scene::create());
    EXPECT_TRUE(frames->isSpriteFramesWithFileLoaded("atlas.plist")) << "the new screen asked for it";
    EXPECT_TRUE(frames->isSpriteFramesWithFileLoaded("sheet2.plist")) << "its animation plays";
    EXPECT_NE(animations->getAnimation("blink"), nullptr);
    // The animation ends; the third screen asks for nothing.
    playing.reset();
    change(Scene::create());
    // The request made before the second screen counted for that change only; with no new request
    // and nothing showing the sheet, it goes now.
    EXPECT_FALSE(frames->isSpriteFramesWithFileLoaded("atlas.plist"));
    EXPECT_FALSE(frames->isSpriteFramesWithFileLoaded("sheet2.plist"));
    EXPECT_EQ(animations->size(), 0u);
    // Animation, frames and pictures all leave in one change, so nothing waits for a further
    // screen to be freed.
    EXPECT_EQ(textures->size(), 0u) << "their pictures went with them";
    // Asked for again, a sheet loads again.
    ASSERT_TRUE(frames->addSpriteFramesWithFile("atlas.plist"));
    EXPECT_NE(frames->getSpriteFrameByName("plain.png"), nullptr);
}

TEST_F(ResourcesTest, ASheetFromItsFileKeepsOnlyWhatItsFramesShow) {
    // Four 32 x 32 frames with wide transparent borders round what they show (one shows nothing).
    SpriteFrameCache* frames = SpriteFrameCache::getInstance();
    ASSERT_TRUE(frames->addSpriteFramesWithFile("packed.plist"));
    // Held here so the texture stays valid through the release, the reload and the second atlas.
    RefPtr<Texture2D> sheet(frames->findSpriteFrame("a.png")->getTexture());
    // At most 3276 of the file's 4096 pixels. What the four frames show adds up to 1485, which
    // leaves the packer some room for waste.
    EXPECT_LE(sheet->getPixelsWide() * sheet->getPixelsHigh(), 64 * 64 * 4 / 5);
    EXPECT_EQ(sheet->packing().size(), 4u);
    struct Case {
        const char* name;
        // A frame that shows nothing, d.png, still keeps 1 x 1, so its rectangle is not empty.
        Size cut;     // what it shows
        Size original; // the frame's size as the sheet gives it
    } cases[] = {{"a.png", {10, 6}, {36, 38}}, {"b.png", {20, 20}, {32, 32}}, {"c.png", {32, 32}, {32, 32}},
                 {"d.png", {1, 1}, {32, 32}}};
    for (const Case& c : cases) {
        SpriteFrame* frame = frames->findSpriteFrame(c.name);
        ASSERT_NE(frame, nullptr) << c.name;
        EXPECT_EQ(frame->getRect().size, c.cut) << c.name;
        EXPECT_LE(frame->getRect().getMaxX(), float(sheet->getPixelsWide())) << c.name;
        EXPECT_LE(frame->getRect().getMaxY(), float(sheet->getPixelsHigh())) << c.name;
        EXPECT_EQ(frame->getOriginalSize(), c.original) << c.name;
    }
    // Read again from its file, it is packed the same way.
    std::vector<uint8_t> packed = sheet->getPixels();
    sheet->releasePixels();
    // The same layout is a must: the frames already handed out hold rectangles into the packed
    // picture and would show the wrong pixels after a different one.
    ASSERT_TRUE(sheet->restorePixels());
    EXPECT_EQ(sheet->getPixels(), packed);
    // A second atlas of the same picture finds its frames in the packing (the picture is not
    // packed twice); a rectangle that no frame of the first had is not in the picture any more.
    coretest::LogCapture logs;
    ASSERT_TRUE(frames->addSpriteFramesWithFile("packed_again.plist"));
    EXPECT_EQ(frames->findSpriteFrame("again_a.png")->getTexture(), sheet.get());
    EXPECT_EQ(frames->findSpriteFrame("again_a.png")->getRect(), frames->findSpriteFrame("a.png")->getRect());
    EXPECT_EQ(frames->findSpriteFrame("again_a.png")->getOffset(), frames->findSpriteFrame("a.png")->getOffset());
    EXPECT_EQ(frames->findSpriteFrame("again_half.png"), nullptr);
    EXPECT_TRUE(logs.contains("plist: packed_again.plist: frame again_half.png has a bad rect"));
    // Still the first atlas's four parts: the second one looks its frames up in the packing and
    // adds nothing to it.
    EXPECT_EQ(sheet->packing().size(), 4u);
}

TEST_F(ResourcesTest, AScreenReplacedBeforeItsFirstFrameLetsGoOfItsPictures) {
    // The way the game starts straight into a level: the title is made before any frame (and
    // held by the autorelease pool until one ends) and replaced at once.
    Scene* title = Scene::create();
    title->addChild(Sprite::create("atlas.png"));
    director()->runWithScene(title);
    director()->replaceScene(Scene::create());
    // This single frame has to finish the swap, drain the pool and clear the cache, in an order
    // that leaves no reference to the title's picture when the cache is looked through.
    step();
    EXPECT_EQ(director()->getTextureCache()->size(), 0u) << "the title's picture went with it";
}
