/*
 * Checks which part of its picture a progress bar shows, first as a rectangle in the bar's own
 * space and then as the quad handed to the recording renderer. The fixture's bar uses a rectangle
 * from the middle of a larger texture, so mistakes in the texture offset show up in the
 * coordinates. Tests change the midpoint, rate, percentage or scale and either ask for the shown
 * rectangle at once or step a frame and read the quad.
 */
#include <gtest/gtest.h>

#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Scene.h"
#include "support/headless.h"
#include "support/platform_support.h"

namespace {

class ProgressBar : public platform_test::RecordedSceneTest {
protected:
    void SetUp() override {
        RecordedSceneTest::SetUp();
        // A 400x40 picture of which the bar shows the 200x20 rectangle at (100, 10).
        m_texture = eng::Texture2D::createWithPixels(std::vector<uint8_t>(400 * 40 * 4, 255), 400, 40, "bar");
        m_bar = eng::ProgressTimer::create(
            eng::Sprite::createWithTexture(m_texture, eng::Rect(100, 10, 200, 20)));
        m_bar->setMidpoint(eng::Vec2(0, 1));
        m_bar->setBarChangeRate(eng::Vec2(1, 0));
        m_bar->setPercentage(100);
        m_bar->setPosition(400, 300);
        m_scene->addChild(m_bar);
    }
    eng::Texture2D* m_texture = nullptr;
    eng::ProgressTimer* m_bar = nullptr;
};

TEST_F(ProgressBar, ShowsThePartThatMidpointRateAndPercentageSelect) {
    struct Case {
        eng::Vec2 midpoint, rate;
        float percentage;
        eng::Rect shown;
    };
    // On each axis the shown share is 1 - rate + rate * percentage, and it starts at midpoint * (1
    // - share). For midpoint 1, rate 1 and 25 percent, the share is 0.25 and the start 0.75, so x
    // runs from 150 for 50 pixels. A rate of 0 keeps the full length.
    const Case cases[] = {
        {{0, 1}, {1, 0}, 100, {0, 0, 200, 20}}, // the game's time bar, full
        {{0, 1}, {1, 0}, 25, {0, 0, 50, 20}},   // ... shrinking towards its left end
        {{0, 1}, {1, 0}, 0, {0, 0, 0, 20}},
        {{1, 0.5f}, {1, 0}, 25, {150, 0, 50, 20}}, // towards the right end
        {{0.5f, 0.5f}, {1, 1}, 50, {50, 5, 100, 10}},
        {{0, 1}, {0, 1}, 50, {0, 10, 200, 10}}, // vertical, kept at the top
        {{0, 1}, {1, 0}, 150, {0, 0, 200, 20}}, // clamped to 100
        {{0, 1}, {1, 0}, -5, {0, 0, 0, 20}},    // clamped to 0
        {{-1, 2}, {3, 0}, 50, {0, 0, 100, 20}}, // midpoint and rate clamped to 0..1
    };
    for (const Case& c : cases) {
        m_bar->setMidpoint(c.midpoint);
        m_bar->setBarChangeRate(c.rate);
        m_bar->setPercentage(c.percentage);
        EXPECT_EQ(m_bar->getShownRect(), c.shown)
            << "midpoint " << c.midpoint.x << "," << c.midpoint.y << " rate " << c.rate.x << "," << c.rate.y
            << " at " << c.percentage;
    }
    // Hiding part of the bar must not change its size, or its layout would shift as it runs down.
    EXPECT_EQ(m_bar->getContentSize(), eng::Size(200, 20));
    EXPECT_EQ(m_bar->getAnchorPoint(), eng::Vec2(0.5f, 0.5f));
}

TEST_F(ProgressBar, DrawsOnlyTheShownPartWithItsTexturePart) {
    m_bar->setPercentage(25);
    m_bar->setOpacity(128);
    m_bar->setCascadeOpacityEnabled(true);
    step(1);
    ASSERT_EQ(m_renderer.quads.size(), 1u);
    const eng::Quad& q = m_renderer.quads[0].quad;
    EXPECT_EQ(m_renderer.quads[0].texture, m_texture);
    // The node is centred on (400, 300): its left end is at x 300, the shown quarter 50 wide.
    EXPECT_EQ(q.corners[0].position, eng::Vec2(300, 290));
    EXPECT_EQ(q.corners[2].position, eng::Vec2(350, 310));
    // The shown quarter starts at texture x 100 and ends at 100 + 50. Texture rows count
    // downwards, so the bottom corner takes row 30 and the top one row 10.
    EXPECT_FLOAT_EQ(q.corners[0].texCoord.x, 100.0f / 400);
    EXPECT_FLOAT_EQ(q.corners[2].texCoord.x, 150.0f / 400);
    EXPECT_FLOAT_EQ(q.corners[0].texCoord.y, 30.0f / 40);
    EXPECT_FLOAT_EQ(q.corners[2].texCoord.y, 10.0f / 40);
    EXPECT_NEAR(q.corners[0].color.a, 128, 1);

    m_bar->setPercentage(0);
    step(1);
    // An empty bar sends no quad at all, not one of zero width.
    EXPECT_TRUE(m_renderer.quads.empty());
}

TEST_F(ProgressBar, FollowsTheNodesScale) {
    m_bar->setScale(0.5f);
    m_bar->setPercentage(50);
    step(1);
    ASSERT_EQ(m_renderer.quads.size(), 1u);
    const eng::Quad& q = m_renderer.quads[0].quad;
    // At half scale the bar is 100x10 around (400, 300), so it starts at x 350, and half of it
    // ends at 400.
    EXPECT_EQ(q.corners[0].position, eng::Vec2(350, 295));
    EXPECT_EQ(q.corners[2].position, eng::Vec2(400, 305));
}

} // namespace
