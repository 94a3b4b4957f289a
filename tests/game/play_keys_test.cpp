// The play screen without a mouse: the board's cursor (where it starts, how the arrows move it,
// where it hides), picking a tile up and swapping it the way a drag does, putting it down, the
// goal tip, the pause keys, and where the pages' focus starts.
#include "engine/core/KeyCode.h"
#include "menus/FocusRing.h"
#include "menus/KeyFocus.h"
#include "support/play_fixture.h"

namespace {

using namespace play_test;

// Steers a game screen with keys and then reads the screen's own members: the cursor's cell, the
// ring node, the held tile and the pause flag. The helpers work from that state, so a test names a
// target cell instead of a number of presses. Cells count from the bottom left: Right raises x, Up
// raises y, and the corners are (0, 0) and (7, 9).
class PlayKeys : public PlayScreenTest {
protected:
    static std::pair<int, int> cursor(GameScene* screen) { return {screen->cursorX, screen->cursorY}; }
    // Asks the ring node itself, and a ring that has not been made counts as hidden. cursorShown
    // is the screen's own flag, so some tests check the two side by side.
    static bool cursorVisible(GameScene* screen) {
        return screen->cursorRing && screen->cursorRing->isVisible();
    }
    // Walks the cursor to (x, y) from wherever it is.
    void walkTo(GameScene* screen, int x, int y) {
        // Ends only if the presses bring the cursor there. A hidden cursor costs one extra press,
        // but with a tile held an arrow tries a swap instead of walking, and a cell off the 8 by
        // 10 grid is never reached; both would loop for ever.
        while (screen->cursorX != x) {
            key(screen->cursorX < x ? eng::KEY_RIGHT : eng::KEY_LEFT);
        }
        // Rows follow columns: from (4, 5) to (2, 1) takes two Lefts and then four Downs.
        while (screen->cursorY != y) {
            key(screen->cursorY < y ? eng::KEY_UP : eng::KEY_DOWN);
        }
    }
    // Null when the page is not open and also when it has no focus of its own. The search starts
    // at the page, so two open pages can be asked one after the other.
    static KeyFocus* pageFocus(GameScene* screen, int pageTag) {
        eng::Node* page = screen->getChildByTag(pageTag);
        return page ? dynamic_cast<KeyFocus*>(page->getChildByTag(KeyFocus::TAG)) : nullptr;
    }
};

// The steps build on each other and cannot be reordered: the corner (7, 9) reached by the arrows
// is the cell that must outlast the touch further down.
TEST_F(PlayKeys, TheFirstKeyShowsTheCursorOnTheHintsTileAndTheArrowsMoveItWithinTheBoard) {
    GameScene* screen = openAtRest();
    ASSERT_NE(screen, nullptr);
    EXPECT_FALSE(screen->cursorShown) << "the tip was lifted with a touch";
    EXPECT_FALSE(cursorVisible(screen));
    // The expected start cell is read from the hint, so a board without a move would send the
    // comparisons below through a null pointer.
    ASSERT_NE(screen->gameBox->hintFrom, nullptr);
    key(eng::KEY_RIGHT);
    EXPECT_TRUE(screen->cursorShown);
    EXPECT_TRUE(cursorVisible(screen));
    EXPECT_EQ(cursor(screen), std::make_pair(screen->gameBox->hintFrom->x, screen->gameBox->hintFrom->y))
        << "the first key shows the cursor where it starts and moves nothing";
    EXPECT_EQ(screen->cursorRing->getPosition(), screen->gameBox->hintFrom->pixPosition());
    EXPECT_EQ(screen->cursorRing->getTag(), GameScene::TAG_CURSOR);

    // From the corner, one more Left and one more Down must change nothing. Keyboard and pad
    // arrows are mixed so that both kinds are tried.
    walkTo(screen, 0, 0);
    key(eng::KEY_LEFT);
    key(eng::KEY_PAD_DOWN);
    EXPECT_EQ(cursor(screen), std::make_pair(0, 0)) << "the cursor stays on the board";
    // Seven Rights and nine Ups lead from (0, 0) to (7, 9); the other presses of the twelve push
    // against the edge.
    for (int i = 0; i < 12; ++i) {
        key(eng::KEY_PAD_RIGHT);
        key(eng::KEY_UP);
    }
    EXPECT_EQ(cursor(screen), std::make_pair(7, 9));
    EXPECT_EQ(screen->cursorRing->getPosition(), screen->gameBox->objectAtXandY(7, 9)->pixPosition());
    EXPECT_EQ(screen->gameBox->colourRows(), boardWithOneLine()) << "moving the cursor changes nothing";

    // A touch hides the cursor; the next key brings it back where it was, or to the tile a tap
    // picked up.
    tap(eng::Vec2(400, 40));
    EXPECT_FALSE(screen->cursorShown);
    EXPECT_FALSE(cursorVisible(screen));
    // Down from (7, 9) would walk to (7, 8), so the unchanged cell shows that this key was spent
    // on bringing the cursor back.
    key(eng::KEY_DOWN);
    EXPECT_TRUE(cursorVisible(screen));
    EXPECT_EQ(cursor(screen), std::make_pair(7, 9));
    tap(cellCentre(3, 3));
    ASSERT_TRUE(screen->tileHeld());
    key(eng::KEY_DOWN);
    // The cursor has jumped from (7, 9) to the tapped tile, and Down has not taken it on to (3,
    // 2).
    EXPECT_EQ(cursor(screen), std::make_pair(3, 3));
    EXPECT_TRUE(screen->cursorRing->isPulsing()) << "round the tile it holds";
}

// The start cell comes from the hint, and there is none before the board first rests. The key must
// therefore come with no settle before it, or a hint could decide the cell instead.
TEST_F(PlayKeys, AKeyBeforeTheBoardFirstRestsFindsTheCursorInTheMiddle) {
    GameScene* screen = openLevel(3, 1, 300, FULL_GROUND, ONE_TARGET);
    ASSERT_NE(screen, nullptr);
    dismissTip(); // the board fills from above
    EXPECT_EQ(screen->gameBox->hintFrom, nullptr);
    key(eng::KEY_ENTER);
    // Half of 8 columns and half of 10 rows: 8 / 2 = 4 and 10 / 2 = 5.
    EXPECT_EQ(cursor(screen), std::make_pair(4, 5));
    EXPECT_TRUE(cursorVisible(screen));
}

// The drag sets the measure: its board at once, its settled board, its score and its clicks are
// noted, and the keys must arrive at the same four values.
TEST_F(PlayKeys, ATilePickedUpAndCarriedToItsNeighbourSwapsAsADragDoes) {
    // The same board and seed twice: once dragged, once with the keys.
    GameScene* dragged = openAtRest();
    ASSERT_NE(dragged, nullptr);
    down(cellCentre(2, 1));
    move(cellCentre(2, 0));
    up(cellCentre(2, 0));
    // Read with no frame run since the release, so these are the colours as the swap itself leaves
    // them. The key run is compared at the same moment, before its own settle.
    const LayerRows draggedAtOnce = dragged->gameBox->colourRows();
    settle(dragged);
    // What is needed from the first screen is copied out here, because opening the second one
    // replaces it and the old pointer should not be read after that.
    const LayerRows draggedSettled = dragged->gameBox->colourRows();
    const int draggedScore = dragged->gameBox->score;
    const int draggedClicks = played("music/point.mp3");

    // Forgets the drag's sounds, so that the count at the end holds the key run's clicks alone.
    audio->calls.clear();
    // The first run may have moved the generator on. Without the same seed the tiles that fill the
    // gaps could differ, and with them the settled board and the score.
    srand48(1);
    GameScene* screen = openAtRest();
    ASSERT_NE(screen, nullptr);
    key(eng::KEY_ENTER); // shows the cursor
    walkTo(screen, 2, 1);
    key(eng::KEY_ENTER);
    EXPECT_TRUE(screen->tileHeld());
    EXPECT_EQ(screen->selectedTile, screen->gameBox->objectAtXandY(2, 1));
    EXPECT_NE(screen->selectionGlow, nullptr) << "the held tile glows as a tapped one does";
    EXPECT_TRUE(screen->cursorRing->isPulsing());

    // Sideways makes no line: the tiles go there and back, and the tile is still held.
    key(eng::KEY_RIGHT);
    EXPECT_EQ(screen->gameBox->colourRows(), boardWithOneLine());
    EXPECT_TRUE(screen->tileHeld());
    EXPECT_EQ(cursor(screen), std::make_pair(2, 1));
    // Lets the glide there and back finish before the next arrow asks for another swap.
    frames(20);
    // Carries the tile from (2, 1) to (2, 0), the same two cells as the drag. This swap makes a
    // line, so it ends the hold, which the failed one did not.
    key(eng::KEY_DOWN);
    EXPECT_TRUE(screen->swapDone);
    EXPECT_EQ(screen->gameBox->colourRows(), draggedAtOnce);
    EXPECT_EQ(cursor(screen), std::make_pair(2, 0)) << "the cursor goes with the tile";
    EXPECT_FALSE(screen->tileHeld());
    settle(screen);
    EXPECT_EQ(screen->gameBox->colourRows(), draggedSettled);
    EXPECT_EQ(screen->gameBox->score, draggedScore);
    EXPECT_EQ(played("music/point.mp3"), draggedClicks) << "the pick-up clicks as a touch does";
    EXPECT_FALSE(screen->cursorRing->isPulsing());
}

// What Back does depends on whether a tile is held. The cursor stays on (2, 1) after the walk, so
// each later pick-up takes a tile there without walking again.
TEST_F(PlayKeys, EnterOrEscapePutsATileDownAndEscapeWithNothingHeldPauses) {
    GameScene* screen = openAtRest();
    ASSERT_NE(screen, nullptr);
    // Only shows the cursor; the second press, on (2, 1), is the one that picks a tile up.
    key(eng::KEY_PAD_A);
    walkTo(screen, 2, 1);
    key(eng::KEY_PAD_A);
    ASSERT_TRUE(screen->tileHeld());
    key(eng::KEY_PAD_A);
    EXPECT_FALSE(screen->tileHeld()) << "again: put down";
    EXPECT_EQ(screen->selectedTile, nullptr);
    // Space belongs with Back and not with Enter: while a tile is held it puts the tile down.
    for (int back : {eng::KEY_BACK, eng::KEY_SPACE}) {
        SCOPED_TRACE(back);
        key(eng::KEY_ENTER);
        ASSERT_TRUE(screen->tileHeld());
        key(back);
        EXPECT_FALSE(screen->tileHeld());
        EXPECT_FALSE(screen->paused) << "Back first puts the tile down";
    }
    // Nothing is held after the loop, so Back now reaches the pause. The second press closes the
    // page, and the ring returns without an arrow being pressed.
    key(eng::KEY_PAD_B);
    EXPECT_TRUE(screen->paused);
    EXPECT_FALSE(cursorVisible(screen)) << "no cursor under the pause page";
    key(eng::KEY_PAD_B);
    EXPECT_FALSE(screen->paused);
    EXPECT_TRUE(cursorVisible(screen));
    EXPECT_EQ(screen->gameBox->colourRows(), boardWithOneLine());
}

// The cursor may stand on a hole, as only the grid's edge stops it. walkTo relies on this: a
// cursor that refused column 7 would keep it pressing Right.
TEST_F(PlayKeys, ACellWithoutATileIsNotPickedUp) {
    GameScene* screen = openLevel(3, 1, 300, LayerRows(10, "11111110"), ONE_TARGET);
    ASSERT_NE(screen, nullptr);
    dismissTip();
    settle(screen);
    key(eng::KEY_ENTER);
    walkTo(screen, 7, 9); // a hole: column 7 is off the board
    key(eng::KEY_ENTER);
    EXPECT_FALSE(screen->tileHeld());
    EXPECT_EQ(screen->selectedTile, nullptr);
}

TEST_F(PlayKeys, PAndStartPauseAndResumeAndSpacePausesAsBackDoes) {
    GameScene* screen = openAtRest();
    ASSERT_NE(screen, nullptr);
    // The key that opens the page and the key that closes it. The third pair mixes P with Back, so
    // closing does not depend on which key did the opening.
    struct Case {
        int pause, resume;
    };
    for (const Case& c : {Case{eng::KEY_P, eng::KEY_P}, Case{eng::KEY_PAD_START, eng::KEY_PAD_START},
                          Case{eng::KEY_P, eng::KEY_BACK}, Case{eng::KEY_SPACE, eng::KEY_SPACE}}) {
        SCOPED_TRACE(c.pause);
        key(c.pause);
        EXPECT_TRUE(screen->paused);
        EXPECT_NE(screen->getChildByTag(GameScene::TAG_PAUSE_PAGE), nullptr);
        key(c.resume);
        EXPECT_FALSE(screen->paused);
        EXPECT_EQ(screen->getChildByTag(GameScene::TAG_PAUSE_PAGE), nullptr);
    }
    EXPECT_FALSE(screen->cursorShown) << "the pause keys do not steer the board";
    // While the arrows steer, Space still pauses and picks nothing up.
    key(eng::KEY_UP);
    ASSERT_TRUE(screen->cursorShown);
    key(eng::KEY_SPACE);
    EXPECT_TRUE(screen->paused);
    EXPECT_FALSE(screen->tileHeld());
}

// A page opened by a key shows its focus at once. The rate prompt below is opened by a call and
// needs a key first.
TEST_F(PlayKeys, ThePausePageStartsOnResumeAndItsButtonsArePressedWithTheKeys) {
    GameScene* screen = openAtRest();
    ASSERT_NE(screen, nullptr);
    key(eng::KEY_P);
    KeyFocus* focus = pageFocus(screen, GameScene::TAG_PAUSE_PAGE);
    ASSERT_NE(focus, nullptr);
    EXPECT_TRUE(focus->isShowing());
    EXPECT_EQ(focus->getFocused()->getTag(), GameScene::TAG_PAUSE_CONTINUE);
    key(eng::KEY_LEFT);
    EXPECT_EQ(focus->getFocused()->getTag(), GameScene::TAG_PAUSE_MENU);
    // The settings button sits above the row, and nothing above it.
    key(eng::KEY_UP);
    EXPECT_EQ(focus->getFocused()->getTag(), GameScene::TAG_PAUSE_SETTINGS);
    key(eng::KEY_UP);
    EXPECT_EQ(focus->getFocused()->getTag(), GameScene::TAG_PAUSE_SETTINGS) << "nothing above";
    // The focus went up from Menu but comes down on Resume, so Down does not retrace the way it
    // came.
    key(eng::KEY_DOWN);
    EXPECT_EQ(focus->getFocused()->getTag(), GameScene::TAG_PAUSE_CONTINUE);
    // Enter presses the focused button with all that button does, so the music resumes; closing
    // the page with Back does not resume it.
    key(eng::KEY_ENTER);
    EXPECT_FALSE(screen->paused);
    EXPECT_EQ(audioCalls("resumeBackgroundMusic"), 1) << "as the Resume button does";
}

TEST_F(PlayKeys, TheGoalTipIsLiftedWithEnterOrATheArrowsLeaveIt) {
    GameScene* screen = openLevel(3, 1, 300, FULL_GROUND, ONE_TARGET);
    ASSERT_NE(screen, nullptr);
    key(eng::KEY_DOWN);
    EXPECT_TRUE(screen->goalTipShowing);
    EXPECT_FALSE(screen->paused);
    key(eng::KEY_PAD_A);
    EXPECT_FALSE(screen->goalTipShowing);
    EXPECT_TRUE(screen->isScheduled("updateTime"));
    // The keys have been in use by now, so the cursor shows; a tip lifted with a touch leaves it
    // hidden.
    EXPECT_TRUE(screen->cursorShown);
}

TEST_F(PlayKeys, ALostLevelsPageStartsOnRetryAndTheCursorHides) {
    GameScene* screen = openWithOneLine(2);
    ASSERT_NE(screen, nullptr);
    key(eng::KEY_ENTER);
    EXPECT_TRUE(cursorVisible(screen));
    // The level has 2 seconds. The other 3 leave room for the moment between running out of time
    // and the result page.
    seconds(5);
    ASSERT_TRUE(screen->resultShown);
    EXPECT_FALSE(screen->levelWon);
    EXPECT_FALSE(cursorVisible(screen));
    KeyFocus* focus = pageFocus(screen, GameScene::TAG_RESULT_PAGE);
    ASSERT_NE(focus, nullptr);
    EXPECT_TRUE(focus->isShowing());
    EXPECT_EQ(focus->getFocused()->getTag(), GameScene::TAG_RESULT_RETRY);
    key(eng::KEY_LEFT);
    EXPECT_EQ(focus->getFocused()->getTag(), GameScene::TAG_RESULT_MENU);
    key(eng::KEY_P);
    EXPECT_FALSE(screen->paused) << "a finished level has no pause";
}

} // namespace

