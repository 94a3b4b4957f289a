// Level selection: locked and open buttons with their stars, the grid layout, page changes by
// swipe and arrows, taps on open and locked levels, and Back.
#include "app/SavedKeys.h"
#include "engine/core/Touch.h"
#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
#include "engine/scene/SpriteFrameCache.h"
#include "menus/BigScene.h"
#include "menus/MenuParts.h"
#include "menus/SmallScene.h"
#include "play/GameScene.h"
#include "support/shell_menus.h"

namespace {

using menutest::MenuTest;

// Stars are stored first and the screen opened afterwards, so the screen is built from what a test
// has saved. The helpers then read pictures, positions and arrows out of the node tree, and so
// check what is drawn and not only what is stored.
class LevelSelection : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        // World selection, always shown before, has loaded the digit frames.
        eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("plist/num.plist");
    }
    // The world is stored before the scene is created, because the scene takes its world from the
    // store: AWorldNeverChosenShowsOnlyLevelOneOpen leaves this step out and finds world -1.
    SmallScene* open(int world = 1) {
        savedkeys::setChosenWorld(world);
        show(SmallScene::createScene());
        return screen<SmallScene>();
    }
    // A button's tag is its level number, and it hangs under the node of its page, so the page has
    // to be found first. The helpers below use the result without a check, so the level has to be
    // one the screen has, 1 to 30.
    static eng::Node* button(SmallScene* levels, int level) {
        int page =
            level <= SmallScene::LEVELS_ON_FIRST_PAGE ? SmallScene::TAG_PAGE_1 : SmallScene::TAG_PAGE_2;
        return levels->getChildByTag(page)->getChildByTag(level);
    }
    // An empty name stands for a picture child that is absent or no sprite, so a comparison fails
    // with a message and does not crash.
    static std::string picture(SmallScene* levels, int level) {
        auto* sprite =
            dynamic_cast<eng::Sprite*>(button(levels, level)->getChildByTag(SmallScene::TAG_BUTTON_PICTURE));
        return sprite ? sprite->getDisplayName() : "";
    }
    static size_t stars(SmallScene* levels, int level) {
        return menutest::spritesShowing(button(levels, level), "star_c2.png").size();
    }
    // Where a button of the page shown is on the screen.
    static eng::Vec2 onScreen(SmallScene* levels, int level) {
        // The button's position counts from its page, so the parent converts it. Level 22 rests at
        // x = 324 on page 2: that is 1124 on the screen while the page waits at 800, and 324 once
        // the page has slid in.
        eng::Node* b = button(levels, level);
        return b->getParent()->convertToWorldSpace(b->getPosition());
    }
    // The arrows are children of a menu, not of the scene itself. A menu counts only if it has a
    // child with the tag, so the order of the scene's children does not matter.
    eng::MenuItem* arrow(SmallScene* levels, int tag) {
        for (eng::Node* child : levels->getChildren()) {
            if (dynamic_cast<eng::Menu*>(child) && child->getChildByTag(tag)) {
                return dynamic_cast<eng::MenuItem*>(child->getChildByTag(tag));
            }
        }
        return nullptr;
    }
};

TEST_F(LevelSelection, AFreshWorldOpensLevelOneOnly) {
    SmallScene* levels = open();
    ASSERT_NE(levels, nullptr);
    EXPECT_EQ(picture(levels, 1), "firstpage/stages_e.png");
    EXPECT_EQ(stars(levels, 1), 0u);
    // Two children leave no room for star pictures or any other mark on an open level without a
    // result.
    EXPECT_EQ(button(levels, 1)->getChildrenCount(), 2u) << "picture and number";
    // Levels 2 to 30 cover the rest of page 1 and the whole of page 2, which has its buttons from
    // the start though it stands off the screen.
    for (int level = 2; level <= 30; ++level) {
        SCOPED_TRACE(level);
        EXPECT_EQ(picture(levels, level), "firstpage/stages_e1.png");
        EXPECT_EQ(button(levels, level)->getChildrenCount(), 1u) << "a locked button shows nothing more";
    }
}

