// The pause page, its buttons and the Back key.
#include "support/play_fixture.h"

#include "engine/core/Touch.h"
#include "menus/SmallScene.h"

namespace {

using namespace play_test;

class PauseTest : public PlayScreenTest {
protected:
    GameScene* openRunning() {
        GameScene* screen = openLevel(3, 3, 90, FULL_GROUND, ONE_TARGET);
        EXPECT_NE(screen, nullptr);
        if (screen) {
            setBoard(screen, lineFreeColours());
            dismissTip();
        }
        return screen;
    }
    static eng::MenuItem* pauseButton(GameScene* screen) { return buttonWithTag(screen, -1); }
    static eng::MenuItem* pageButton(GameScene* screen, int tag) {
        eng::Node* page = screen->getChildByTag(GameScene::TAG_PAUSE_PAGE);
        return page ? buttonWithTag(page, tag) : nullptr;
    }
    static int pausePages(GameScene* screen) {
        int n = 0;
        for (eng::Node* child : screen->getChildren()) {
            n += child->getTag() == GameScene::TAG_PAUSE_PAGE ? 1 : 0;
        }
        return n;
    }
};

TEST_F(PauseTest, ThePauseButtonOpensOnePageAndAsksForAnInterstitial) {
    GameScene* screen = openRunning();
    ASSERT_NE(screen, nullptr);
    eng::MenuItem* button = pauseButton(screen);
    ASSERT_NE(button, nullptr);
    // The button is pressed through the screen like a finger would.
    tap(button->getPosition());
    EXPECT_TRUE(screen->paused);
    EXPECT_EQ(pausePages(screen), 1);
    EXPECT_EQ(sentCount("showAdmobI"), 1);
    EXPECT_EQ(audioCalls("stopAllEffects"), 1);
    screen->stopCallback(button);
    EXPECT_EQ(pausePages(screen), 1);
    EXPECT_EQ(sentCount("showAdmobI"), 1);

    eng::Node* page = screen->getChildByTag(GameScene::TAG_PAUSE_PAGE);
    EXPECT_EQ(page->getLocalZOrder(), 200);
    eng::MenuItem* menu = pageButton(screen, GameScene::TAG_PAUSE_MENU);
    eng::MenuItem* resume = pageButton(screen, GameScene::TAG_PAUSE_CONTINUE);
    eng::MenuItem* retry = pageButton(screen, GameScene::TAG_PAUSE_RETRY);
    ASSERT_TRUE(menu && resume && retry);
    EXPECT_FLOAT_EQ(menu->getPositionX(), 400 - 160);
    EXPECT_FLOAT_EQ(resume->getPositionX(), 400);
    EXPECT_FLOAT_EQ(retry->getPositionX(), 400 + 160);
    EXPECT_EQ(menu->getPositionY(), resume->getPositionY());
}

TEST_F(PauseTest, BackTogglesThePageWithoutResumingTheMusic) {
    GameScene* screen = openRunning();
    ASSERT_NE(screen, nullptr);
    for (int code : {int(eng::KEY_BACK), int(eng::KEY_SPACE)}) {
        SCOPED_TRACE(code);
        key(code);
        EXPECT_TRUE(screen->paused);
        EXPECT_EQ(pausePages(screen), 1);
        key(code);
        EXPECT_FALSE(screen->paused);
        EXPECT_EQ(pausePages(screen), 0);
    }
    key(42);
    EXPECT_FALSE(screen->paused);
    EXPECT_EQ(audioCalls("resumeBackgroundMusic"), 0);
}

TEST_F(PauseTest, ContinueClosesThePageAndTheLevelGoesOn) {
    GameScene* screen = openRunning();
    ASSERT_NE(screen, nullptr);
    screen->stopCallback(nullptr);
    const int left = screen->timeLeft;
    seconds(3.0);
    EXPECT_EQ(screen->timeLeft, left);
    tap(pageButton(screen, GameScene::TAG_PAUSE_CONTINUE)->getPosition());
    EXPECT_FALSE(screen->paused);
    EXPECT_EQ(pausePages(screen), 0);
    EXPECT_EQ(audioCalls("resumeBackgroundMusic"), 1);
    seconds(1.0);
    EXPECT_EQ(screen->timeLeft, left - 1);
}

TEST_F(PauseTest, RetryStartsTheSameLevelAfresh) {
    GameScene* screen = openRunning();
    ASSERT_NE(screen, nullptr);
    seconds(5.0);
    screen->stopCallback(nullptr);
    pageButton(screen, GameScene::TAG_PAUSE_RETRY)->activate();
    EXPECT_EQ(audioCalls("resumeBackgroundMusic"), 1);
    frames(20);
    GameScene* fresh = findRunningGameScene();
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, screen);
    EXPECT_EQ(fresh->world, 3);
    EXPECT_EQ(fresh->level, 3);
    EXPECT_EQ(fresh->timeLeft, 90);
    EXPECT_TRUE(fresh->goalTipShowing);
    EXPECT_FALSE(fresh->paused);
    EXPECT_EQ(fresh->gameBox->colourRows(), LayerRows(10, "00000000"));
}

