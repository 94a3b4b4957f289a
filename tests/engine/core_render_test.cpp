// The scene walk: what reaches the renderer, in which order, where and how opaque.
#include <gtest/gtest.h>

#include <vector>

#include "core_support.h"
#include "engine/core/Transition.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/Texture2D.h"
#include "support/headless.h"

using namespace eng;

namespace {

// Draws scenes into a recording renderer and checks the quads it received: their order, corners,
// texture coordinates and alpha. Tests build nodes under the running scene, mostly with sprite(),
// then call draw() or step frames and read the recorded list. The renderer belongs to the fixture,
// so it is handed to the director in SetUp and taken back before the base class tears down.
class RenderTest : public headless::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        director()->setRenderer(&m_renderer);
        m_scene = Scene::create();
        director()->runWithScene(m_scene);
        m_texture = Texture2D::createWithPixels(std::vector<uint8_t>(64 * 32 * 4, 255), 64, 32, "sheet");
    }
    void TearDown() override {
        director()->setRenderer(nullptr);
        HeadlessTest::TearDown();
    }
    // The rectangle starts at the top left of the 64 x 32 sheet and its size becomes the sprite's
    // size. The tag identifies the sprite when draw order is compared.
    Sprite* sprite(float w, float h, int tag) {
        Sprite* s = Sprite::createWithTexture(m_texture, Rect(0, 0, w, h));
        s->setTag(tag);
        return s;
    }
    // Returns the recorder's own list, not a copy, so a result kept from an earlier call changes
    // with the next draw.
    const std::vector<coretest::RecordingRenderer::Drawn>& draw() {
        director()->drawScene();
        return m_renderer.drawn;
    }
    coretest::RecordingRenderer m_renderer;
    Scene* m_scene = nullptr;
    Texture2D* m_texture = nullptr;
};

void expectCorner(const Vertex& v, float x, float y) {
    EXPECT_NEAR(v.position.x, x, 1e-3);
    EXPECT_NEAR(v.position.y, y, 1e-3);
}

} // namespace

TEST_F(RenderTest, SpritesBecomeQuadsAtTheirWorldPlace) {
    Node* board = Node::create();
    board->setPosition(40, 168);
    board->setScale(2.0f);
    m_scene->addChild(board);
    Sprite* tile = sprite(10, 20, 1);
    tile->setPosition(45, 45);
    board->addChild(tile);
    const auto& drawn = draw();
    ASSERT_EQ(drawn.size(), 1u);
    // Centred on (45,45) in the board, 10 x 20 scaled twice.
    expectCorner(drawn[0].quad.corners[0], 40 + 2 * 40, 168 + 2 * 35);
    // Top right corner: (50,55) in the board lands at (140,278), just as the bottom left (40,35)
    // lands at (120,238).
    expectCorner(drawn[0].quad.corners[2], 40 + 2 * 50, 168 + 2 * 55);
    EXPECT_EQ(drawn[0].texture, m_texture);
    EXPECT_FLOAT_EQ(drawn[0].quad.corners[2].texCoord.x, 10.0f / 64);
    // Image rows count downwards, so the bottom left corner of the quad takes the larger v, 20/32.
    EXPECT_FLOAT_EQ(drawn[0].quad.corners[0].texCoord.y, 20.0f / 32);
}

TEST_F(RenderTest, ZOrderVisibilityAndNegativeChildren) {
    Sprite* parent = sprite(4, 4, 1);
    m_scene->addChild(parent, 0);
    parent->addChild(sprite(4, 4, 2), -1);
    parent->addChild(sprite(4, 4, 3), 1);
    m_scene->addChild(sprite(4, 4, 4), 5);
    m_scene->addChild(sprite(4, 4, 5), -2);
    Sprite* hidden = sprite(4, 4, 6);
    hidden->setVisible(false);
    hidden->addChild(sprite(4, 4, 7));
    m_scene->addChild(hidden, 3);
    std::vector<Node*> order;
    m_scene->appendDrawOrder(order);
    std::vector<int> tags;
    for (Node* n : order) {
        // The walk lists the scene node too, which is no sprite of this test.
        if (n != m_scene) {
            tags.push_back(n->getTag());
        }
    }
    // A node's children with negative z come before it and the others after it, so the parent's
    // group is 2, 1, 3. That group stays together between -2 and 5. Sprite 7 is missing because
    // its parent is hidden.
    EXPECT_EQ(tags, (std::vector<int>{5, 2, 1, 3, 4}));
    EXPECT_EQ(draw().size(), 5u);
}

