// The result page: stars, saved progress, the bridge requests and the rate prompt.
#include "support/play_fixture.h"

#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"

namespace {

using namespace play_test;

// Ends levels by hand and examines what overPage leaves behind: the page's nodes, the saved stars
// and scores, the bridge messages and the later rate prompt. finish opens a level of 60 seconds,
// sets the time left, score and outcome, and only then calls overPage, which works from those
// values. Stars and prompt arrive over time, so the tests step the clock before they look. The
// store, the sent messages and resultPageCount outlast a single screen, and tests that open
// several either reset them or build on what is there.
class ResultTest : public PlayScreenTest {
protected:
    // The play screen of (world, level) with the level decided as given.
    GameScene* finish(int world, int level, bool won, int secondsLeft, int score = 0) {
        GameScene* screen = openLevel(world, level, 60, FULL_GROUND, ONE_TARGET);
        // ASSERT_NE cannot stand in a function that returns a value, so the failure is recorded
        // here and the null handed on for the caller's own check.
        EXPECT_NE(screen, nullptr);
        if (!screen) {
            return nullptr;
        }
        // Set directly, with no time passing, so a case can name the exact second on which the
        // stars change.
        screen->timeLeft = secondsLeft;
        screen->gameBox->score = score;
        screen->levelWon = won;
        screen->overPage();
        return screen;
    }
    static eng::Node* page(GameScene* screen) { return screen->getChildByTag(GameScene::TAG_RESULT_PAGE); }
    // Counts the sprites that show the star picture now, so the number grows as the stars drop; it
    // is not the number earned.
    static int starsOnPage(GameScene* screen) {
        return int(spritesShowing(page(screen), "gamescene/star_c3.png").size());
    }
    static int storedStars(int world, int level) { return savedkeys::storedStars(world, level); }
};

TEST_F(ResultTest, TheSecondsLeftGiveTheStars) {
    struct Case {
        int secondsLeft, stars;
    };
    // The pairs 21 and 20, 13 and 12, 7 and 6 stand on either side of each limit: more than 20
    // seconds gives three stars, 13 to 20 two, 7 to 12 one, and 6 or fewer none.
    for (Case c : {Case{21, 3}, Case{20, 2}, Case{13, 2}, Case{12, 1}, Case{7, 1}, Case{6, 0}, Case{0, 0}}) {
        SCOPED_TRACE(c.secondsLeft);
        EXPECT_EQ(GameScene::starsForTimeLeft(c.secondsLeft), c.stars);
        // The first case saves 3 stars, and a lower count never replaces a higher one, so every
        // later case would fail without a fresh store.
        eng::UserDefault::getInstance()->reset();
        GameScene* screen = finish(3, 1, true, c.secondsLeft);
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->starCount, c.stars);
        // A level without a record reads as -1, so even 0 stars beat it and the level counts as
        // won.
        EXPECT_EQ(storedStars(3, 1), c.stars) << "a first win is always saved, even without a star";
        // The stars drop one after the other, 0.6 s each, the flash on the last one.
        for (int shown = 1; shown <= c.stars; ++shown) {
            EXPECT_EQ(starsOnPage(screen), shown);
            EXPECT_EQ(screen->starsShown, shown);
            seconds(0.65);
        }
        EXPECT_EQ(starsOnPage(screen), c.stars);
        int flashes = 0;
        for (eng::Node* child : page(screen)->getChildren()) {
            // The flash is recognised by its z order alone, so no other child of the page may use
            // 70.
            flashes += child->getLocalZOrder() == 70 ? 1 : 0;
        }
        EXPECT_EQ(flashes, c.stars > 0 ? 1 : 0);
    }
}

// The plays share one store on purpose: 25 seconds left saves 3 stars, then 10 seconds left earns
// 1, which must not overwrite them.
TEST_F(ResultTest, StarsAreSavedOnlyWhenTheyBeatTheStoredCount) {
    GameScene* screen = finish(3, 1, true, 25);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(storedStars(3, 1), 3);
    screen = finish(3, 1, true, 10);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->starCount, 1);
    EXPECT_EQ(storedStars(3, 1), 3);
    // Long enough for a second star to have started if the page took its count from the store.
    seconds(1.0);
    EXPECT_EQ(starsOnPage(screen), 1) << "the page shows this play's stars";
    screen = finish(3, 2, false, 0);
    EXPECT_EQ(storedStars(3, 2), -1) << "a loss saves no stars";
}

