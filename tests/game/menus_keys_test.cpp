// The menus without a mouse: the focus of the keys on the title, world and level screens and on
// the dialogs: where it starts, how the arrows move it, what Enter and the controller's A
// press, and that it shows only while keys are in use.
#include "app/PanelRequests.h"
#include "app/SavedKeys.h"
#include "engine/core/KeyCode.h"
#include "engine/scene/Menu.h"
#include "engine/scene/NodeGrid.h"
#include "engine/scene/SpriteFrameCache.h"
#include "menus/BigScene.h"
#include "menus/DialogPage.h"
#include "menus/ExitPrompt.h"
#include "menus/KeyFocus.h"
#include "menus/LeaderboardPanel.h"
#include "menus/MainScene.h"
#include "menus/MenuParts.h"
#include "menus/SmallScene.h"
#include "play/GameScene.h"
#include "support/shell_menus.h"

namespace {

using menutest::MenuTest;

// The fixture for tests that steer the menus by keys. Its helpers reach the focus of a screen, the
// ring that marks it and the buttons it can stand on. Most tests send one key first just to bring
// the focus out, since that key neither moves nor presses.
class MenuKeys : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("plist/num.plist");
    }
    // Waits until the screen has faded in, so that the keys sent next are heard by it, and returns
    // the layer and not the scene around it.
    template <class Screen> Screen* open() {
        show(Screen::createScene());
        step(menutest::kFadeFrames);
        return screen<Screen>();
    }
    // Works for a screen and for a dialog alike: each holds its focus as a direct child under the
    // same tag. The result is null when there is none.
    static KeyFocus* focusOf(eng::Node* screenOrPage) {
        return dynamic_cast<KeyFocus*>(screenOrPage->getChildByTag(KeyFocus::TAG));
    }
    static eng::Node* ringOf(KeyFocus* focus) { return focus->getChildByTag(KeyFocus::TAG_RING); }
    // The menu item with the tag among the layer's menus.
    static eng::Node* item(eng::Node* layer, int tag) {
        // Only menus are searched, so a child of another node that happens to carry the same tag
        // is not mistaken for a button. The result is null when no menu has it.
        for (eng::Node* child : layer->getChildren()) {
            if (dynamic_cast<eng::Menu*>(child) && child->getChildByTag(tag)) {
                return child->getChildByTag(tag);
            }
        }
        return nullptr;
    }
    // A level's button has the level's number as its tag and lies on one of two pages, so the page
    // has to be picked first.
    static eng::Node* levelButton(SmallScene* levels, int level) {
        const int page =
            level <= SmallScene::LEVELS_ON_FIRST_PAGE ? SmallScene::TAG_PAGE_1 : SmallScene::TAG_PAGE_2;
        return levels->getChildByTag(page)->getChildByTag(level);
    }
};

TEST_F(MenuKeys, OnTheTitleTheFirstKeyShowsTheFocusOnPlayAndTheArrowsWalkTheButtons) {
    MainScene* title = open<MainScene>();
    KeyFocus* focus = focusOf(title);
    ASSERT_NE(focus, nullptr);
    EXPECT_FALSE(focus->isShowing()) << "no focus before a key is used";
    EXPECT_FALSE(ringOf(focus)->isVisible());

    // Enter here would open the world selection if it pressed Play; the checks below show that it
    // brings out the focus and does no more.
    releaseKey(eng::KEY_ENTER);
    EXPECT_TRUE(focus->isShowing());
    EXPECT_TRUE(ringOf(focus)->isVisible());
    EXPECT_EQ(focus->getFocused(), title->playItem);
    EXPECT_EQ(screen<MainScene>(), title) << "the first key only shows the focus";
    EXPECT_EQ(focus->getFocusedCentre(), title->playItem->getPosition());

    struct Step {
        int key;
        int tag; // of the button the focus stands on after it
    };
    // Play lies above the row of four; the row is walked left and right; up leads back to Play.
    const Step steps[] = {
        {eng::KEY_DOWN, MainScene::TAG_RATE},     {eng::KEY_RIGHT, MainScene::TAG_MORE},
        {eng::KEY_RIGHT, MainScene::TAG_SOUND},   {eng::KEY_RIGHT, MainScene::TAG_SOUND},
        {eng::KEY_PAD_LEFT, MainScene::TAG_MORE}, {eng::KEY_LEFT, MainScene::TAG_RATE},
        {eng::KEY_LEFT, MainScene::TAG_RANKING},  {eng::KEY_PAD_RIGHT, MainScene::TAG_RATE},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.key);
        releaseKey(s.key);
        EXPECT_EQ(focus->getFocused(), item(title, s.tag));
    }
    // The ring follows the button it stands on.
    eng::Node* ring = ringOf(focus);
    // The walk above ends on the rate button, which the ring and the presses that follow depend
    // on.
    EXPECT_EQ(ring->getPosition(), item(title, MainScene::TAG_RATE)->getPosition());
    releaseKey(eng::KEY_ENTER);
    EXPECT_EQ(sentActions("Rating"), 1u);
    releaseKey(eng::KEY_PAD_A);
    EXPECT_EQ(sentActions("Rating"), 2u) << "the controller's A presses as Enter does";

    // A tap hides the ring; the next key shows it again where it was, without pressing.
    tap(eng::Vec2(400, 1000));
    EXPECT_FALSE(focus->isShowing());
    EXPECT_FALSE(ringOf(focus)->isVisible());
    // The same key that pressed the button a moment ago now only brings the ring back, so the
    // count of ratings stays at 2.
    releaseKey(eng::KEY_ENTER);
    EXPECT_TRUE(focus->isShowing());
    EXPECT_EQ(focus->getFocused(), item(title, MainScene::TAG_RATE));
    EXPECT_EQ(sentActions("Rating"), 2u);
    // Space is Back, on a focused button too: the exit prompt, no rating.
    releaseKey(eng::KEY_SPACE);
    EXPECT_EQ(sentActions("Rating"), 2u);
    EXPECT_EQ(sentActions("showExit"), 1u);

    releaseKey(eng::KEY_UP);
    EXPECT_EQ(focus->getFocused(), title->playItem);
    releaseKey(eng::KEY_ENTER);
    EXPECT_NE(afterFade<BigScene>(), nullptr);
}

