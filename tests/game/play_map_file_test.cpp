// A map file played outside the worlds: it keeps nothing, its pages offer Retry and Menu, Retry
// reads the file as it is now, and Menu leaves the map file for the title screen.
#include "support/play_fixture.h"

#include "menus/MainScene.h"
#include "play/MapFileLevel.h"

namespace {

using namespace play_test;

// Two targets in the bottom row and a stone above them.
const LayerRows TWO_TARGETS = {"........", "........", "........", "........", "........",
                               "........", "........", "........", "........", "...99..."};
// The strings run from the top of the map down, while the board counts y from the bottom. The 6 is
// the fifth character of the fifth string, map cell (4, 4), which is board cell (4, 9 - 4) = (4,
// 5).
const LayerRows GROUND_WITH_STONE = {"11111111", "11111111", "11111111", "11111111", "11116111",
                                     "11111111", "11111111", "11111111", "11111111", "11111111"};

// Each test writes a map into its own folder, chooses it with playMapFile and then goes on through
// the buttons of the page that shows. The choice is kept outside the scene, which is how a level
// started by Retry still finds it.
class MapFileTest : public PlayScreenTest {
protected:
    // The chosen map file outlives the screen, so it is dropped here; otherwise a later test could
    // open it in place of a world's level.
    void TearDown() override {
        stopPlayingMapFile();
        PlayScreenTest::TearDown();
    }

    // The designer's map, outside the assets, painted with the game's tile set files.
    void writeMapFile(const LayerRows& base, const LayerRows& props) {
        // The name is the same each time, so a second call replaces the file the running level was
        // read from. The Retry tests rest on that.
        writeFile("mine.tmx", levelmap::levelXml(levelmap::tileSetFilesFrom(folder), base, props, NO_PROPS));
    }
    // The map must be chosen before createScene, which takes no arguments and so cannot be told
    // which map to play. The frame lets the scene start before it is looked up.
    GameScene* openMapFile(int seconds) {
        playMapFile(MapFileLevel{folder + "/mine.tmx", seconds});
        eng::Director::getInstance()->runWithScene(GameScene::createScene());
        frames(1);
        return findRunningGameScene();
    }
    // The map file with one target, lost at once: its result page shows.
    GameScene* lostMapFile() {
        writeMapFile(FULL_GROUND, ONE_TARGET);
        GameScene* screen = openMapFile(60);
        if (screen) {
            // The loss is set by hand, so no test has to run the 60 seconds down.
            screen->levelWon = false;
            screen->overPage();
        }
        return screen;
    }
    static eng::Node* page(GameScene* screen) { return screen->getChildByTag(GameScene::TAG_RESULT_PAGE); }
    // The screen running once a button's fade has passed.
    GameScene* after(eng::MenuItem* button) {
        // An ASSERT cannot be used in a function that returns a value, so a missing button is
        // reported here and the if keeps it from being pressed.
        EXPECT_NE(button, nullptr);
        if (button) {
            button->activate();
        }
        frames(20);
        return findRunningGameScene();
    }
};

TEST_F(MapFileTest, AWinKeepsNothingAndOffersOnlyRetryAndMenu) {
    writeMapFile(FULL_GROUND, ONE_TARGET);
    GameScene* screen = openMapFile(45);
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->fromMapFile);
    EXPECT_EQ(screen->timeLimit, 45);
    EXPECT_EQ(screen->targetTotal, 1);
    // overPage works from these values, so they come first: 30 seconds left of 45 give the 3 stars
    // checked below.
    screen->timeLeft = 30;
    screen->gameBox->score = 500;
    screen->levelWon = true;
    screen->overPage();

    // Looks at the whole store and not at single keys, so anything a win saved would fail it. The
    // size is tested first, because an empty store has no entry 0.
    EXPECT_TRUE(eng::UserDefault::getInstance()->entries().size() == 1 &&
                eng::UserDefault::getInstance()->entries()[0].key == savedkeys::EFFECTS_ON)
        << "only the sound switch the test set is stored";
    EXPECT_EQ(sentCount("GoogleSbLeader"), 0);
    EXPECT_EQ(sentCount("showAdmobI"), 0);
    EXPECT_EQ(screen->starCount, 3) << "the stars are shown all the same";
    EXPECT_NE(buttonWithTag(page(screen), GameScene::TAG_RESULT_MENU), nullptr);
    EXPECT_NE(buttonWithTag(page(screen), GameScene::TAG_RESULT_RETRY), nullptr);
    // A map file has no place in a world, so there is no level after it to go on to.
    EXPECT_EQ(buttonWithTag(page(screen), GameScene::TAG_RESULT_NEXT), nullptr);
    EXPECT_EQ(buttonWithTag(page(screen), GameScene::TAG_RATE), nullptr);
    EXPECT_TRUE(spritesShowing(page(screen), "gamescene/rate_0.png").empty());
}

