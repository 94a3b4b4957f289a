// The pause page, its buttons and the Back key.
#include "support/play_fixture.h"

#include "engine/core/Touch.h"
#include "menus/SettingsPage.h"
#include "play/Notice.h"
#include "menus/SmallScene.h"

namespace {

using namespace play_test;

// Works on a running level 3-3 with 90 seconds and finds the pause page and its buttons by tag.
// The page is opened in three ways, by a tap, by a key or by calling stopCallback, and closed by
// Back or by one of its buttons; the tests check where those ways differ, above all in whether the
// music resumes.
class PauseTest : public PlayScreenTest {
protected:
    // The colours are laid while the tip still shows, because lifting it is what lets the board
    // fill. With a board free of lines nothing clears by itself. A failed open is returned as
    // null, so callers assert on the result.
    GameScene* openRunning() {
        GameScene* screen = openLevel(3, 3, 90, FULL_GROUND, ONE_TARGET);
        EXPECT_NE(screen, nullptr);
        if (screen) {
            setBoard(screen, lineFreeColours());
            dismissTip();
        }
        return screen;
    }
    // The button is looked up by the tag -1, so another menu item with that tag on the screen
    // could be found in its place.
    static eng::MenuItem* pauseButton(GameScene* screen) { return buttonWithTag(screen, -1); }
    // Null while the page is closed, so a test that uses the result directly must have opened the
    // page first.
    static eng::MenuItem* pageButton(GameScene* screen, int tag) {
        eng::Node* page = screen->getChildByTag(GameScene::TAG_PAUSE_PAGE);
        return page ? buttonWithTag(page, tag) : nullptr;
    }
    // Counts the pages because getChildByTag would return one and hide a second stacked on it.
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
    // Asking again while paused must add neither a page nor another interstitial, so both counts
    // stay at 1.
    screen->stopCallback(button);
    EXPECT_EQ(pausePages(screen), 1);
    EXPECT_EQ(sentCount("showAdmobI"), 1);

    eng::Node* page = screen->getChildByTag(GameScene::TAG_PAUSE_PAGE);
    EXPECT_EQ(page->getLocalZOrder(), 200);
    eng::MenuItem* menu = pageButton(screen, GameScene::TAG_PAUSE_MENU);
    eng::MenuItem* resume = pageButton(screen, GameScene::TAG_PAUSE_CONTINUE);
    eng::MenuItem* retry = pageButton(screen, GameScene::TAG_PAUSE_RETRY);
    ASSERT_TRUE(menu && resume && retry);
    // The three buttons stand 160 apart round x = 400, at 240, 400 and 560.
    EXPECT_FLOAT_EQ(menu->getPositionX(), 400 - 160);
    EXPECT_FLOAT_EQ(resume->getPositionX(), 400);
    EXPECT_FLOAT_EQ(retry->getPositionX(), 400 + 160);
    EXPECT_EQ(menu->getPositionY(), resume->getPositionY());
}

// Back closes the page by another way than the Resume button, which resumes the music. The count
// of 0 at the end covers both keys.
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
    // Read once the page is open: three paused seconds must leave it as it is, and one second
    // after Resume must take exactly 1 off.
    const int left = screen->timeLeft;
    seconds(3.0);
    EXPECT_EQ(screen->timeLeft, left);
    // The button's own position serves as a screen point here; the settings test at the end has to
    // convert it.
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
    // Some time is played away first, so that the 90 seconds found after Retry can only be a clock
    // started afresh.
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
    // All zeros is a board without tiles: they come only when the new level's tip is lifted.
    EXPECT_EQ(fresh->gameBox->colourRows(), LayerRows(10, "00000000"));
}

TEST_F(PauseTest, MenuLeadsToLevelSelection) {
    GameScene* screen = openRunning();
    ASSERT_NE(screen, nullptr);
    screen->stopCallback(nullptr);
    pageButton(screen, GameScene::TAG_PAUSE_MENU)->activate();
    // Checked before any frame runs, so the press itself ends the pause and not the change of
    // scene.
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
    // The same tap is made twice. Under the pause page it must not reach the tip, and once the
    // page is closed it lifts it.
    tap(eng::Vec2(400, 100));
    EXPECT_TRUE(screen->goalTipShowing);
    key(eng::KEY_BACK);
    EXPECT_TRUE(screen->goalTipShowing);
    tap(eng::Vec2(400, 100));
    EXPECT_FALSE(screen->goalTipShowing);
}