namespace {

TEST_F(PlayKeys, TheRatePromptStartsOnCloseAndGivesTheKeysBackToTheResultPage) {
    GameScene* screen = openAtRest();
    ASSERT_NE(screen, nullptr);
    // Set before overPage, which builds the page from it: a won page has the Next button expected
    // at the end, while a lost one starts on Retry.
    screen->levelWon = true;
    screen->overPage();
    screen->showRate();
    key(eng::KEY_ENTER); // shows the focus
    KeyFocus* prompt = pageFocus(screen, GameScene::TAG_RATE_PROMPT);
    ASSERT_NE(prompt, nullptr);
    EXPECT_TRUE(prompt->isShowing());
    EXPECT_EQ(prompt->getFocused()->getTag(), GameScene::TAG_RATE_CLOSE);
    KeyFocus* result = pageFocus(screen, GameScene::TAG_RESULT_PAGE);
    EXPECT_FALSE(result->isShowing()) << "one ring: the prompt's";
    key(eng::KEY_ENTER);
    EXPECT_EQ(screen->getChildByTag(GameScene::TAG_RATE_PROMPT), nullptr);
    // The prompt's node goes at once, but the result page is only expected to have the keys back
    // after a frame.
    frames(1);
    EXPECT_TRUE(result->isShowing());
    EXPECT_EQ(result->getFocused()->getTag(), GameScene::TAG_RESULT_NEXT);
}

TEST_F(PlayKeys, ALevelThatCannotBeLoadedOffersItsMenuButtonToTheKeys) {
    writeMap(3, 1, FULL_GROUND, ONE_TARGET);
    // Only level 3-2 gets a time. Level 3-1 has a map but no entry here, and that is what keeps it
    // from loading.
    writeTimeTable({{3, 2, 60}});
    GameScene* screen = open(3, 1);
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(screen->levelMissing);
    key(eng::KEY_DOWN);
    KeyFocus* focus = pageFocus(screen, GameScene::TAG_LOAD_FAILED_PAGE);
    ASSERT_NE(focus, nullptr);
    EXPECT_TRUE(focus->isShowing());
    EXPECT_EQ(focus->getFocused()->getTag(), GameScene::TAG_RESULT_MENU);
    key(eng::KEY_PAD_A);
    frames(20);
    EXPECT_EQ(findRunningGameScene(), nullptr) << "on to level selection";
}

} // namespace
