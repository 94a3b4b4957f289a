// Children drawn inside a rectangle of their parent: what shows in a software picture, and which
// clip the renderer holds for each quad.
#include <gtest/gtest.h>

#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "support/platform_support.h"
#include "support/polish_picture.h"

namespace {

using namespace picture_test;

// Picture pixels are half the design's, rows counted from the top: design (x, y) is pixel
// (x / 2, (1280 - y) / 2).
using ClippedPicture = SoftwareScreenshot;

TEST_F(ClippedPicture, AClippedChildLeavesThePixelsOutsideItsClipUntouched) {
    // The clip is given in the parent's space: (0, 0, 100, 100) at scale 2 from (100, 200) is
    // design x 100..300, y 200..400, pixels x 50..150, y 440..540.
    eng::Node* parent = eng::Node::create();
    parent->setPosition(100, 200);
    parent->setScale(2);
    parent->setChildClip(7, eng::Rect(0, 0, 100, 100));
    m_scene->addChild(parent);
    // Red would cover design x 0..400, y 100..500 (pixels x 0..200, y 390..590).
    eng::Sprite* clipped = solidSprite(200, 200, kRed, 50, 50);
    parent->addChild(clipped, 0, 7);
    // A child with another tag draws whole: design x 360..440, y 260..340.
    parent->addChild(solidSprite(40, 40, kGreen, 150, 50), 1, 8);
    // So does everything drawn after the parent: design y 1000..1280.
    m_scene->addChild(solidSprite(800, 280, kBlue, 400, 1140));
    step(1);

    EXPECT_TRUE(looksLike(at(100, 490), kRed));
    EXPECT_TRUE(looksLike(at(52, 442), kRed));
    EXPECT_TRUE(looksLike(at(148, 538), kRed));
    for (auto [x, y] : {std::pair{20, 490}, {170, 490}, {100, 420}, {100, 570}, {46, 490}, {100, 544}}) {
        EXPECT_TRUE(looksLike(at(x, y), kBlack)) << "pixel (" << x << ", " << y << ")";
    }
    EXPECT_TRUE(looksLike(at(210, 490), kGreen));
    EXPECT_TRUE(looksLike(at(190, 490), kGreen));
    EXPECT_TRUE(looksLike(at(200, 70), kBlue));

    // Without its clip the child draws whole.
    parent->removeChildClip(7);
    EXPECT_EQ(parent->getChildClip(7), nullptr);
    step(1);
    EXPECT_TRUE(looksLike(at(20, 490), kRed));
    EXPECT_TRUE(looksLike(at(100, 570), kRed));
}

TEST_F(ClippedPicture, AClipInsideAClipShowsOnlyWhereBothMeet) {
    // The outer node holds design x 100..500, y 100..500.
    eng::Node* outer = eng::Node::create();
    outer->setChildClip(1, eng::Rect(100, 100, 400, 400));
    m_scene->addChild(outer);
    // The inner node, clipped by the outer one, holds its red child to x 300..700, y 300..700.
    eng::Node* inner = eng::Node::create();
    inner->setChildClip(2, eng::Rect(300, 300, 400, 400));
    outer->addChild(inner, 0, 1);
    inner->addChild(solidSprite(800, 1280, kRed, 400, 640), 0, 2);
    // A green child of the inner node without a clip of its own is still held by the outer one:
    // it would cover y 0..250.
    inner->addChild(solidSprite(800, 250, kGreen, 400, 125), 1, 3);
    step(1);

    EXPECT_TRUE(looksLike(at(200, 440), kRed));   // design (400, 400): inside both
    EXPECT_TRUE(looksLike(at(100, 440), kBlack)); // design (200, 400): outside the inner clip
    EXPECT_TRUE(looksLike(at(300, 440), kBlack)); // design (600, 400): outside the outer clip
    EXPECT_TRUE(looksLike(at(200, 300), kBlack)); // design (400, 680): outside both
    EXPECT_TRUE(looksLike(at(150, 540), kGreen)); // design (300, 200)
    EXPECT_TRUE(looksLike(at(300, 540), kBlack)); // design (600, 200)
    EXPECT_TRUE(looksLike(at(25, 540), kBlack));  // design (50, 200)
}

using ClipCalls = platform_test::RecordedSceneTest;

TEST_F(ClipCalls, TheClipChangesOnlyBetweenChildrenThatDifferAndNeverHoldsTheParent) {
    // A sprite parent with clipped children below and above it, and one unclipped child on top.
    eng::Sprite* parent = solidSprite(100, 100, kWhite, 400, 600);
    parent->setChildClip(5, eng::Rect(10, 20, 30, 40));
    m_scene->addChild(parent);
    eng::Sprite* below = solidSprite(10, 10, kRed, 0, 0);
    eng::Sprite* first = solidSprite(10, 10, kRed, 0, 0);
    eng::Sprite* second = solidSprite(10, 10, kRed, 0, 0);
    eng::Sprite* top = solidSprite(10, 10, kGreen, 0, 0);
    parent->addChild(below, -1, 5);
    parent->addChild(first, 1, 5);
    parent->addChild(second, 2, 5);
    parent->addChild(top, 3, 6);
    int clipsBefore = m_renderer.counts().clips;
    step(1);

    // The parent's lower-left corner is at design (350, 550).
    const eng::Rect world(360, 570, 30, 40);
    struct Expect {
        eng::Sprite* sprite;
        bool clipped;
    };
    const Expect expected[] = {{below, true}, {parent, false}, {first, true}, {second, true}, {top, false}};
    ASSERT_EQ(m_renderer.quads.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        const auto& quad = m_renderer.quads[i];
        EXPECT_EQ(quad.texture, expected[i].sprite->getTexture()) << "quad " << i;
        EXPECT_EQ(quad.clipped, expected[i].clipped) << "quad " << i;
        if (expected[i].clipped) {
            EXPECT_EQ(quad.clip, world) << "quad " << i;
        }
    }
    EXPECT_EQ(m_renderer.counts().clips - clipsBefore, 2) << "once below the parent, once above";
}

} // namespace
