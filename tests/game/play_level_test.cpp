// Whole shipped levels played through the screen's own input, from the goal tip to the result
// page, by a player who always makes the swap the move search finds.
#include "support/play_fixture.h"

#include <cstdlib>

namespace {

using namespace play_test;

class WholeLevelTest : public PlayScreenTest {
protected:
    // Plays until the level ends; the number of swaps made.
    int playToTheEnd(GameScene* screen) {
        int swaps = 0;
        for (int guard = 0; guard < 2000 && !screen->levelOver; ++guard) {
            settle(screen, 5);
            if (screen->levelOver) {
                break;
            }
            if (!screen->gameBox->haveMore()) {
                frames(1);
                continue;
            }
            swapTheHint(screen);
            swaps += screen->swapDone ? 1 : 0;
            EXPECT_TRUE(screen->swapDone) << "the search's swap makes a line";
            frames(10);
        }
        // A loss shows "Time's up!" over the board for a moment before the page opens.
        for (int frame = 0; frame < 3 * 60 && !screen->getChildByTag(GameScene::TAG_RESULT_PAGE); ++frame) {
            frames(1);
        }
        return swaps;
    }

    // The number the result page shows as this play's score (its digit row at z 61).
    static int pageScore(GameScene* screen) {
        eng::Node* page = screen->getChildByTag(GameScene::TAG_RESULT_PAGE);
        for (eng::Node* child : page ? page->getChildren() : std::vector<eng::Node*>{}) {
            if (child->getLocalZOrder() != 61) {
                continue;
            }
            int value = 0;
            for (eng::Node* digit : child->getChildren()) {
                std::string name = dynamic_cast<eng::Sprite*>(digit)->getDisplayName();
                value = value * 10 + std::atoi(name.c_str() + std::string("score_f").size());
            }
            return value;
        }
        return -1;
    }
};

TEST_F(WholeLevelTest, ShippedLevelsPlayFromTheTipToTheResultPage) {
    struct Case {
        int world, level;
    };
    for (Case c : {Case{1, 1}, Case{1, 12}, Case{2, 7}, Case{3, 30}}) {
        SCOPED_TRACE(::testing::Message() << c.world << "-" << c.level);
        srand48(1234);
        GameScene* screen = open(c.world, c.level);
        ASSERT_NE(screen, nullptr);
        ASSERT_FALSE(screen->levelMissing);
        const int limit = screen->timeLimit;
        ASSERT_GT(limit, 0);
        dismissTip();
        const int swaps = playToTheEnd(screen);
        ASSERT_TRUE(screen->levelOver);
        EXPECT_GT(swaps, 0);
        EXPECT_NE(screen->getChildByTag(GameScene::TAG_RESULT_PAGE), nullptr);
        EXPECT_GE(screen->timeLeft, 0);
        EXPECT_LE(screen->timeLeft, limit);
        // A cascade under way when the clock stops goes on scoring; the page keeps the score it
        // opened with, and that is the one saved.
        const int score = pageScore(screen);
        EXPECT_GT(score, 0);
        EXPECT_LE(score, screen->gameBox->score);
        EXPECT_EQ(savedkeys::storedBestScore(c.world, c.level), score);
        if (screen->levelWon) {
            EXPECT_EQ(screen->targetsCleared, screen->targetTotal);
            EXPECT_EQ(savedkeys::storedStars(c.world, c.level),
                      GameScene::starsForTimeLeft(screen->timeLeft));
        } else {
            EXPECT_EQ(screen->timeLeft, 0);
            EXPECT_LT(screen->targetsCleared, screen->targetTotal);
            EXPECT_EQ(savedkeys::storedStars(c.world, c.level), -1);
        }
        std::printf("level %d-%d: %s with %d s left, %d swaps, score %d, %d/%d targets\n", c.world, c.level,
                    screen->levelWon ? "won" : "lost", screen->timeLeft, swaps, score, screen->targetsCleared,
                    screen->targetTotal);
    }
}

TEST_F(WholeLevelTest, AFixedSeedReplaysTheSameLevel) {
    auto run = [this]() {
        srand48(99);
        GameScene* screen = open(1, 3);
        EXPECT_NE(screen, nullptr);
        if (!screen) {
            return std::string();
        }
        dismissTip();
        for (int i = 0; i < 5; ++i) {
            settle(screen, 5);
            if (screen->levelOver || !screen->gameBox->haveMore()) {
                break;
            }
            swapTheHint(screen);
        }
        settle(screen, 5);
        return gameStateJson(*screen);
    };
    const std::string first = run();
    const std::string second = run();
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(first, second);
}

} // namespace