// Unlike the stars, the best score is written after a loss as well. The 300 in the middle comes
// from a win, which shows that winning does not let a lower score replace the 400.
TEST_F(ResultTest, TheBestScoreIsKeptAfterWinsAndLosses) {
    finish(3, 1, false, 0, 400);
    EXPECT_EQ(savedkeys::storedBestScore(3, 1), 400);
    finish(3, 1, true, 30, 300);
    EXPECT_EQ(savedkeys::storedBestScore(3, 1), 400);
    finish(3, 1, true, 30, 900);
    EXPECT_EQ(savedkeys::storedBestScore(3, 1), 900);
}

TEST_F(ResultTest, AWinShowsTheFullPageAndTellsTheLeaderboard) {
    GameScene* screen = finish(2, 5, true, 30, 240);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(sentCount("GoogleSbLeader"), 1);
    EXPECT_EQ(sentCount("\"65\""), 1);
    EXPECT_EQ(played("music/success.mp3"), 1);
    eng::Node* result = page(screen);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->getLocalZOrder(), 200);
    eng::Node* panel = result->getChildByTag(GameScene::TAG_RESULT_PANEL);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(dynamic_cast<eng::Sprite*>(panel)->getDisplayName(), "gamescene/complete_bg.png");
    EXPECT_EQ(spritesShowing(result, "gamescene/best-score.png").size(), 1u);
    EXPECT_EQ(spritesShowing(result, "gamescene/rate_0.png").size(), 1u);
    for (int tag : {45, 46, 47, 1113}) {
        EXPECT_NE(buttonWithTag(result, tag), nullptr) << tag;
    }
    // With Next in the middle, the outer buttons stand 160 from the panel's centre; with only two
    // buttons the distance is 80.
    EXPECT_FLOAT_EQ(buttonWithTag(result, 45)->getPositionX(), panel->getPositionX() - 160);
    EXPECT_FLOAT_EQ(buttonWithTag(result, 47)->getPositionX(), panel->getPositionX() + 160);
    EXPECT_TRUE(screen->levelOver);
    EXPECT_FALSE(screen->isScheduled("outTimeTip"));
}

TEST_F(ResultTest, ALossShowsTheFailedPageWithTwoButtons) {
    GameScene* screen = finish(3, 1, false, 0, 120);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(sentCount("GoogleSbLeader"), 0);
    EXPECT_EQ(played("music/fail.mp3"), 1);
    eng::Node* result = page(screen);
    eng::Node* panel = result->getChildByTag(GameScene::TAG_RESULT_PANEL);
    EXPECT_EQ(dynamic_cast<eng::Sprite*>(panel)->getDisplayName(), "gamescene/failed_bg.png");
    EXPECT_EQ(spritesShowing(result, "gamescene/failed.png").size(), 1u);
    EXPECT_EQ(spritesShowing(result, "gamescene/best-score.png").size(), 0u);
    EXPECT_EQ(spritesShowing(result, "gamescene/score.png").size(), 1u);
    EXPECT_EQ(buttonWithTag(result, 46), nullptr);
    EXPECT_EQ(buttonWithTag(result, 1113), nullptr);
    ASSERT_NE(buttonWithTag(result, 45), nullptr);
    EXPECT_FLOAT_EQ(buttonWithTag(result, 45)->getPositionX(), panel->getPositionX() - 80);
    EXPECT_FLOAT_EQ(buttonWithTag(result, 47)->getPositionX(), panel->getPositionX() + 80);
    // Three stars would take 1.8 s to drop, so after 2 s even a late one would have shown.
    seconds(2.0);
    EXPECT_EQ(starsOnPage(screen), 0);
}

TEST_F(ResultTest, TheLastLevelOfAWorldOffersNoNext) {
    GameScene* screen = finish(3, 30, true, 30);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(buttonWithTag(page(screen), 46), nullptr);
    ASSERT_NE(buttonWithTag(page(screen), 47), nullptr);
    // Without Next between them, Menu and Retry close up round the middle, as after a loss.
    const float middle = page(screen)->getChildByTag(GameScene::TAG_RESULT_PANEL)->getPositionX();
    EXPECT_FLOAT_EQ(buttonWithTag(page(screen), 45)->getPositionX(), middle - 80);
    EXPECT_FLOAT_EQ(buttonWithTag(page(screen), 47)->getPositionX(), middle + 80);
}