TEST_F(MenuKeys, TheSoundPanelsSwitchesAreReachedFromTheSoundButton) {
    MainScene* title = open<MainScene>();
    KeyFocus* focus = focusOf(title);
    releaseKey(eng::KEY_DOWN); // shows the focus on Play
    // The focus is already on Play, so these three keys lead to rate, more and sound.
    for (int key : {eng::KEY_DOWN, eng::KEY_RIGHT, eng::KEY_RIGHT}) {
        releaseKey(key);
    }
    ASSERT_EQ(focus->getFocused(), item(title, MainScene::TAG_SOUND));
    releaseKey(eng::KEY_ENTER);
    ASSERT_FALSE(title->panelClosed);
    stepFor(1.5);
    EXPECT_TRUE(focus->isShowing()) << "the sound button stays focused under the open panel";
    releaseKey(eng::KEY_UP);
    eng::Node* switches = title->soundPanel->getChildByTag(MainScene::TAG_SWITCH_MENU);
    // Up from the sound button goes into the open panel, to the effects row. Either switch of that
    // row will do; the check of the parent makes sure it is one of the panel's own.
    const int onRow = focus->getFocused()->getTag();
    EXPECT_TRUE(onRow == MainScene::TAG_EFFECTS_ON || onRow == MainScene::TAG_EFFECTS_OFF) << onRow;
    EXPECT_EQ(focus->getFocused()->getParent(), switches);
    // Back closes the panel; the focus, left on a hidden switch, goes back to Play.
    releaseKey(eng::KEY_PAD_B);
    EXPECT_TRUE(title->panelClosed);
    EXPECT_EQ(focus->getFocused(), title->playItem);
    EXPECT_EQ(sentActions("showExit"), 0u);
}

TEST_F(MenuKeys, WorldSelectionStartsOnTheChosenOpenWorldAndPressesLikeATouch) {
    savedkeys::setChosenWorld(2); // world 2 is still locked: world 1 it is
    BigScene* worlds = open<BigScene>();
    KeyFocus* focus = focusOf(worlds);
    // An arrow, too, is used up by showing the focus: it stands on world 1 and has not moved down.
    releaseKey(eng::KEY_PAD_DOWN);
    EXPECT_EQ(focus->getFocused(), worlds->getChildByTag(BigScene::TAG_WORLD_1));
    releaseKey(eng::KEY_RIGHT);
    ASSERT_EQ(focus->getFocused(), worlds->getChildByTag(BigScene::TAG_WORLD_2));
    const size_t clicksBefore = clicks();
    releaseKey(eng::KEY_ENTER);
    // The list of lock marks counts from 0, so index 1 is world 2.
    EXPECT_NE(worlds->lockMarks[1].front()->getActionByTag(ACTION_LOCK_SHAKE), nullptr)
        << "locked: it shakes";
    EXPECT_EQ(clicks(), clicksBefore + 1);
    // A locked world answers with the shake and a click, and the screen stays.
    EXPECT_EQ(screen<BigScene>(), worlds);
    releaseKey(eng::KEY_DOWN);
    EXPECT_EQ(focus->getFocused(), worlds->getChildByTag(BigScene::TAG_WORLD_3));
    releaseKey(eng::KEY_DOWN);
    // A button sits in a menu and the menu in the layer, so two steps up from the Back button lead
    // to the screen itself.
    EXPECT_EQ(focus->getFocused()->getParent()->getParent(), worlds) << "the Back button, last";
    releaseKey(eng::KEY_UP);
    // The first Up leaves the Back button for world 3, the second goes to world 1, though world 2
    // was the one left on the way down.
    releaseKey(eng::KEY_UP);
    EXPECT_EQ(focus->getFocused(), worlds->getChildByTag(BigScene::TAG_WORLD_1));
    releaseKey(eng::KEY_PAD_A);
    EXPECT_EQ(savedkeys::chosenWorld(), 1);
    EXPECT_NE(afterFade<SmallScene>(), nullptr);
}