TEST_F(LevelSelection, ButtonsShowTheSavedStarsAndOpenTheNextLevel) {
    savedkeys::setStoredStars(1, 1, 2);
    savedkeys::setStoredStars(1, 2, 3);
    // A result of zero stars is still a result: level 4 is expected open below, so the next level
    // depends on a stored result and not on having earned a star.
    savedkeys::setStoredStars(1, 3, 0);
    savedkeys::setStoredStars(2, 4, 3); // another world's result changes nothing here
    SmallScene* levels = open();
    EXPECT_EQ(stars(levels, 1), 2u);
    EXPECT_EQ(stars(levels, 2), 3u);
    EXPECT_EQ(stars(levels, 3), 0u);
    EXPECT_EQ(picture(levels, 4), "firstpage/stages_e.png");
    EXPECT_EQ(stars(levels, 4), 0u);
    EXPECT_EQ(picture(levels, 5), "firstpage/stages_e1.png");
    // The stars are expected from left to right. Their heights differ a little, -23, -28 and -24,
    // so each position is checked by itself.
    auto placed = menutest::spritesShowing(button(levels, 2), "star_c2.png");
    ASSERT_EQ(placed.size(), 3u);
    EXPECT_EQ(placed[0]->getPosition(), eng::Vec2(-40, -23));
    EXPECT_EQ(placed[1]->getPosition(), eng::Vec2(0, -28));
    EXPECT_EQ(placed[2]->getPosition(), eng::Vec2(40, -24));
    EXPECT_FLOAT_EQ(placed[0]->getScale(), 0.9f);
}

TEST_F(LevelSelection, NumbersFromTenOnAreShiftedLeftByAQuarterOfTheirWidth) {
    // Results for levels 1 to 12 open the buttons tested below; a locked button has no number to
    // measure.
    for (int level = 1; level <= 12; ++level) {
        savedkeys::setStoredStars(1, level, 1);
    }
    SmallScene* levels = open();
    for (int level : {9, 10, 12}) {
        SCOPED_TRACE(level);
        eng::Node* number = nullptr;
        for (eng::Node* child : button(levels, level)->getChildren()) {
            // The number is the child whose type is exactly the plain node type; the pictures are
            // nodes too, but report a type name of their own.
            if (child->getTypeName() == "Node") {
                number = child;
            }
        }
        ASSERT_NE(number, nullptr);
        // A single digit stays at x = 0. From 10 on the shift follows the width of the row: a row
        // 40 wide would stand at x = -10.
        float expectedX = level < 10 ? 0 : -number->getContentSize().width / 4;
        EXPECT_EQ(number->getPosition(), eng::Vec2(expectedX, 15));
    }
}

TEST_F(LevelSelection, ButtonsFillAFourColumnGrid) {
    SmallScene* levels = open();
    // 800 x 1280: buttons 127 wide, 52 apart across and 40 apart down.
    EXPECT_EQ(button(levels, 1)->getPosition(), eng::Vec2(145, 980));
    // The step across is 127 + 52 = 179, so the fourth button stands at x = 682. Level 5 begins
    // the second row, 127 + 40 = 167 lower, at y = 813.
    EXPECT_EQ(button(levels, 4)->getPosition(), eng::Vec2(145 + 3 * 179, 980));
    EXPECT_EQ(button(levels, 5)->getPosition(), eng::Vec2(145, 980 - 167));
    // Level 21 has the same place as level 1 because both count from their own page. The page's
    // offset of 800, one screen width, is what keeps it out of sight.
    EXPECT_EQ(button(levels, 21)->getPosition(), eng::Vec2(145, 980));
    EXPECT_EQ(levels->getChildByTag(SmallScene::TAG_PAGE_2)->getPosition(), eng::Vec2(800, 0));
    EXPECT_EQ(levels->getChildByTag(SmallScene::TAG_PAGE_2)->getChildrenCount(), 10u);
}

TEST_F(LevelSelection, ContainsPointIsStrictlyInsideTheUnscaledPicture) {
    SmallScene* levels = open();
    eng::Node* first = button(levels, 1); // at (145, 980), 127 x 127
    EXPECT_TRUE(levels->containsPoint(first, eng::Vec2(145, 980)));
    // Half of 127 is 63.5. This point is 63 away from the centre both ways and so inside; the next
    // two lie exactly on the right edge, 145 + 63.5, and on the lower edge, 980 - 63.5, and count
    // as outside.
    EXPECT_TRUE(levels->containsPoint(first, eng::Vec2(208, 1043)));
    EXPECT_FALSE(levels->containsPoint(first, eng::Vec2(208.5f, 980)));
    EXPECT_FALSE(levels->containsPoint(first, eng::Vec2(145, 916.5f)));
}

