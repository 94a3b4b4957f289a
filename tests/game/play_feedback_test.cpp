// Feedback over the board: the points of each cleared line rising from where it was, the callout
// of a cascade of several clears, and the lines told apart from the colours a pass took.
#include "support/play_fixture.h"

#include "engine/scene/Label.h"
#include "play/ClearedLines.h"

namespace {

using namespace play_test;

class FeedbackTest : public PlayScreenTest {
protected:
    // boardWithOneLine() where the swap of (2,1) down clears row 0's columns 0 to 2 and the
    // tiles falling into them make a second line, 6 6 6 at columns 1 to 3.
    static LayerRows boardWithACascade() {
        LayerRows rows = boardWithOneLine();
        setColour(rows, 1, 1, '6');
        setColour(rows, 2, 0, '6');
        setColour(rows, 3, 0, '6');
        return rows;
    }
    GameScene* openWith(const LayerRows& colours) {
        GameScene* screen = openLevel(3, 1, 300, FULL_GROUND, ONE_TARGET);
        EXPECT_NE(screen, nullptr);
        if (!screen) {
            return nullptr;
        }
        setBoard(screen, colours);
        dismissTip();
        settle(screen);
        return screen;
    }
    static std::vector<eng::Label*> labelsWithTag(GameScene* screen, int tag) {
        std::vector<eng::Label*> out;
        for (eng::Node* child : screen->getChildren()) {
            if (child->getTag() == tag) {
                if (auto* label = dynamic_cast<eng::Label*>(child)) {
                    out.push_back(label);
                }
            }
        }
        return out;
    }
    // Runs frames until the score grows (a clear pass), at most a second.
    void framesUntilAClear(GameScene* screen) {
        const int score = screen->gameBox->score;
        for (int i = 0; i < 60 && screen->gameBox->score == score; ++i) {
            frames(1);
        }
        ASSERT_GT(screen->gameBox->score, score);
    }
    // Points shown this frame start at the middle of their line and have risen one frame's way.
    static void expectRisingFrom(const eng::Node* points, const eng::Vec2& middle) {
        EXPECT_FLOAT_EQ(points->getPositionX(), middle.x);
        EXPECT_GE(points->getPositionY(), middle.y);
        EXPECT_LT(points->getPositionY(), middle.y + 3);
    }
    void swapDown(int x, int y) {
        down(cellCentre(x, y));
        move(cellCentre(x, y - 1));
        up(cellCentre(x, y - 1));
    }
};

TEST_F(FeedbackTest, EachClearedLineShowsItsPointsRisingFromWhereItWas) {
    GameScene* screen = openWith(boardWithOneLine());
    ASSERT_NE(screen, nullptr);
    swapDown(2, 1);
    framesUntilAClear(screen);
    const std::vector<eng::Label*> points = labelsWithTag(screen, GameScene::TAG_POINTS);
    ASSERT_EQ(points.size(), 1u);
    EXPECT_EQ(points[0]->getString(), "+60");
    expectRisingFrom(points[0], cellCentre(1, 0));
    EXPECT_GT(points[0]->getLocalZOrder(), 111) << "above the board and its edges";
    EXPECT_LT(points[0]->getLocalZOrder(), 198) << "below the pages";
    EXPECT_TRUE(labelsWithTag(screen, GameScene::TAG_COMBO).empty()) << "one clear is no combo";

    // Drawn only: a press where the points are still selects the tile under them.
    down(cellCentre(1, 1));
    EXPECT_EQ(screen->selectedTile, screen->gameBox->objectAtXandY(1, 1));
    up(cellCentre(1, 1));

    seconds(0.5);
    ASSERT_EQ(labelsWithTag(screen, GameScene::TAG_POINTS).size(), 1u);
    EXPECT_GT(points[0]->getPositionY(), cellCentre(1, 0).y + 30) << "rising";
    seconds(0.5);
    EXPECT_TRUE(labelsWithTag(screen, GameScene::TAG_POINTS).empty()) << "gone by itself";
}

TEST_F(FeedbackTest, ACascadeOfSeveralClearsCallsOutItsLength) {
    GameScene* screen = openWith(boardWithACascade());
    ASSERT_NE(screen, nullptr);
    swapDown(2, 1);
    framesUntilAClear(screen);
    EXPECT_EQ(screen->clearPasses, 1);
    EXPECT_TRUE(labelsWithTag(screen, GameScene::TAG_COMBO).empty());
    // The wait after the clear, the fall, and the second clear.
    framesUntilAClear(screen);
    ASSERT_EQ(screen->clearPasses, 2);
    std::vector<eng::Label*> combo = labelsWithTag(screen, GameScene::TAG_COMBO);
    ASSERT_EQ(combo.size(), 1u);
    EXPECT_EQ(combo[0]->getString(), "Combo \u00d72");
    std::vector<eng::Label*> points = labelsWithTag(screen, GameScene::TAG_POINTS);
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[1]->getString(), "+60");
    expectRisingFrom(points[1], cellCentre(2, 0));