TEST_F(RenderTest, OpacityCascadesOnlyWhereANodeAsksForIt) {
    Sprite* parent = sprite(4, 4, 1);
    parent->setOpacity(128);
    Sprite* child = sprite(4, 4, 2);
    child->setOpacity(128);
    parent->addChild(child);
    m_scene->addChild(parent);
    auto alphas = [&] {
        std::vector<int> a;
        for (const auto& d : draw()) {
            a.push_back(d.quad.corners[0].color.a);
        }
        return a;
    };
    EXPECT_EQ(alphas(), (std::vector<int>{128, 128}));
    parent->setCascadeOpacityEnabled(true);
    // With cascading on, the child's alpha is multiplied by the parent's: 128 * 128 / 255 is about
    // 64. Before that, each kept its own 128.
    EXPECT_EQ(alphas(), (std::vector<int>{128, 64}));
}

TEST_F(RenderTest, RotatedAtlasFramesSampleTheTurnedCell) {
    FileUtils::getInstance()->setSearchPaths({std::string(MATCH3_FIXTURES) + "/engine/core"});
    ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("atlas.plist"));
    Sprite* turned = Sprite::createWithSpriteFrameName("turned.png");
    turned->setPosition(100, 100);
    m_scene->addChild(turned);
    const auto& drawn = draw();
    ASSERT_EQ(drawn.size(), 1u);
    const Quad& q = drawn[0].quad;
    // An upright 8 x 24 picture stored turned clockwise in the 24 x 8 cell at (16,0).
    expectCorner(q.corners[0], 96, 88);
    expectCorner(q.corners[2], 104, 112);
    // Turned, the cell is 24 wide and 8 high, so it spans x 16 to 40 and y 0 to 8 on the 64 x 32
    // sheet.
    float u0 = 16.0f / 64, u1 = 40.0f / 64, v0 = 0, v1 = 8.0f / 32;
    EXPECT_EQ(q.corners[0].texCoord, Vec2(u0, v0)); // bottom left of the picture: cell's top left
    EXPECT_EQ(q.corners[1].texCoord, Vec2(u0, v1)); // bottom right: cell's bottom left
    EXPECT_EQ(q.corners[2].texCoord, Vec2(u1, v1)); // top right: cell's bottom right
    EXPECT_EQ(q.corners[3].texCoord, Vec2(u1, v0)); // top left: cell's top right

    // A trimmed frame keeps its place inside the untrimmed size.
    Sprite* trimmed = Sprite::createWithSpriteFrameName("trimmed.png");
    trimmed->setAnchorPoint(Vec2(0, 0));
    turned->removeFromParent();
    m_scene->addChild(trimmed);
    // Refills the list that drawn and q refer to, so neither may be read from here on.
    const auto& again = draw();
    ASSERT_EQ(again.size(), 1u);
    // Centring 16 x 16 in 20 x 22 leaves margins of 2 and 3; the offset (2,-1) moves the corner to
    // (4,2).
    expectCorner(again[0].quad.corners[0], (20 - 16) / 2.0f + 2, (22 - 16) / 2.0f - 1);
}

TEST_F(RenderTest, TheFadeDrawsTheOldSceneThenTheNewUnderABlackQuad) {
    m_scene->addChild(sprite(4, 4, 1));
    Scene* next = Scene::create();
    // Two sprites against one in the old scene, so the count of quads tells which scene was drawn.
    next->addChild(sprite(8, 8, 2));
    next->addChild(sprite(8, 8, 3));
    director()->replaceScene(TransitionFade::create(0.1f, next));
    std::vector<std::pair<size_t, int>> frames; // quads drawn, black alpha
    for (int i = 0; i < 6; ++i) {
        headless::stepFrames(1);
        const auto& drawn = m_renderer.drawn;
        ASSERT_FALSE(drawn.empty());
        EXPECT_EQ(drawn.back().texture, nullptr);
        // The black quad comes last and is left out of the count.
        frames.emplace_back(drawn.size() - 1, drawn.back().fill.a);
    }
    EXPECT_EQ(frames.front().first, 1u) << "the old scene first";
    EXPECT_EQ(frames.back().first, 2u) << "the new scene at the end";
    // The black grows over the first half and thins out over the second, so frames are compared
    // within each half.
    EXPECT_GT(frames[2].second, frames[0].second);
    EXPECT_LT(frames[5].second, frames[3].second);
    headless::stepFrames(1);
    // Once the fade is over the new scene runs by itself: two sprites and no black quad on top.
    EXPECT_EQ(m_renderer.drawn.size(), 2u);
    EXPECT_EQ(m_renderer.drawn.back().texture, m_texture);
}