// The score is raised to 5000 between the calls, so a repeated save would show up as a new best
// score. Messages, children and the page count are noted after the first call and must stay as
// they were.
TEST_F(ResultTest, ASecondCallChangesNothingAndSendsNothing) {
    GameScene* screen = finish(3, 1, true, 30, 100);
    ASSERT_NE(screen, nullptr);
    const size_t sent = eng::Bridge::getInstance()->sentMessages().size();
    const size_t children = screen->getChildrenCount();
    const int pages = resultPageCount;
    screen->gameBox->score = 5000;
    screen->overPage();
    EXPECT_EQ(eng::Bridge::getInstance()->sentMessages().size(), sent);
    EXPECT_EQ(screen->getChildrenCount(), children);
    EXPECT_EQ(resultPageCount, pages);
    EXPECT_EQ(savedkeys::storedBestScore(3, 1), 100);
}

TEST_F(ResultTest, EarlyLevelsOfTheFirstWorldAskForAnInterstitialOnEverySecondPage) {
    struct Case {
        int world, level;
        std::vector<int> sentAfterPage; // running count after pages 1..4
    };
    // Levels 1 and 19 of world 1 ask on pages 2 and 4 only, so the running count goes 0, 1, 1, 2.
    // Level 20, and a level of world 2, ask on each page.
    const Case cases[] = {
        {1, 1, {0, 1, 1, 2}},
        {1, 19, {0, 1, 1, 2}},
        {1, 20, {1, 2, 3, 4}},
        {2, 3, {1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.world << "-" << c.level);
        // The counter is shared by all screens; started from an odd number, the silent and the
        // asking pages would change places.
        resultPageCount = 0;
        eng::Bridge::getInstance()->clearSent();
        for (size_t i = 0; i < c.sentAfterPage.size(); ++i) {
            // Pages 1 and 3 are wins, 2 and 4 losses, so both outcomes have to count as pages.
            finish(c.world, c.level, i % 2 == 0, 30);
            EXPECT_EQ(sentCount("showAdmobI"), c.sentAfterPage[i]) << "page " << i + 1;
        }
    }
    // The count runs over every world.
    resultPageCount = 0;
    eng::Bridge::getInstance()->clearSent();
    // The world 2 page asks at once and is page 1 of the count. The world 1 page is then page 2
    // and asks too, giving 2; with a count for each world it would be a silent first page and the
    // total 1.
    finish(2, 1, true, 30);
    finish(1, 1, true, 30);
    EXPECT_EQ(sentCount("showAdmobI"), 2);
}

TEST_F(ResultTest, LevelsFourTwelveAndTwentyAskForARatingAfterTheStars) {
    struct Case {
        int level;
        int secondsLeft;
        bool prompt;
    };
    // 30, 5 and 15 seconds give 3, 0 and 2 stars, so the prompt is met after a full row, after
    // none and after a part. Level 5 is the one that must not ask.
    for (Case c : {Case{4, 30, true}, Case{12, 5, true}, Case{20, 15, true}, Case{5, 30, false}}) {
        SCOPED_TRACE(c.level);
        GameScene* screen = finish(3, c.level, true, c.secondsLeft);
        ASSERT_NE(screen, nullptr);
        const int stars = GameScene::starsForTimeLeft(c.secondsLeft);
        // With no stars to wait for, the prompt may come at once, so its absence is only required
        // when a star has yet to drop.
        if (stars > 0) {
            EXPECT_EQ(screen->getChildByTag(GameScene::TAG_RATE_PROMPT), nullptr) << "not before the stars";
        }
        // For three stars this is 2.05 s, for none 0.1 s: just past the last drop, when the prompt
        // is due.
        seconds(0.65 * stars + 0.1);
        eng::Node* prompt = screen->getChildByTag(GameScene::TAG_RATE_PROMPT);
        EXPECT_EQ(prompt != nullptr, c.prompt);
        if (!prompt) {
            continue;
        }
        EXPECT_EQ(prompt->getLocalZOrder(), 1000);
        // Gives the prompt time to reach its full size before the scale is read.
        seconds(0.4);
        EXPECT_FLOAT_EQ(prompt->getScale(), 1.0f);
        eng::MenuItem* rate = buttonWithTag(prompt, GameScene::TAG_RATE);
        eng::MenuItem* close = buttonWithTag(prompt, GameScene::TAG_RATE_CLOSE);
        ASSERT_TRUE(rate && close);
        eng::Bridge::getInstance()->clearSent();
        rate->activate();
        // activate calls the button without a touch, so the page's button answers here even with
        // the prompt open. Both buttons send the same request, which makes two, and neither closes
        // the prompt.
        buttonWithTag(page(screen), GameScene::TAG_RATE)->activate();
        EXPECT_EQ(sentCount("ShowStar"), 2);
        EXPECT_NE(screen->getChildByTag(GameScene::TAG_RATE_PROMPT), nullptr);
        close->activate();
        EXPECT_EQ(screen->getChildByTag(GameScene::TAG_RATE_PROMPT), nullptr);
        EXPECT_NE(page(screen), nullptr);
    }
    // A loss never asks.
    GameScene* screen = finish(3, 4, false, 0);
    seconds(1.0);
    EXPECT_EQ(screen->getChildByTag(GameScene::TAG_RATE_PROMPT), nullptr);
}

TEST_F(ResultTest, ResultButtonsLeadOn) {
    GameScene* screen = finish(3, 7, true, 30);
    ASSERT_NE(screen, nullptr);
    // Next opens level 8, which needs a map and a time of its own before the button is pressed;
    // without them the load-failed page would come up instead.
    writeMap(3, 8, FULL_GROUND, ONE_TARGET);
    writeTimeTable({{3, 7, 60}, {3, 8, 50}});
    buttonWithTag(page(screen), GameScene::TAG_RESULT_NEXT)->activate();
    frames(20);
    GameScene* next = findRunningGameScene();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->level, 8);
    EXPECT_EQ(savedkeys::chosenLevel(), 8);
    // The new screen is ended by hand as a loss, since Retry has to work from the failed page as
    // well.
    next->levelWon = false;
    next->overPage();
    buttonWithTag(page(next), GameScene::TAG_RESULT_RETRY)->activate();
    frames(20);
    GameScene* again = findRunningGameScene();
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, next);
    EXPECT_EQ(again->level, 8);
    // Two calls match the two buttons pressed, although three play screens have been opened by
    // now.
    EXPECT_EQ(audioCalls("resumeBackgroundMusic"), 2);
}