TEST_F(PauseTest, BackOnAResultPageDoesWhatItsMenuButtonDoes) {
    for (bool won : {true, false}) {
        SCOPED_TRACE(won ? "won" : "lost");
        // Cleared in each round, so that the single resume call expected below belongs to this
        // round.
        audio->calls.clear();
        GameScene* screen = openRunning();
        ASSERT_NE(screen, nullptr);
        screen->levelWon = won;
        screen->overPage();
        // Neither the pause button nor Back opens the pause page over a finished level.
        tap(pauseButton(screen)->getPosition());
        EXPECT_EQ(pausePages(screen), 0);
        EXPECT_FALSE(screen->paused);
        key(eng::KEY_BACK);
        EXPECT_EQ(pausePages(screen), 0);
        // Back resumes the music here, as leaving by the Menu button does; on the pause page it
        // leaves the music alone.
        EXPECT_EQ(audioCalls("resumeBackgroundMusic"), 1);
        frames(20);
        eng::Scene* running = eng::Director::getInstance()->getRunningScene();
        ASSERT_NE(running, nullptr);
        ASSERT_FALSE(running->getChildren().empty());
        EXPECT_NE(dynamic_cast<SmallScene*>(running->getChildren()[0]), nullptr);
    }
}

TEST_F(PauseTest, BackClosesTheRatePromptBeforeItLeavesTheResultPage) {
    GameScene* screen = openLevel(3, 4, 90, FULL_GROUND, ONE_TARGET);
    ASSERT_NE(screen, nullptr);
    dismissTip();
    settle(screen);
    screen->levelWon = true;
    screen->timeLeft = 0;
    screen->overPage();
    ASSERT_NE(screen->getChildByTag(GameScene::TAG_RATE_PROMPT), nullptr) << "level 4 asks at once";
    key(eng::KEY_BACK);
    EXPECT_EQ(screen->getChildByTag(GameScene::TAG_RATE_PROMPT), nullptr);
    // The first Back takes away only the prompt and the screen stays the same one. It takes the
    // second to leave.
    EXPECT_EQ(findRunningGameScene(), screen);
    key(eng::KEY_BACK);
    frames(20);
    EXPECT_EQ(findRunningGameScene(), nullptr);
}

// Everything about the board that can move: colours, score, pass and wait state, the tiles'
// places and turns, the clock and the hint.
std::string boardPicture(GameScene* screen) {
    // The tiles' places, turns and running actions are added to the state's JSON, so two equal
    // pictures also mean that no tile has glided on. Places are written to three decimals, and
    // smaller shifts go unseen.
    std::string out = gameStateJson(*screen);
    for (eng::Node* child : screen->getChildren()) {
        if (child->getTag() == GameScene::TAG_TILE) {
            out += eng::format(" %.3f,%.3f,%.3f,%zu", child->getPositionX(), child->getPositionY(),
                               child->getRotation(), child->getNumberOfRunningActions());
        }
    }
    // The wait is an action of the screen and not of a tile, so the loop above would miss it.
    const eng::Action* wait = screen->getActionByTag(GameBox::TAG_WAIT);
    out += wait ? " waiting" : " no wait";
    return out;
}

TEST_F(PauseTest, ThePausedBoardStandsStillAndGoesOnWhereItStopped) {
    // The swap's line holds the level's one target, so the cascade would end the level.
    LayerRows target = NO_PROPS;
    // The last string is the bottom row, so the target lies at board cell (0, 0), in the row where
    // the swap into (2, 0) makes its line.
    target[9] = "9.......";
    GameScene* screen = openWithOneLine(300, target);
    ASSERT_NE(screen, nullptr);
    settle(screen);
    const int scoreBefore = screen->gameBox->score;
    down(cellCentre(2, 1));
    move(cellCentre(2, 0));
    up(cellCentre(2, 0));
    struct Moment {
        const char* when;
        int frames;
    };
    // In the glide, just after the clear, in the wait after it.
    for (Moment m : {Moment{"gliding", 3}, Moment{"cleared", 7}, Moment{"waiting", 10}}) {
        SCOPED_TRACE(m.when);
        // Each count runs on from the stop before, as paused time adds nothing: the pauses come 3,
        // 3 + 7 = 10 and 10 + 10 = 20 frames after the release.
        frames(m.frames);
        screen->stopCallback(nullptr);
        // Taken after the pause has begun, so that pausing itself does not count as a change.
        const std::string held = boardPicture(screen);
        seconds(5.0);
        EXPECT_EQ(boardPicture(screen), held);
        EXPECT_FALSE(screen->levelOver) << "a level cannot end under the pause page";
        EXPECT_EQ(screen->getChildByTag(GameScene::TAG_RESULT_PAGE), nullptr);
        key(eng::KEY_BACK);
        EXPECT_FALSE(screen->paused);
    }
    settle(screen);
    // A lower bound, because tiles that fall in may make further lines and add to the score.
    EXPECT_GE(screen->gameBox->score, scoreBefore + 60);
    EXPECT_TRUE(screen->levelOver);
    EXPECT_TRUE(screen->levelWon);
}

