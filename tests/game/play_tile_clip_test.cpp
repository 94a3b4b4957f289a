// Tiles dropping in from above the board appear at its top edge, never over the top frame.
#include "support/platform_support.h"
#include "support/play_fixture.h"

namespace {

using namespace play_test;

struct FrameCase {
    const char* name;
    eng::Size frame;
    float clipTop; // design pixels
};

class TileClipTest : public PlayScreenTest, public ::testing::WithParamInterface<FrameCase> {
protected:
    eng::Size frameSize() const override { return GetParam().frame; }
};

TEST_P(TileClipTest, TilesAppearAtTheBoardsTopEdgeAndNeverOverTheTimeBar) {
    GameScene* screen = openLevel(3, 1, 60, FULL_GROUND);
    ASSERT_NE(screen, nullptr);
    const eng::Rect* clip = screen->getChildClip(GameScene::TAG_TILE);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->origin, eng::Vec2(0, 0));
    EXPECT_FLOAT_EQ(clip->size.width, eng::Director::getInstance()->getVisibleSize().width);
    EXPECT_NEAR(clip->getMaxY(), GetParam().clipTop, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(
    Frames, TileClipTest,
    ::testing::Values(
        // Tiles come out from behind the outline's top edge, 4 design pixels above the board's top,
        // under the lower edge of the time bar (1280 - (180 + 28 - 6)).
        FrameCase{"Design", eng::Size(800, 1280), 1068 + 4},
        // A narrower frame shrinks the board by 0.75 towards the bottom, far from the time bar.
        FrameCase{"Narrow", eng::Size(600, 1280), (1068 + 4) * 0.75f},
        // On a relatively wider frame the top frame reaches into the board: the board stays whole.
        FrameCase{"Wide", eng::Size(1536, 2048), 1068}),
    [](const ::testing::TestParamInfo<FrameCase>& info) { return std::string(info.param.name); });

class TileClipDrawTest : public PlayScreenTest {
protected:
    void TearDown() override {
        eng::Director::getInstance()->setRenderer(nullptr);
        PlayScreenTest::TearDown();
    }
    platform_test::DrawRecorder recorder;
};

TEST_F(TileClipDrawTest, FallingTilesAreDrawnClippedAndTheFrameWhole) {
    GameScene* screen = openLevel(3, 1, 60, FULL_GROUND);
    ASSERT_NE(screen, nullptr);
    eng::Director::getInstance()->setRenderer(&recorder);
    dismissTip();
    frames(10); // the first tiles are on their way down
    eng::Node* tile = screen->getChildByTag(GameScene::TAG_TILE);
    ASSERT_NE(tile, nullptr);
    auto* tileSprite = dynamic_cast<eng::Sprite*>(tile->getChildByTag(GameBox::TAG_TILE_SPRITE));
    ASSERT_NE(tileSprite, nullptr);
    auto frames = spritesShowing(screen, "gamescene/frame_e1.png");
    ASSERT_EQ(frames.size(), 1u);

    int tileQuads = 0, frameQuads = 0;
    for (const auto& quad : recorder.quads) {
        if (quad.texture == tileSprite->getTexture()) {
            ++tileQuads;
            EXPECT_TRUE(quad.clipped);
            EXPECT_EQ(quad.clip, eng::Rect(0, 0, 800, 1072));
        } else if (quad.texture == frames[0]->getTexture()) {
            ++frameQuads;
            EXPECT_FALSE(quad.clipped);
        }
    }
    EXPECT_GE(tileQuads, 8);
    EXPECT_EQ(frameQuads, 1);
}

} // namespace