TEST_F(ResultTest, AWinShowsThreeEmptyStarPlacesAndTheEarnedStarsFillThem) {
    for (int secondsLeft : {30, 15, 8, 6, 0}) {
        SCOPED_TRACE(secondsLeft);
        GameScene* screen = finish(3, 1, true, secondsLeft);
        ASSERT_NE(screen, nullptr);
        const int stars = GameScene::starsForTimeLeft(secondsLeft);
        seconds(0.65 * stars + 0.1);
        // The search runs after the stars have landed and must still find three: an earned star
        // lies over its empty place and does not replace it.
        const std::vector<eng::Sprite*> places = spritesShowing(page(screen), "gamescene/star_empty.png");
        ASSERT_EQ(places.size(), 3u);
        const std::vector<eng::Sprite*> earned = spritesShowing(page(screen), "gamescene/star_c3.png");
        ASSERT_EQ(int(earned.size()), stars);
        for (int n = 0; n < 3; ++n) {
            // The places carry consecutive tags from TAG_STAR_PLACE, the first for star 1, so star
            // n + 1 has to land on the place with offset n.
            eng::Node* place = page(screen)->getChildByTag(GameScene::TAG_STAR_PLACE + n);
            ASSERT_NE(place, nullptr);
            // Without an earned star there is no z order to compare with, so the place is held
            // below a fixed 71.
            EXPECT_LT(place->getLocalZOrder(), earned.empty() ? 71 : earned[0]->getLocalZOrder())
                << "under the stars";
            if (n < stars) {
                EXPECT_EQ(earned[size_t(n)]->getPosition(), place->getPosition()) << "star " << n + 1;
                EXPECT_FLOAT_EQ(earned[size_t(n)]->getScale(), place->getScale());
            }
        }
        // The three places lie side by side along the panel's top.
        EXPECT_LT(places[0]->getPositionX(), places[1]->getPositionX());
        EXPECT_LT(places[1]->getPositionX(), places[2]->getPositionX());
    }
    // A loss shows no star places.
    GameScene* lost = finish(3, 1, false, 0);
    EXPECT_TRUE(spritesShowing(page(lost), "gamescene/star_empty.png").empty());
}