TEST_F(PauseTest, APauseInTheMiddleOfPlayEndsWithTheSameBoardAndScore) {
    // A shipped level with new tiles from the seeded generator, played by the move search's
    // swaps; the second play pauses for three seconds in the middle of every cascade.
    // What the board looks like at every point where the second play pauses (after it goes
    // on), and at the end.
    auto play = [this](bool pausing) {
        std::vector<std::string> seen;
        // Both plays start from the same seed, so a number drawn during a pause, or drawn in
        // another order, would show in every picture that depends on it.
        srand48(77);
        GameScene* screen = open(1, 3);
        EXPECT_NE(screen, nullptr);
        if (!screen) {
            return seen;
        }
        dismissTip();
        for (int swap = 0; swap < 6; ++swap) {
            settle(screen, 5);
            if (screen->levelOver || !screen->gameBox->haveMore()) {
                break;
            }
            swapTheHint(screen);
            // The pause comes later after each swap, at 5, 12, 19, 26, 33 and 40 frames, so it
            // meets the cascades at different stages.
            frames(5 + 7 * swap);
            if (pausing) {
                screen->stopCallback(nullptr);
                seconds(3.0);
                pageButton(screen, GameScene::TAG_PAUSE_CONTINUE)->activate();
            }
            // No frame has run since the page closed, so both plays are pictured after the same
            // amount of play.
            seen.push_back(boardPicture(screen));
        }
        settle(screen, 5);
        // Lets the clock run on in both plays, so that time gained or lost by the pauses would
        // show in the last picture.
        seconds(6.0);
        seen.push_back(boardPicture(screen));
        return seen;
    };
    const std::vector<std::string> straight = play(false);
    const std::vector<std::string> paused = play(true);
    // Two plays that broke off early would also be equal. Four pictures mean at least three swaps
    // and the final one.
    EXPECT_GE(straight.size(), 4u);
    EXPECT_EQ(paused, straight);
}

TEST_F(PauseTest, NextRaisesTheStoredLevelByOne) {
    GameScene* screen = openRunning();
    ASSERT_NE(screen, nullptr);
    // Level 3-4 needs its map and time before Next is pressed. Its 70 seconds tell it apart from
    // the 90 of 3-3.
    writeMap(3, 4, FULL_GROUND, ONE_TARGET);
    writeTimeTable({{3, 3, 90}, {3, 4, 70}});
    // A bare node with the Next tag takes the button's place: menuCallback goes by the sender's
    // tag, so no result page has to be opened.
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

namespace {

TEST_F(PauseTest, ThePausePagesSettingsButtonOpensTheSettingsOverItAndBackClosesOnlyThem) {
    GameScene* screen = openRunning();
    ASSERT_NE(screen, nullptr);
    key(eng::KEY_BACK);
    eng::MenuItem* settingsButton = pageButton(screen, GameScene::TAG_PAUSE_SETTINGS);
    ASSERT_NE(settingsButton, nullptr);
    // tap wants a point on the screen, so the button's middle, half its width and height, is
    // converted out of its own space.
    tap(settingsButton->convertToWorldSpace(
        eng::Vec2(settingsButton->getContentSize().width / 2, settingsButton->getContentSize().height / 2)));
    frames(1);
    auto* settingsPage = dynamic_cast<SettingsPage*>(screen->getChildByTag(SettingsPage::TAG));
    ASSERT_NE(settingsPage, nullptr);
    // The level keeps its clock; the note says when the new one counts.
    const int limit = screen->timeLimit;
    settingsPage->press(SettingsPage::TAG_CLOCK_UP);
    EXPECT_EQ(screen->timeLimit, limit);
    EXPECT_NE(screen->getChildByTag(play::TAG_NOTICE), nullptr);
    // Back acts on the uppermost page alone: the settings close, while the pause page and the
    // paused flag stay.
    key(eng::KEY_BACK);
    frames(1);
    EXPECT_EQ(screen->getChildByTag(SettingsPage::TAG), nullptr);
    EXPECT_TRUE(screen->paused);
    EXPECT_NE(screen->getChildByTag(GameScene::TAG_PAUSE_PAGE), nullptr);
}

} // namespace