    settle(screen);
    EXPECT_EQ(screen->clearPasses, 0) << "the count starts again when the board comes to rest";
    seconds(1.5);
    EXPECT_TRUE(labelsWithTag(screen, GameScene::TAG_COMBO).empty());
}

TEST_F(FeedbackTest, TheEndOfTheLevelTakesThePointsAway) {
    GameScene* screen = openWith(boardWithOneLine());
    ASSERT_NE(screen, nullptr);
    swapDown(2, 1);
    framesUntilAClear(screen);
    ASSERT_FALSE(labelsWithTag(screen, GameScene::TAG_POINTS).empty());
    screen->levelWon = true;
    screen->overPage();
    EXPECT_TRUE(labelsWithTag(screen, GameScene::TAG_POINTS).empty());
}

// Rows top first; only the bottom rows matter here.
LayerRows rowsFromBottom(std::vector<std::string> bottomFirst) {
    LayerRows rows(10, "00000000");
    for (size_t y = 0; y < bottomFirst.size(); ++y) {
        rows[9 - y] = bottomFirst[y];
    }
    return rows;
}

TEST(ClearedLines, LinesAreToldApartAndEveryClearedTileIsCreditedOnce) {
    struct Case {
        const char* what;
        std::vector<std::string> before, after;
        std::vector<ClearedLine> lines;
    };
    const Case cases[] = {
        {"a line of three", {"55512341"}, {"00012341"}, {{eng::Vec2(1, 0), 60}}},
        {"two lines apart", {"55512221"}, {"00010001"}, {{eng::Vec2(1, 0), 60}, {eng::Vec2(5, 0), 60}}},
        {"a column",
         {"51234123", "52341234", "53412341"},
         {"01234123", "02341234", "03412341"},
         {{eng::Vec2(0, 1), 60}}},
        // A crossing: the corner tile scores once, for the row found first.
        {"a crossing",
         {"55512341", "52341234", "53412341"},
         {"00012341", "02341234", "03412341"},
         {{eng::Vec2(1, 0), 60}, {eng::Vec2(0, 1), 40}}},
        // A line of four takes its row: the effect's tiles go to the line.
        {"an effect", {"55551234"}, {"00000000"}, {{eng::Vec2(1.5f, 0), 160}}},
        {"nothing cleared", {"12341234"}, {"12341234"}, {}},
        // Tiles gone without a line of their colour (the board's rules decide): one group.
        {"no line", {"12300000"}, {"00000000"}, {{eng::Vec2(1, 0), 60}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<ClearedLine> got =
            clearedLines(rowsFromBottom(c.before), rowsFromBottom(c.after), 20);
        ASSERT_EQ(got.size(), c.lines.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].cell, c.lines[i].cell) << i;
            EXPECT_EQ(got[i].points, c.lines[i].points) << i;
        }
    }
}

} // namespace