TEST_F(MenuKeys, LevelSelectionStartsOnTheNextLevelAndTheArrowsTurnThePages) {
    // With stars for levels 1 to 6, level 7 is open but not won, which is where the focus has to
    // start; the levels after it stay locked.
    for (int level = 1; level <= 6; ++level) {
        savedkeys::setStoredStars(1, level, 2);
    }
    savedkeys::setChosenWorld(1);
    SmallScene* levels = open<SmallScene>();
    KeyFocus* focus = focusOf(levels);
    releaseKey(eng::KEY_RIGHT);
    EXPECT_EQ(focus->getFocused(), levelButton(levels, 7)) << "the first level not won yet";
    // The button's position is relative to its page, while the focus gives its centre in world
    // coordinates, so the page has to convert it before the two can be compared.
    EXPECT_EQ(focus->getFocusedCentre(), levelButton(levels, 7)->getParent()->convertToWorldSpace(
                                             levelButton(levels, 7)->getPosition()));
    struct Step {
        int key, level;
    };
    // 7 is in the second row, third column; beyond the fourth column the page turns, to the same
    // row.
    const Step steps[] = {{eng::KEY_RIGHT, 8}, {eng::KEY_DOWN, 12},     {eng::KEY_UP, 8},
                          {eng::KEY_UP, 4},    {eng::KEY_RIGHT, 21},    {eng::KEY_RIGHT, 22},
                          {eng::KEY_DOWN, 26}, {eng::KEY_PAD_LEFT, 25}, {eng::KEY_LEFT, 8},
                          {eng::KEY_UP, 4}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.level);
        releaseKey(s.key);
        EXPECT_EQ(focus->getFocused(), levelButton(levels, s.level));
        step(15); // the page slides into place
    }
    EXPECT_EQ(levels->page, 0);
    // A locked level shakes; an open one opens the play screen.
    releaseKey(eng::KEY_DOWN);
    // From 4, where the walk ended, two rows down is 12, which is still locked.
    releaseKey(eng::KEY_DOWN);
    ASSERT_EQ(focus->getFocused(), levelButton(levels, 12));
    releaseKey(eng::KEY_ENTER);
    EXPECT_NE(levelButton(levels, 12)->getActionByTag(ACTION_LOCK_SHAKE), nullptr);
    releaseKey(eng::KEY_LEFT);
    // Left leads from 12 to 11 and Up from there to 7, the open level.
    releaseKey(eng::KEY_UP);
    ASSERT_EQ(focus->getFocused(), levelButton(levels, 7));
    releaseKey(eng::KEY_ENTER);
    EXPECT_EQ(savedkeys::chosenLevel(), 7);
    EXPECT_NE(afterFade<GameScene>(), nullptr);
}

TEST_F(MenuKeys, TheArrowsReachTheBackButtonAndThePageArrows) {
    SmallScene* levels = open<SmallScene>();
    KeyFocus* focus = focusOf(levels);
    // No stars are stored in this test, so the first level not won is level 1.
    releaseKey(eng::KEY_UP); // shows the focus on level 1
    releaseKey(eng::KEY_UP);
    EXPECT_EQ(focus->getFocused()->getParent()->getParent(), levels) << "the Back button";
    releaseKey(eng::KEY_DOWN);
    // The first page has 20 levels in five rows. Four presses go from the first row to the fifth,
    // and one more leaves the grid for the arrows below it.
    for (int i = 0; i < 5; ++i) {
        releaseKey(eng::KEY_DOWN);
    }
    ASSERT_EQ(focus->getFocused(), item(levels, SmallScene::TAG_PREVIOUS));
    releaseKey(eng::KEY_RIGHT);
    ASSERT_EQ(focus->getFocused(), item(levels, SmallScene::TAG_NEXT));
    releaseKey(eng::KEY_ENTER);
    EXPECT_EQ(levels->page, 1);
    step(15);
    releaseKey(eng::KEY_UP);
    // The tag is the level's number, and the second page starts at 21; a smaller one would mean
    // the focus had gone to the page no longer shown.
    const int level = focus->getFocused()->getTag();
    EXPECT_GE(level, 21) << "the focus goes up into the page shown";
    releaseKey(eng::KEY_BACK);
    EXPECT_NE(afterFade<BigScene>(), nullptr);
}

