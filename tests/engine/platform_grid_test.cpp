/*
 * Runs ripple and wave actions on grid nodes frame by frame and checks the vertex positions and
 * what the recording renderer was asked to draw. The fixture places a grid in the scene, a test
 * starts an action on it, and step(n) plays n frames of 1/60 s. The renderer's records describe
 * the latest frame, so they are read right after a step. While an effect runs, the children go
 * into an offscreen target and come back as one mesh; once it ends they are drawn directly again.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/action/GridActions.h"
#include "engine/action/IntervalActions.h"
#include "engine/scene/NodeGrid.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "support/headless.h"
#include "support/platform_support.h"

namespace {

class GridEffect : public platform_test::RecordedSceneTest {
protected:
    void SetUp() override {
        RecordedSceneTest::SetUp();
        m_grid = makeGrid();
    }
    // A 100x50 grid node holding one picture of its size, at (200, 300).
    eng::NodeGrid* makeGrid() { return platform_test::pictureGrid(m_scene); }
    static float distance(eng::Vec2 a, eng::Vec2 b) { return std::hypot(a.x - b.x, a.y - b.y); }

    eng::NodeGrid* m_grid = nullptr;
};

TEST_F(GridEffect, LiquidRipplesTheInsideAndLeavesTheRimAndEndsFlat) {
    m_grid->runAction(eng::Liquid::create(1.0f, eng::Size(10, 5), 1, 4.0f));
    step(15); // a quarter of the way: the ripple's phase is a quarter turn
    ASSERT_TRUE(m_grid->isGridActive());
    const auto& original = m_grid->getOriginalVertices();
    const auto& moved = m_grid->getVertices();
    // Vertices are stored row by row from the bottom left, 11 to a row for 10 cells of 10 pixels,
    // so index 11 * 2 + 3 is column 3 of row 2, at (30, 20).
    ASSERT_EQ(original.size(), 11u * 6u);
    EXPECT_EQ(original[7], eng::Vec2(70, 0));
    EXPECT_EQ(original[11 * 2 + 3], eng::Vec2(30, 20));
    float largest = 0;
    for (size_t i = 0; i < original.size(); ++i) {
        size_t x = i % 11, y = i / 11;
        bool rim = x == 0 || x == 10 || y == 0 || y == 5;
        if (rim) {
            EXPECT_EQ(moved[i], original[i]) << "rim vertex " << x << "," << y;
        }
        largest = std::max(largest, distance(moved[i], original[i]));
        // Each axis can shift by up to the amplitude of 4, so the diagonal bound is 4 * sqrt(2),
        // about 5.66, plus a little for rounding.
        EXPECT_LE(distance(moved[i], original[i]), 4 * std::sqrt(2.0f) + 1e-3f);
    }
    EXPECT_GT(largest, 4.0f);
    // At (30, 20): 4 sin(quarter turn + 0.5) on both axes.
    eng::Vec2 expected = original[11 * 2 + 3] + eng::Vec2(1, 1) * (4 * std::cos(0.5f));
    // cos(0.5) is about 0.878, so each axis shifts by about 3.51, to roughly (33.51, 23.51).
    EXPECT_NEAR(moved[11 * 2 + 3].x, expected.x, 0.05);
    EXPECT_NEAR(moved[11 * 2 + 3].y, expected.y, 0.05);

    // 15 + 46 = 61 frames, one past the effect's second, so the action has ended and switched the
    // grid off.
    step(46);
    EXPECT_FALSE(m_grid->isGridActive());
    EXPECT_EQ(m_grid->getNumberOfRunningActions(), 0u);
}

TEST_F(GridEffect, AnActiveGridDrawsItsChildrenIntoAPictureAndThatThroughTheMesh) {
    m_grid->runAction(eng::Liquid::create(1.0f, eng::Size(10, 5), 2, 4.0f));
    step(10);
    ASSERT_EQ(m_renderer.targetSizes.size(), 1u);
    EXPECT_EQ(m_renderer.targetSizes[0], eng::Size(100, 50));
    EXPECT_EQ(m_renderer.depth, 0);
    // The picture was drawn inside the target in the grid's own space.
    ASSERT_EQ(m_renderer.quads.size(), 1u);
    EXPECT_EQ(m_renderer.quads[0].quad.corners[0].position, eng::Vec2(0, 0));
    EXPECT_EQ(m_renderer.quads[0].quad.corners[2].position, eng::Vec2(100, 50));
    ASSERT_EQ(m_renderer.batches.size(), 1u);
    const auto& mesh = m_renderer.batches[0];
    EXPECT_NE(mesh.target, nullptr);
    EXPECT_EQ(mesh.vertices.size(), 66u);
    EXPECT_EQ(mesh.indices.size(), 10u * 5u * 6u);
    // Mesh corners sit on the grid node's place on screen, the picture's top at v = 0.
    EXPECT_EQ(mesh.vertices[0].position, eng::Vec2(200, 300));
    EXPECT_EQ(mesh.vertices[0].texCoord, eng::Vec2(0, 1));
    // Vertex 65 is the top right corner, at (200 + 100, 300 + 50). Like vertex 0 it lies on the
    // rim, which the ripple leaves alone, so exact positions can be compared.
    EXPECT_EQ(mesh.vertices[65].position, eng::Vec2(300, 350));
    EXPECT_EQ(mesh.vertices[65].texCoord, eng::Vec2(1, 0));

    // 70 frames in all outlast the 60 of the effect, so the picture is drawn at its scene position
    // again, not at the target's origin.
    step(60);
    EXPECT_TRUE(m_renderer.targetSizes.empty());
    ASSERT_EQ(m_renderer.quads.size(), 1u);
    EXPECT_EQ(m_renderer.quads[0].quad.corners[0].position, eng::Vec2(200, 300));
}

TEST_F(GridEffect, WavesMoveEveryVertexAlongTheChosenAxes) {
    struct Case {
        bool horizontal, vertical;
    };
    for (Case c : {Case{true, true}, Case{true, false}, Case{false, true}}) {
        eng::NodeGrid* grid = makeGrid();
        grid->runAction(eng::Waves::create(0.7f, eng::Size(20, 10), 2, 10.0f, c.horizontal, c.vertical));
        step(12);
        const auto& original = grid->getOriginalVertices();
        const auto& moved = grid->getVertices();
        ASSERT_EQ(original.size(), 21u * 11u);
        bool anyX = false, anyY = false;
        for (size_t i = 0; i < original.size(); ++i) {
            anyX = anyX || std::fabs(moved[i].x - original[i].x) > 0.5f;
            anyY = anyY || std::fabs(moved[i].y - original[i].y) > 0.5f;
            EXPECT_LE(std::fabs(moved[i].x - original[i].x), 10.001f);
            EXPECT_LE(std::fabs(moved[i].y - original[i].y), 10.001f);
        }
        // The flags cross over: horizontal shifts y and vertical shifts x, so Case{true, false}
        // must move y alone.
        EXPECT_EQ(anyY, c.horizontal);
        EXPECT_EQ(anyX, c.vertical);
        // 12 + 40 = 52 frames pass the 42 of a 0.7 s effect, so this grid is flat before the next
        // case adds another.
        step(40);
        EXPECT_FALSE(grid->isGridActive());
    }
}

TEST_F(GridEffect, ARepeatedLiquidKeepsRipplingAndAStoppedOneLiesFlat) {
    m_grid->runAction(eng::RepeatForever::create(eng::Liquid::create(0.5f, eng::Size(10, 5), 2, 4.0f)));
    // 100 frames are three full rounds of 30 and ten frames of a fourth, so the grid must survive
    // the restarts in between.
    step(100);
    EXPECT_TRUE(m_grid->isGridActive());
    step(1);
    EXPECT_EQ(m_renderer.targetSizes.size(), 1u);
    m_grid->stopAllActions();
    EXPECT_FALSE(m_grid->isGridActive());
}

TEST_F(GridEffect, ACloneRipplesTheSameWay) {
    eng::Liquid* original = eng::Liquid::create(2.0f, eng::Size(8, 4), 3, 5.0f);
    eng::NodeGrid* other = makeGrid();
    m_grid->runAction(original);
    // The clone is taken from an action that has been started but has not advanced a frame, and
    // both then see the same 33 frames.
    other->runAction(original->clone());
    step(33);
    EXPECT_EQ(m_grid->getVertices(), other->getVertices());
    EXPECT_EQ(other->getGridSize(), eng::Size(8, 4));
}

TEST_F(GridEffect, AGridEffectOnAnOrdinaryNodeOnlyLogs) {
    platform_test::LogCapture log;
    eng::Node* plain = eng::Node::create();
    m_scene->addChild(plain);
    plain->runAction(eng::Waves::create(0.2f, eng::Size(4, 4), 1, 3.0f));
    step(20);
    EXPECT_TRUE(log.hasPrefix("grid: a grid effect runs on a Node, which is not a NodeGrid"))
        << platform_test::joined(log);
}

TEST_F(GridEffect, APictureCentredOnTheGridsOriginIsCapturedWhole) {
    // Like the title's sound panel: its picture sits at (0,0) with a centre anchor.
    m_grid->removeFromParent();
    // With the fixture's grid gone, the records hold the panel's drawing alone, as the checks for
    // one target and one quad require.
    eng::NodeGrid* panel = eng::NodeGrid::create();
    eng::Texture2D* texture =
        eng::Texture2D::createWithPixels(std::vector<uint8_t>(80 * 40 * 4, 255), 80, 40, "panel");
    panel->addChild(eng::Sprite::createWithTexture(texture));
    panel->setContentSize(eng::Size(80, 40));
    panel->setPosition(400, 600);
    m_scene->addChild(panel);
    panel->runAction(eng::Waves::create(0.7f, eng::Size(8, 4), 2, 10.0f));
    step(5);
    // The rectangle joins the content box, (0, 0) to (80, 40), with the centred picture, (-40,
    // -20) to (40, 20), which makes 120x60.
    EXPECT_EQ(panel->getGridRect(), eng::Rect(-40, -20, 120, 60));
    ASSERT_EQ(m_renderer.targetSizes.size(), 1u);
    EXPECT_EQ(m_renderer.targetSizes[0], eng::Size(120, 60));
    // The picture lands inside the offscreen picture, not half outside it.
    ASSERT_EQ(m_renderer.quads.size(), 1u);
    // The target's origin stands for (-40, -20), so the picture is shifted by (40, 20) and fills
    // (0, 0) to (80, 40).
    EXPECT_EQ(m_renderer.quads[0].quad.corners[0].position, eng::Vec2(0, 0));
    EXPECT_EQ(m_renderer.quads[0].quad.corners[2].position, eng::Vec2(80, 40));
    EXPECT_EQ(panel->getOriginalVertices().front(), eng::Vec2(-40, -20));
}

} // namespace
