// The heads-up display and the outline of the playable cells.
#include "support/play_fixture.h"

#include <map>

#include "engine/scene/ProgressTimer.h"

namespace {

using namespace play_test;

// Outline checks share edgePieces, which copies what it needs out of the sprites, so a test can
// open a second level and still compare the first level's pieces.
class DisplayTest : public PlayScreenTest {
protected:
    struct Piece {
        std::string frame;
        float rotation;
        int z;
        eng::Vec2 at;
    };
    // Pieces come out in the order of the screen's children. Tests that compare by index or list
    // the rotations depend on that order, so adding the pieces in another order fails them even if
    // the picture looks the same.
    static std::vector<Piece> edgePieces(GameScene* screen) {
        std::vector<Piece> out;
        for (eng::Node* child : screen->getChildren()) {
            auto* sprite = dynamic_cast<eng::Sprite*>(child);
            if (sprite &&
                (sprite->getDisplayName() == "edge1.png" || sprite->getDisplayName() == "edge2.png")) {
                out.push_back({sprite->getDisplayName(), sprite->getRotation(), sprite->getLocalZOrder(),
                               sprite->getPosition()});
            }
        }
        return out;
    }
};

TEST_F(DisplayTest, TheTopFrameCarriesTheCountersAndTheTimeBar) {
    // The second layer holds three targets in column 0, the digits 9, 8 and 7, which is where the
    // total of 3 checked below comes from.
    GameScene* screen = openLevel(3, 1, 30, FULL_GROUND,
                                  {"9.......", "8.......", "7.......", "........", "........", "........",
                                   "........", "........", "........", "........"});
    ASSERT_NE(screen, nullptr);
    struct Expect {
        int tag;
        int z;
    };
    // Each pair is a tag and the z order expected for it. The message names the tag because the
    // loop would otherwise hide which node failed.
    for (Expect e : {Expect{30, 13}, Expect{32, 3}, Expect{33, 14}, Expect{35, 9}, Expect{36, 9}}) {
        eng::Node* node = screen->getChildByTag(e.tag);
        ASSERT_NE(node, nullptr) << "tag " << e.tag;
        EXPECT_EQ(node->getLocalZOrder(), e.z) << "tag " << e.tag;
    }
    auto* bar = dynamic_cast<eng::ProgressTimer*>(screen->getChildByTag(GameScene::TAG_TIME_BAR));
    ASSERT_NE(bar, nullptr);
    // The bar is full as soon as the level opens, before any play time has passed.
    EXPECT_FLOAT_EQ(bar->getPercentage(), 100);
    EXPECT_EQ(bar->getBarChangeRate(), eng::Vec2(1, 0));
    EXPECT_EQ(bar->getMidpoint(), eng::Vec2(0, 1));
    // The score starts at 0 and the counter reads 0 / 3.
    eng::Node* holder = screen->getChildByTag(GameScene::TAG_SCORE_HOLDER);
    // The holder has one child, the digit row, and that row has one child per digit: a score of 0
    // is a single digit.
    ASSERT_EQ(holder->getChildrenCount(), 1u);
    EXPECT_EQ(holder->getChildren()[0]->getChildrenCount(), 1u);
    EXPECT_EQ(screen->targetsCleared, 0);
    EXPECT_EQ(screen->targetTotal, 3);
    // The target icon keeps its size whatever the fit scale.
    auto icons = spritesShowing(screen, "plist/02.png");
    bool iconFound = false;
    // Other sprites may show the same picture, so the icon is recognised by z 9 and scale 0.4
    // together, and one match is enough.
    for (eng::Sprite* sprite : icons) {
        iconFound = iconFound || (sprite->getLocalZOrder() == 9 && sprite->getScale() == 0.4f);
    }
    EXPECT_TRUE(iconFound);
}

TEST_F(DisplayTest, AFullBoardIsOutlinedAlongItsBorderOnly) {
    GameScene* screen = openLevel(3, 1, 30, FULL_GROUND);
    ASSERT_NE(screen, nullptr);
    std::vector<Piece> pieces = edgePieces(screen);
    std::map<int, int> perZ;
    int straight = 0;
    for (const Piece& piece : pieces) {
        // The board has 8 x 10 = 80 playable cells, so z runs from 31 + 1 = 32 to 31 + 80 = 111.
        EXPECT_GE(piece.z, 32);
        EXPECT_LE(piece.z, 111);
        ++perZ[piece.z];
        straight += piece.frame == "edge1.png" ? 1 : 0;
    }
    // z = 31 + n, n counting the playable cells column by column, top to bottom.
    for (int c = 0; c < 8; ++c) {
        for (int r = 0; r < 10; ++r) {
            // On a full board each cell counts, so n follows from the position: cell (0, 0) gets
            // 32, cell (1, 0) gets 42 and cell (7, 9) gets 31 + 70 + 9 + 1 = 111.
            int z = 31 + c * 10 + r + 1;
            bool border = c == 0 || c == 7 || r == 0 || r == 9;
            // count() looks z up without adding an entry, and the test works both ways: a border
            // cell must have a piece, an inner cell must have none.
            EXPECT_EQ(perZ.count(z) > 0, border) << "map cell (" << c << "," << r << ")";
        }
    }
    // With 36 pieces in total, 32 straight ones leave four, and those must be edge2.png because
    // edgePieces collects no other picture.
    EXPECT_EQ(straight, 32);
    EXPECT_EQ(int(pieces.size()), 36) << "one corner piece at each corner";
}

TEST_F(DisplayTest, ASingleCellGetsItsFourCorners) {
    LayerRows base(10, "00000000");
    // Rows run from the top and columns from the left, so this makes map cell (3, 4) the one
    // playable cell.
    base[4] = "00010000";
    GameScene* screen = openLevel(3, 1, 30, base);
    ASSERT_NE(screen, nullptr);
    std::vector<Piece> pieces = edgePieces(screen);
    ASSERT_EQ(pieces.size(), 4u);
    std::vector<float> rotations;
    for (const Piece& piece : pieces) {
        EXPECT_EQ(piece.frame, "edge2.png");
        // Holes do not add to n: the lone cell is the first playable one, so its z is 31 + 1 = 32.
        // Counting holes as well would give 31 + 35 = 66.
        EXPECT_EQ(piece.z, 32);
        rotations.push_back(piece.rotation);
    }
    // The list is compared in order, so this fixes the sequence in which the four corners are
    // added as well as their angles.
    EXPECT_EQ(rotations, (std::vector<float>{0, -90, 90, 180}));
    // The top-left corner of map cell (3, 4) is (310, 708).
    EXPECT_EQ(screen->getTitlePoint(3, 4), eng::Vec2(310, 708));
}

TEST_F(DisplayTest, AStoneBendsTheOutlineLikeAHole) {
    LayerRows withStone = FULL_GROUND;
    // The first index is the row from the top and the second the column, so both layers change map
    // cell (3, 4), written as Vec2(3, 4) below.
    withStone[4][3] = '6';
    LayerRows withHole = FULL_GROUND;
    withHole[4][3] = '0';
    GameScene* screen = openLevel(3, 1, 30, withStone);
    ASSERT_NE(screen, nullptr);
    std::vector<Piece> stonePieces = edgePieces(screen);
    // The stone's cell answers false like a hole, while its left neighbour is still true.
    // Positions off the map, at x = -1 and at y = 10 (rows end at 9), must answer false too, so a
    // border cell can ask about neighbours that do not exist.
    EXPECT_FALSE(screen->getTileGID(eng::Vec2(3, 4)));
    EXPECT_TRUE(screen->getTileGID(eng::Vec2(2, 4)));
    EXPECT_FALSE(screen->getTileGID(eng::Vec2(-1, 4)));
    EXPECT_FALSE(screen->getTileGID(eng::Vec2(0, 10)));
    screen = openLevel(3, 1, 30, withHole);
    ASSERT_NE(screen, nullptr);
    std::vector<Piece> holePieces = edgePieces(screen);
    // The loop below indexes both lists with one counter, so unequal sizes must stop the test
    // here.
    ASSERT_EQ(stonePieces.size(), holePieces.size());
    // A full board has 36 pieces, so more than that shows that the outline also runs round the gap
    // inside the board.
    EXPECT_GT(stonePieces.size(), 36u);
    for (size_t i = 0; i < stonePieces.size(); ++i) {
        EXPECT_EQ(stonePieces[i].frame, holePieces[i].frame);
        // Equal z orders mean the stone is left out of the count of playable cells, just as the
        // hole is; otherwise later cells would be numbered one higher.
        EXPECT_EQ(stonePieces[i].z, holePieces[i].z);
        EXPECT_EQ(stonePieces[i].at, holePieces[i].at);
    }
}

// The left and right ends of the pictures under a node, on the screen.
static std::pair<float, float> screenSpan(const eng::Node* node) {
    // A node without children is measured by its own box. Two opposite corners are converted to
    // world space and then sorted, so a mirrored node still gives left before right.
    if (node->getChildren().empty()) {
        const eng::Size size = node->getContentSize();
        const eng::Vec2 a = node->convertToWorldSpace(eng::Vec2(0, 0));
        const eng::Vec2 b = node->convertToWorldSpace(eng::Vec2(size.width, size.height));
        return {std::min(a.x, b.x), std::max(a.x, b.x)};
    }
    // The span starts inside out, so the first child replaces both ends. A parent's own content
    // size is ignored, and its width comes from its descendants alone.
    std::pair<float, float> span{1e9f, -1e9f};
    for (const eng::Node* child : node->getChildren()) {
        auto [left, right] = screenSpan(child);
        span = {std::min(span.first, left), std::max(span.second, right)};
    }
    return span;
}

TEST_F(DisplayTest, TheLevelNumberIsCentredUnderItsTitleWithEvenGaps) {
    struct Case {
        int world, level;
    };
    // The cases mix one-digit and two-digit levels, because the position must shift with the width
    // for the whole number to stay centred.
    for (Case c : {Case{1, 1}, Case{2, 9}, Case{2, 12}, Case{3, 30}}) {
        SCOPED_TRACE(std::to_string(c.world) + "-" + std::to_string(c.level));
        GameScene* screen = openLevel(c.world, c.level, 30, FULL_GROUND);
        ASSERT_NE(screen, nullptr);
        std::map<int, eng::Node*> byZ;
        for (eng::Node* child : screen->getChildren()) {
            byZ[child->getLocalZOrder()] = child;
        }
        // A missing z makes operator[] insert a null pointer, which the assertion below catches
        // before anything is dereferenced.
        eng::Node* world = byZ[15];
        eng::Node* level = byZ[16];
        eng::Node* dash = byZ[17];
        ASSERT_TRUE(world && level && dash);
        EXPECT_EQ(world->getChildrenCount(), std::to_string(c.world).size());
        EXPECT_EQ(level->getChildrenCount(), std::to_string(c.level).size());
        EXPECT_EQ(dynamic_cast<eng::Sprite*>(dash)->getDisplayName(), "time_n10.png");
        auto [worldLeft, worldRight] = screenSpan(world);
        auto [dashLeft, dashRight] = screenSpan(dash);
        auto [levelLeft, levelRight] = screenSpan(level);
        // A positive gap means the dash does not overlap the world number; the gap after the dash
        // must then match it.
        const float gapBefore = dashLeft - worldRight;
        EXPECT_GT(gapBefore, 0);
        EXPECT_NEAR(levelLeft - dashRight, gapBefore, 0.01f);
        auto titles = spritesShowing(screen, "gamescene/level_e1.png");
        ASSERT_EQ(titles.size(), 1u);
        // The midpoint is taken over the whole text from the world's left end to the level's right
        // end, so with a two-digit level the dash itself is not under the title's centre.
        EXPECT_NEAR((worldLeft + levelRight) / 2, titles[0]->getPositionX(), 0.01f);
        EXPECT_FLOAT_EQ(world->getPositionY(), dash->getPositionY());
        EXPECT_FLOAT_EQ(level->getPositionY(), dash->getPositionY());
    }
}

TEST_F(DisplayTest, DigitRowsSitOnePixelApartWithTheirTag) {
    GameScene* screen = openLevel(3, 1, 30, FULL_GROUND);
    ASSERT_NE(screen, nullptr);
    eng::Node* row = screen->getNodeByNum("star_n%d.png", 150);
    ASSERT_EQ(row->getChildrenCount(), 3u);
    // The width is cut to a whole number before it is used as the step, so the digits stand at
    // whole pixel positions.
    const float w = float(int(row->getChildren()[0]->getContentSize().width));
    for (int i = 0; i < 3; ++i) {
        eng::Node* digit = row->getChildren()[size_t(i)];
        EXPECT_FLOAT_EQ(digit->getPositionX(), float(i) * (w + 1));
        EXPECT_EQ(digit->getTag(), 10);
        EXPECT_EQ(digit->getLocalZOrder(), 0);
    }
    // The row's content size leaves out the gaps: with digits 20 wide they start at 0, 21 and 42
    // and end at 62, yet the width is 60.
    EXPECT_FLOAT_EQ(row->getContentSize().width, 3 * w);
    EXPECT_EQ(screen->power(10, 2), 100);
    // An exponent of zero must give 1, not 0 or the base.
    EXPECT_EQ(screen->power(10, 0), 1);
}

} // namespace