// Adds dialogs to the key tests. The handlers live as long as the test and go before the base
// class takes down the rest.
class DialogKeys : public MenuKeys {
protected:
    void SetUp() override {
        MenuKeys::SetUp();
        m_handlers = std::make_unique<panelrequests::Handlers>();
    }
    void TearDown() override {
        m_handlers.reset();
        MenuKeys::TearDown();
    }
    DialogPage* dialog(int tag) const {
        return dynamic_cast<DialogPage*>(director()->getRunningScene()->getChildByTag(tag));
    }
    // Expects the dialog to be open: it follows the pointers without a check, unlike the lookup of
    // the dialog itself.
    eng::Node* dialogButton(int dialogTag, int buttonTag) const {
        return dialog(dialogTag)->getChildByTag(DialogPage::TAG_BUTTONS)->getChildByTag(buttonTag);
    }

private:
    std::unique_ptr<panelrequests::Handlers> m_handlers;
};

TEST_F(DialogKeys, TheExitPromptStartsOnNoAndKeepsTheKeysFromTheTitle) {
    MainScene* title = open<MainScene>();
    releaseKey(eng::KEY_ENTER); // the title's focus shows
    // Opens the prompt directly on the running scene and not by a request, so what is tested is
    // the hand-over of the keys alone.
    showExitPrompt(director()->getRunningScene());
    step();
    KeyFocus* prompt = focusOf(dialog(TAG_EXIT_PROMPT));
    ASSERT_NE(prompt, nullptr);
    // No key was needed to bring out this focus: the title's was showing when the prompt opened,
    // and the prompt takes over from it.
    EXPECT_TRUE(prompt->isShowing());
    EXPECT_FALSE(focusOf(title)->isShowing()) << "one ring: the dialog's";
    EXPECT_FALSE(ringOf(focusOf(title))->isVisible());
    EXPECT_EQ(prompt->getFocused(), dialogButton(TAG_EXIT_PROMPT, TAG_EXIT_NO));
    // Had the title heard Down, its focus would have moved from Play to the rate button, so the
    // check below would notice.
    releaseKey(eng::KEY_DOWN);
    releaseKey(eng::KEY_P);
    EXPECT_EQ(focusOf(title)->getFocused(), title->playItem) << "the title hears nothing";
    releaseKey(eng::KEY_LEFT);
    EXPECT_EQ(prompt->getFocused(), dialogButton(TAG_EXIT_PROMPT, TAG_EXIT_YES));
    // Back from Yes to No, so that Enter closes the prompt; pressed on Yes it would end the game.
    releaseKey(eng::KEY_RIGHT);
    releaseKey(eng::KEY_ENTER);
    EXPECT_EQ(dialog(TAG_EXIT_PROMPT), nullptr) << "No closes the prompt";
    EXPECT_FALSE(director()->isEndRequested());
    EXPECT_TRUE(focusOf(title)->isShowing()) << "and the title's focus is back";
    EXPECT_EQ(screen<MainScene>(), title);
}

TEST_F(DialogKeys, TheLeaderboardStartsOnCloseAndTheControllerClosesIt) {
    open<MainScene>();
    showLeaderboard(director()->getRunningScene(), {{34, "2026-12-24"}});
    step();
    // Unlike the exit prompt above, the board opens while no keys are in use, so one key has to
    // bring out its focus first.
    releaseKey(eng::KEY_PAD_DOWN); // shows the focus
    KeyFocus* board = focusOf(dialog(TAG_LEADERBOARD));
    EXPECT_EQ(board->getFocused(), dialogButton(TAG_LEADERBOARD, TAG_LEADERBOARD_CLOSE));
    // One press is enough, as the focus stands on the close button from the start.
    releaseKey(eng::KEY_PAD_A);
    EXPECT_EQ(dialog(TAG_LEADERBOARD), nullptr);
}

} // namespace