TEST_F(LevelSelection, ASwipeOfMoreThan260PixelsChangesThePage) {
    SmallScene* levels = open();
    eng::Vec2 start(600, 140); // below the buttons, the arrows and the dots
    // Exactly 260 pixels is the longest movement that does not turn the page; one pixel more,
    // below, does.
    drag(start, start - eng::Vec2(260, 0));
    EXPECT_EQ(levels->page, 0) << "260 pixels is a tap";
    EXPECT_EQ(clicks(), 1u);

    drag(start, start - eng::Vec2(261, 0));
    EXPECT_EQ(levels->page, 1);
    // The page number is checked before this wait and the positions after it: the number changes
    // with the swipe, while the pages need up to a quarter of a second to slide into place.
    stepFor(0.25);
    EXPECT_EQ(levels->getChildByTag(SmallScene::TAG_PAGE_1)->getPosition(), eng::Vec2(-800, 0));
    EXPECT_EQ(levels->getChildByTag(SmallScene::TAG_PAGE_2)->getPosition(), eng::Vec2(0, 0));
    EXPECT_FLOAT_EQ(levels->getChildByTag(SmallScene::TAG_DOT_1)->getScale(), 0.6f);
    EXPECT_FLOAT_EQ(levels->getChildByTag(SmallScene::TAG_DOT_2)->getScale(), 1.0f);

    drag(start, start - eng::Vec2(300, 0)); // beyond the last page
    stepFor(0.25);
    EXPECT_EQ(levels->page, 1);
    EXPECT_EQ(levels->getChildByTag(SmallScene::TAG_PAGE_2)->getPosition(), eng::Vec2(0, 0));

    // A drag to the right goes back a page. At 300 pixels it is well over the limit, so at the
    // ends only the missing page can stop it.
    drag(start - eng::Vec2(300, 0), start);
    stepFor(0.25);
    EXPECT_EQ(levels->page, 0);
    EXPECT_EQ(levels->getChildByTag(SmallScene::TAG_PAGE_1)->getPosition(), eng::Vec2(0, 0));
    EXPECT_FLOAT_EQ(levels->getChildByTag(SmallScene::TAG_DOT_1)->getScale(), 1.0f);

    drag(start - eng::Vec2(300, 0), start); // before the first page
    stepFor(0.25);
    EXPECT_EQ(levels->page, 0);
    EXPECT_EQ(levels->getChildByTag(SmallScene::TAG_PAGE_1)->getPosition(), eng::Vec2(0, 0));
    // Five drags were made, the short one and the two past the ends included, and each adds one
    // click.
    EXPECT_EQ(clicks(), 5u) << "every touch clicks";
}

TEST_F(LevelSelection, ArrowsTurnThePagesAndStopAtBothEnds) {
    SmallScene* levels = open();
    struct Press {
        int arrow, pageAfter;
    };
    // The presses build on one another: the first is made before the first page and the third past
    // the last one, and both must leave the page as it was.
    const Press presses[] = {{SmallScene::TAG_PREVIOUS, 0},
                             {SmallScene::TAG_NEXT, 1},
                             {SmallScene::TAG_NEXT, 1},
                             {SmallScene::TAG_PREVIOUS, 0}};
    for (const Press& press : presses) {
        tapNode(arrow(levels, press.arrow));
        stepFor(0.25);
        EXPECT_EQ(levels->page, press.pageAfter);
        // Page 2 stays 800 to the right of page 1, so the x of page 1 gives both: 0 and 800 on the
        // first page, -800 and 0 on the second.
        float firstX = press.pageAfter == 0 ? 0 : -800;
        EXPECT_EQ(levels->getChildByTag(SmallScene::TAG_PAGE_1)->getPosition(), eng::Vec2(firstX, 0));
        EXPECT_EQ(levels->getChildByTag(SmallScene::TAG_PAGE_2)->getPosition(), eng::Vec2(firstX + 800, 0));
    }
}

TEST_F(LevelSelection, ALockedLevelOpensNothing) {
    SmallScene* levels = open();
    tap(onScreen(levels, 2));
    // The logged line shows that the tap did reach level 2. Without it, a tap that missed the
    // button would pass the checks below as well.
    EXPECT_TRUE(log.has("this Point is 2"));
    // Waiting as long as a change of scene takes gives a wrongly opened play screen the time to
    // show.
    step(menutest::kFadeFrames);
    EXPECT_EQ(screen<SmallScene>(), levels);
    EXPECT_FALSE(storeHas(savedkeys::CHOSEN_LEVEL));
}

TEST_F(LevelSelection, ATouchedLockedLevelShakesAndClicksAnOpenOneDoesNot) {
    SmallScene* levels = open();
    eng::Node* locked = button(levels, 2);
    const eng::Vec2 rest = locked->getPosition();
    tap(onScreen(levels, 2));
    EXPECT_EQ(clicks(), 1u);
    EXPECT_NE(locked->getActionByTag(ACTION_LOCK_SHAKE), nullptr);
    // A few frames carry the shake away from its starting point, so that the sideways movement can
    // be seen; the height must not change.
    step(3);
    EXPECT_NE(locked->getPositionX(), rest.x) << "it shakes";
    EXPECT_EQ(locked->getPositionY(), rest.y);
    // A touch while it shakes clicks; the shake goes on and ends where the button rests.
    tap(onScreen(levels, 2));
    EXPECT_EQ(clicks(), 2u);
    stepFor(LOCK_SHAKE_SECONDS);
    // The action is gone and the position is exactly the old one, so shaking a button again and
    // again does not make it drift.
    EXPECT_EQ(locked->getActionByTag(ACTION_LOCK_SHAKE), nullptr);
    EXPECT_EQ(locked->getPosition(), rest);

    tap(onScreen(levels, 1));
    EXPECT_EQ(button(levels, 1)->getActionByTag(ACTION_LOCK_SHAKE), nullptr);
}