TEST_F(ResultTest, TheRatePromptLeavesTheStarsAndTheTitleInSightAndTakesTheTouchesOnIt) {
    GameScene* screen = finish(3, 4, true, 30);
    ASSERT_NE(screen, nullptr);
    // Three drops take 1.95 s; the other half second lets the prompt open fully before anything is
    // measured or tapped.
    seconds(0.65 * 3 + 0.5);
    eng::Node* prompt = screen->getChildByTag(GameScene::TAG_RATE_PROMPT);
    ASSERT_NE(prompt, nullptr);
    const std::vector<eng::Sprite*> panels = spritesShowing(prompt, "gamescene/rateshow.png");
    ASSERT_EQ(panels.size(), 1u);
    // Boxes and positions from the page and the prompt are compared, and used for taps, without
    // conversion. That works only while both nodes share the screen's origin.
    const eng::Rect promptBox = panels[0]->getBoundingBox();
    std::vector<eng::Node*> shown;
    for (eng::Node* child : page(screen)->getChildren()) {
        // The title, the level number and the stars with their places and flash.
        const int z = child->getLocalZOrder();
        if ((z >= 53 && z <= 57) || z >= 69) {
            shown.push_back(child);
        }
    }
    // The title, the level number, three stars, three places and one flash make nine. Without this
    // check a change of z orders could empty the list and the loop would pass with nothing
    // compared.
    ASSERT_GE(shown.size(), 9u);
    for (eng::Node* node : shown) {
        const eng::Rect box = node->getBoundingBox();
        // The y axis points up, so a lower edge above the prompt's upper edge means that nothing
        // is covered.
        EXPECT_GT(box.getMinY(), promptBox.getMaxY()) << "z " << node->getLocalZOrder();
    }
    // The Menu, Next and Retry buttons stay free as well.
    for (int tag : {GameScene::TAG_RESULT_MENU, GameScene::TAG_RESULT_NEXT, GameScene::TAG_RESULT_RETRY}) {
        EXPECT_GT(buttonWithTag(page(screen), tag)->getBoundingBox().getMinY(), promptBox.getMaxY()) << tag;
    }
    EXPECT_GE(promptBox.getMinY(), 0) << "on the screen";

    // The page's own Rate button lies under the prompt: a tap there is the prompt's.
    eng::MenuItem* pageRate = buttonWithTag(page(screen), GameScene::TAG_RATE);
    // Makes the next tap meaningful: if the button lay outside the prompt, the missing request
    // would not show that the prompt takes the touch.
    ASSERT_TRUE(promptBox.containsPoint(pageRate->getPosition()));
    eng::Bridge::getInstance()->clearSent();
    tap(pageRate->getPosition());
    EXPECT_EQ(sentCount("ShowStar"), 0);
    tap(buttonWithTag(prompt, GameScene::TAG_RATE)->getPosition());
    EXPECT_EQ(sentCount("ShowStar"), 1);
    tap(buttonWithTag(prompt, GameScene::TAG_RATE_CLOSE)->getPosition());
    EXPECT_EQ(screen->getChildByTag(GameScene::TAG_RATE_PROMPT), nullptr);
    // The same point as the first tap now reaches the page's button, which raises the count from 1
    // to 2.
    tap(pageRate->getPosition());
    EXPECT_EQ(sentCount("ShowStar"), 2) << "with the prompt closed the page's button answers";
}

} // namespace

namespace {

// A win must not carry the line even when its targets are complete, which is why the last case
// expects no text.
TEST_F(ResultTest, TheFailedPageSaysHowCloseThePlayerCame) {
    struct Case {
        bool won;
        int cleared, total;
        const char* text; // "" for no such line
    };
    for (const Case& c : {Case{false, 0, 1, "0 of 1 targets"}, Case{false, 7, 8, "7 of 8 targets"},
                          Case{true, 1, 1, ""}}) {
        SCOPED_TRACE(c.text);
        GameScene* screen = openLevel(3, 2, 60, FULL_GROUND, ONE_TARGET);
        ASSERT_NE(screen, nullptr);
        // Both numbers are overwritten after loading, so the map with a single target can stand
        // for one with eight.
        screen->targetsCleared = c.cleared;
        screen->targetTotal = c.total;
        screen->timeLeft = 0;
        screen->levelWon = c.won;
        screen->overPage();
        auto* line = dynamic_cast<eng::Label*>(page(screen)->getChildByTag(GameScene::TAG_FAILED_TARGETS));
        // A missing label is read as an empty text, so the same comparison covers the case that
        // expects no line.
        EXPECT_EQ(line ? line->getString() : "", c.text);
    }
}

} // namespace