TEST_F(MapFileTest, RetryReadsTheFileAsItIsNow) {
    GameScene* screen = lostMapFile();
    ASSERT_NE(screen, nullptr);
    // The designer saves a changed map while the result page shows.
    writeMapFile(GROUND_WITH_STONE, TWO_TARGETS);
    GameScene* again = after(buttonWithTag(page(screen), GameScene::TAG_RESULT_RETRY));
    ASSERT_NE(again, nullptr);
    // A different pointer shows that Retry built a new screen and did not reset the old one.
    ASSERT_NE(again, screen);
    EXPECT_TRUE(again->fromMapFile);
    // The limit comes from the MapFileLevel and not from the map, so it stays 60 while the targets
    // go from 1 to 2.
    EXPECT_EQ(again->timeLimit, 60);
    EXPECT_EQ(again->targetTotal, 2);
    EXPECT_TRUE(again->gameBox->objectAtXandY(4, 5)->wall) << "the stone of map cell 4,4";

    // The pause page's Retry reads it too.
    writeMapFile(FULL_GROUND, ONE_TARGET);
    // This page has a Retry of its own with another tag. Going back from 2 targets to 1 shows that
    // the file was read a third time.
    again->stopCallback(nullptr);
    GameScene* third =
        after(buttonWithTag(again->getChildByTag(GameScene::TAG_PAUSE_PAGE), GameScene::TAG_PAUSE_RETRY));
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->targetTotal, 1);
}

TEST_F(MapFileTest, MenuLeavesTheMapFileForTheTitleScreen) {
    GameScene* screen = lostMapFile();
    ASSERT_NE(screen, nullptr);
    buttonWithTag(page(screen), GameScene::TAG_RESULT_MENU)->activate();
    frames(20);
    eng::Scene* running = eng::Director::getInstance()->getRunningScene();
    ASSERT_NE(running, nullptr);
    // front() on an empty list is undefined, so the list is checked before the screen's type is
    // looked at.
    ASSERT_FALSE(running->getChildren().empty());
    EXPECT_NE(dynamic_cast<MainScene*>(running->getChildren().front()), nullptr);
    EXPECT_EQ(playedMapFile(), nullptr) << "the worlds' levels play their own maps again";
}

TEST_F(MapFileTest, AMapThatCannotBeLoadedOrBreaksTheRulesCanBeTriedAgainOnceMended) {
    struct Case {
        const char* what;
        std::function<void()> write;
        const char* problem;
    };
    // One file cannot be parsed at all; the other is a proper map that breaks a rule of the game.
    // Both must end on the same page with one problem each.
    const Case cases[] = {
        {"not XML", [this] { writeFile("mine.tmx", "<map width=\"8\""); }, "cannot be loaded: not valid XML"},
        {"no target", [this] { writeMapFile(FULL_GROUND, NO_PROPS); },
         "no target: a level is won when its targets are cleared; paint at least one on the props layer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.write();
        GameScene* screen = openMapFile(60);
        ASSERT_NE(screen, nullptr);
        EXPECT_TRUE(screen->levelMissing);
        ASSERT_EQ(screen->loadProblems.size(), 1u);
        // rfind from position 0 matches only at the very start, so the message must begin with the
        // expected text and may go on with details.
        EXPECT_EQ(screen->loadProblems[0].rfind(c.problem, 0), 0u) << screen->loadProblems[0];
        // A refused map gets no board, so whatever runs on this screen has to do without gameBox.
        EXPECT_EQ(screen->gameBox, nullptr);
        eng::Node* failed = screen->getChildByTag(GameScene::TAG_LOAD_FAILED_PAGE);
        ASSERT_NE(failed, nullptr);
        EXPECT_NE(buttonWithTag(failed, GameScene::TAG_RESULT_MENU), nullptr);
        writeMapFile(FULL_GROUND, ONE_TARGET);
        GameScene* mended = after(buttonWithTag(failed, GameScene::TAG_RESULT_RETRY));
        ASSERT_NE(mended, nullptr);
        EXPECT_FALSE(mended->levelMissing);
        EXPECT_TRUE(mended->loadProblems.empty());
        EXPECT_EQ(mended->targetTotal, 1);
        // TearDown runs once, after both cases, so the choice is dropped here for the next case to
        // start without one.
        stopPlayingMapFile();
    }
}

} // namespace