TEST_F(LevelSelection, PressingAnOpenLevelShowsThePressedLookUntilRelease) {
    SmallScene* levels = open();
    touchDown(onScreen(levels, 1));
    // The name now carries the region shown, here the full 127 x 127 picture. Before the first
    // touch the names have no such ending, as the other tests expect.
    EXPECT_EQ(picture(levels, 1), "firstpage/stages_e_2.png[0,0,127,127]");
    // The release is away from the buttons, so no level is chosen. It is 255 pixels to the right
    // of level 1, still under the 260 that a swipe has to exceed.
    touchUp(eng::Vec2(400, 40));
    // A tap that chooses nothing gives every button its own look again.
    EXPECT_EQ(picture(levels, 1), "firstpage/stages_e.png[0,0,127,127]");
    EXPECT_EQ(picture(levels, 2), "firstpage/stages_e1.png[0,0,127,127]");

    touchDown(onScreen(levels, 2));
    EXPECT_EQ(picture(levels, 2), "firstpage/stages_e1.png[0,0,127,127]")
        << "a locked level has no pressed look";
    touchUp(eng::Vec2(400, 40));
}

TEST_F(LevelSelection, AnOpenLevelBecomesTheCurrentLevelAndStartsThePlayScreen) {
    savedkeys::setStoredStars(1, 1, 3);
    SmallScene* levels = open();
    tap(onScreen(levels, 2));
    EXPECT_TRUE(log.has("this Point is 2"));
    // The level is stored by the tap itself, before the fade, so it is in place when the play
    // screen starts.
    EXPECT_EQ(savedkeys::chosenLevel(), 2);
    EXPECT_NE(afterFade<GameScene>(), nullptr);
}

TEST_F(LevelSelection, LevelsOnTheSecondPageAreTappedWhereTheyNowStand) {
    // Results up to level 21 are needed for level 22 to be open.
    for (int level = 1; level <= 21; ++level) {
        savedkeys::setStoredStars(2, level, 3);
    }
    SmallScene* levels = open(2);
    tapNode(arrow(levels, SmallScene::TAG_NEXT));
    stepFor(0.25);
    // After the slide level 22 stands at (324, 980), where level 2 stood on the first page.
    // Storing 22 shows that the touch is matched against the page now in view.
    tap(onScreen(levels, 22));
    EXPECT_EQ(savedkeys::chosenLevel(), 22);
}

TEST_F(LevelSelection, BackAsksForAnInterstitialThenOpensWorldSelection) {
    open();
    releaseKey(eng::KEY_BACK);
    // The request is counted before the fade is waited for, and exactly one is expected.
    EXPECT_EQ(sentActions("showAdmobI"), 1u);
    EXPECT_NE(afterFade<BigScene>(), nullptr);
}

TEST_F(LevelSelection, AWorldNeverChosenShowsOnlyLevelOneOpen) {
    // The scene is shown directly, as open() would store a world.
    show(SmallScene::createScene());
    SmallScene* levels = screen<SmallScene>();
    ASSERT_NE(levels, nullptr);
    EXPECT_EQ(levels->world, -1);
    EXPECT_EQ(picture(levels, 1), "firstpage/stages_e.png");
    EXPECT_EQ(picture(levels, 2), "firstpage/stages_e1.png");
}

} // namespace

namespace {

TEST_F(LevelSelection, TheScreenNamesItsWorld) {
    for (int world : {1, 2, 3}) {
        SmallScene* levels = open(world);
        ASSERT_NE(levels, nullptr);
        auto* name = dynamic_cast<eng::Label*>(levels->getChildByTag(SmallScene::TAG_WORLD_NAME));
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(name->getString(), "WORLD " + std::to_string(world));
        // Above the level buttons, below the top of the screen.
        EXPECT_GT(name->getPositionY(), onScreen(levels, 1).y + 127 / 2);
        // Level 1 stands at y = 980 and 127 / 2 is 63 in whole numbers, so the name has to lie
        // above 1043 and below 1280.
        EXPECT_LT(name->getPositionY(), 1280);
    }
}

} // namespace