TEST_F(PauseTest, MenuLeadsToLevelSelection) {
    GameScene* screen = openRunning();
    ASSERT_NE(screen, nullptr);
    screen->stopCallback(nullptr);
    pageButton(screen, GameScene::TAG_PAUSE_MENU)->activate();
    EXPECT_FALSE(screen->paused);
    frames(20);
    eng::Scene* running = eng::Director::getInstance()->getRunningScene();
    ASSERT_NE(running, nullptr);
    ASSERT_FALSE(running->getChildren().empty());
    EXPECT_NE(dynamic_cast<SmallScene*>(running->getChildren()[0]), nullptr);
    EXPECT_EQ(findRunningGameScene(), nullptr);
}

TEST_F(PauseTest, TheTipWaitsUnderThePausePage) {
    GameScene* screen = openLevel(3, 3, 90, FULL_GROUND, ONE_TARGET);
    ASSERT_NE(screen, nullptr);
    key(eng::KEY_BACK);
    ASSERT_TRUE(screen->paused);
    tap(eng::Vec2(400, 100));
    EXPECT_TRUE(screen->goalTipShowing);
    key(eng::KEY_BACK);
    EXPECT_TRUE(screen->goalTipShowing);
    tap(eng::Vec2(400, 100));
    EXPECT_FALSE(screen->goalTipShowing);
}

TEST_F(PauseTest, BackAfterTheEndOpensThePageAboveTheResult) {
    GameScene* screen = openRunning();
    ASSERT_NE(screen, nullptr);
    screen->levelWon = false;
    screen->overPage();
    key(eng::KEY_BACK);
    ASSERT_EQ(pausePages(screen), 1);
    const auto& children = screen->getChildren();
    auto at = [&](int tag) {
        return std::find_if(children.begin(), children.end(),
                            [tag](eng::Node* n) { return n->getTag() == tag; });
    };
    EXPECT_LT(at(GameScene::TAG_RESULT_PAGE), at(GameScene::TAG_PAUSE_PAGE)) << "drawn later, so on top";
    pageButton(screen, GameScene::TAG_PAUSE_CONTINUE)->activate();
    EXPECT_EQ(pausePages(screen), 0);
    EXPECT_NE(screen->getChildByTag(GameScene::TAG_RESULT_PAGE), nullptr);
}

TEST_F(PauseTest, NextRaisesTheStoredLevelByOne) {
    GameScene* screen = openRunning();
    ASSERT_NE(screen, nullptr);
    writeMap(3, 4, FULL_GROUND, ONE_TARGET);
    writeTimeTable({{3, 3, 90}, {3, 4, 70}});
    eng::Node* next = eng::Node::create();
    next->setTag(GameScene::TAG_RESULT_NEXT);
    screen->menuCallback(next);
    EXPECT_EQ(savedkeys::chosenLevel(), 4);
    frames(20);
    GameScene* fresh = findRunningGameScene();
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->level, 4);
    EXPECT_EQ(fresh->timeLimit, 70);
}

} // namespace
