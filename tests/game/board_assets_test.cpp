// The board against the game's own art: every frame and image cell it names exists, and a board
// on a narrower device scales every tile and move.
#include "engine/scene/Texture2D.h"
#include "support/board_fixture.h"

namespace {

using BoardArt = headless::HeadlessTest;

TEST_F(BoardArt, TheSheetsHoldEveryFrameTheBoardNames) {
    auto* frames = eng::SpriteFrameCache::getInstance();
    for (const char* sheet : {"plist/monsterlist.plist", "plist/sandian.plist", "plist/scorenum.plist",
                              "plist/num.plist", "plist/bomp.plist"}) {
        // The lookups below depend on these sheets, so a sheet that fails to load ends the test
        // here instead of reporting each of its frames as missing.
        ASSERT_TRUE(frames->addSpriteFramesWithFile(sheet)) << sheet;
    }
    struct Named {
        const char* format;
        int count;
    };
    // Frames are numbered from 1, so a count of 8 asks for monster_b1.png up to monster_b8.png.
    for (const Named& n : {Named{GameTile::COLOUR_FRAME_FORMAT, 6}, Named{"monster_b%d.png", 8},
                           Named{"m_w%d.png", 11}, Named{"m_b%d.png", 12}}) {
        for (int i = 1; i <= n.count; ++i) {
            std::string name = eng::format(n.format, i);
            EXPECT_NE(frames->getSpriteFrameByName(name), nullptr) << name;
        }
    }
}

TEST_F(BoardArt, TheCoverAndPieceSheetsHoldTheCellsTheBoardShows) {
    struct Cell {
        const char* image;
        float left, top;
    };
    // Each entry is the left and top pixel of a cell 90 on a side. The cover cells at (0, 180) and
    // (180, 90) together require an image of at least 270 by 270.
    for (const Cell& c : {Cell{GameTile::COVER_IMAGE, 0, 180}, Cell{GameTile::COVER_IMAGE, 180, 90},
                          Cell{"tmx/02.png", 90, 0}, Cell{"tmx/02.png", 180, 0}}) {
        std::string path = eng::FileUtils::getInstance()->fullPathForFilename(c.image);
        ASSERT_FALSE(path.empty()) << c.image;
        eng::RefPtr<eng::Texture2D> texture(eng::Texture2D::createWithFile(path));
        ASSERT_TRUE(texture) << c.image;
        EXPECT_GE(texture->getPixelsWide(), int(c.left) + 90) << c.image;
        EXPECT_GE(texture->getPixelsHigh(), int(c.top) + 90) << c.image;
    }
}

// A frame relatively narrower than 800 x 1280: the board's scale is 720 / 800.
class BoardNarrow : public boardtest::BoardTest {
    // The width decides the scale here: 720 / 800 = 0.9, while the height is the full 1280.
    eng::Size frameSize() const override { return eng::Size(720, 1280); }
};

TEST_F(BoardNarrow, TilesTheirPlacesAndTheirFallsFollowTheScale) {
    EXPECT_FLOAT_EQ(board->scale, 0.9f);
    EXPECT_TRUE(logged("gamebox is gameScale:0.900000"));
    // The first string is the upper row and rows count from the bottom, so the 1 is tile(0, 1) and
    // the 2 below it is tile(0, 0).
    setBoard({"1.......", "2......."});
    GameTile* top = tile(0, 1);
    EXPECT_FLOAT_EQ(top->node->getScale(), 0.9f);
    EXPECT_FLOAT_EQ(top->node->getPositionX(), 0.9f * 85);
    EXPECT_FLOAT_EQ(top->node->getPositionY(), 0.9f * 303);
    // Empties the lower cell by hand: no value, no sprite, no node. The sprite is removed before
    // the pointer is cleared, since the removal needs it.
    tile(0, 0)->value = 0;
    GameBox::removeSprite(tile(0, 0)->node);
    tile(0, 0)->node = nullptr;
    // The node is held separately so that the check follows the sprite itself, whichever tile
    // holds it after the repair.
    eng::Node* falling = top->node;
    board->repair1test(0);
    step(boardtest::framesFor(0.12));
    // The fall covers one cell, from 303 to 213 before scaling, which is 90 * 0.9 = 81 on this
    // frame.
    EXPECT_FLOAT_EQ(falling->getPositionY(), 0.9f * 213);
}

} // namespace
