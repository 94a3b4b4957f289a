// World selection: which worlds open for which stars, what the locks and counters show, touches
// on open and locked worlds, Back, and the shooting star.
#include <cmath>
#include <set>

#include "app/SavedKeys.h"
#include "engine/core/Touch.h"
#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
#include "engine/scene/ParticleSystem.h"
#include "menus/BigScene.h"
#include "menus/MainScene.h"
#include "menus/MenuParts.h"
#include "menus/SmallScene.h"
#include "play/Notice.h"
#include "support/shell_menus.h"

namespace {

using menutest::MenuTest;

// Saves an unbroken run of won levels from level 1 that adds up to stars.
void winStars(int world, int stars) {
    // Full levels come first and the rest goes to the last one: 80 stars are 26 levels with 3 and
    // level 27 with 2. Zero stores nothing, and 90 fills the 30 levels of a world.
    for (int level = 1; stars > 0; ++level) {
        int now = std::min(stars, 3);
        savedkeys::setStoredStars(world, level, now);
        stars -= now;
    }
}

// Stars are saved before the scene is created, since the locks and counters are built from the
// store. Some tests only create the scene to read it; those that touch it or wait for a change of
// scene have it shown with open().
class WorldSelection : public MenuTest {
protected:
    BigScene* open() {
        show(BigScene::createScene());
        return screen<BigScene>();
    }
    // The worlds are direct children of the scene, so their positions are used as touch points
    // without conversion, unlike the level buttons on their sliding pages.
    static eng::Vec2 centreOf(BigScene* worlds, int tag) { return worlds->getChildByTag(tag)->getPosition(); }
};

TEST_F(WorldSelection, WorldsOpenByTheStarsOfTheWorldsBeforeThem) {
    struct Case {
        int world1, world2;
        bool open2, open3;
    };
    // World 2 needs 80 stars from world 1, world 3 needs 150 from worlds 1 and 2 together: 80 + 69
    // = 149 is one short, 80 + 70 is enough. With 70 and 80 world 3 is open while world 2 is still
    // locked, as the two conditions do not depend on each other.
    const Case cases[] = {
        {0, 0, false, false}, {79, 0, false, false}, {80, 0, true, false},  {80, 69, true, false},
        {90, 60, true, true}, {80, 70, true, true},  {70, 80, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.world1 << " and " << c.world2 << " stars");
        // Without the reset, levels won in an earlier case would stay: the 30 levels stored for 90
        // stars would add to the 27 that make up 80.
        store().reset();
        winStars(1, c.world1);
        winStars(2, c.world2);
        BigScene* worlds = BigScene::create();
        ASSERT_NE(worlds, nullptr);
        EXPECT_EQ(worlds->getScoreByNum(1), c.world1);
        EXPECT_EQ(worlds->world2Open, c.open2);
        EXPECT_EQ(worlds->world3Open, c.open3);
        // One lock is expected for each closed world and, below, the open picture only for an open
        // one, so a world cannot show both.
        EXPECT_EQ(menutest::spritesShowing(worlds, "firstpage/lock.png").size(),
                  size_t(!c.open2) + size_t(!c.open3));
        EXPECT_EQ(menutest::spritesShowing(worlds, "firstpage/level_l1.png").size(), size_t(c.open2));
        EXPECT_EQ(menutest::spritesShowing(worlds, "firstpage/level_l2.png").size(), size_t(c.open3));
    }
}

TEST_F(WorldSelection, AFreshStoreShowsLocksWith80And150AndCountersAtZero) {
    BigScene* worlds = open();
    ASSERT_NE(worlds, nullptr);
    // The rows are compared without regard to their order, but repeats count: a plain set would
    // hold the three zeros as one and miss a lost counter.
    std::multiset<std::string> rows;
    for (eng::Node* child : worlds->getChildren()) {
        // A number is a plain node holding digit pictures, so the exact type name picks the rows
        // out from the sprites, menu and particles around them.
        if (child->getTypeName() == "Node") {
            rows.insert(menutest::digitFrames(child));
        }
    }
    // Per world: its total, 90, the level counter's 0 and 30; the locks' 80 and 150.
    std::multiset<std::string> expected = {
        "time_n0.png",
        "time_n0.png",
        "time_n0.png",
        "time_n9.png time_n0.png",
        "time_n9.png time_n0.png",
        "time_n9.png time_n0.png",
        "star_n0.png",
        "star_n0.png",
        "star_n0.png",
        "star_n3.png star_n0.png",
        "star_n3.png star_n0.png",
        "star_n3.png star_n0.png",
        "time_n8.png time_n0.png",
        "time_n1.png time_n5.png time_n0.png",
    };
    EXPECT_EQ(rows, expected);

    // The locks sit on the pictures of worlds 2 and 3.
    auto locks = menutest::spritesShowing(worlds, "firstpage/lock.png");
    ASSERT_EQ(locks.size(), 2u);
    // The lock of world 2 comes before that of world 3 among the pictures found.
    EXPECT_EQ(locks[0]->getPosition(), centreOf(worlds, BigScene::TAG_WORLD_2));
    EXPECT_EQ(locks[1]->getPosition(), centreOf(worlds, BigScene::TAG_WORLD_3));
}

TEST_F(WorldSelection, TheLevelCounterCountsTheLevelsWon) {
    struct Case {
        int won1, won2, won3;
        std::vector<std::string> rows; // per world: levels won, then 30
    };
    const std::string three = "star_n3.png", thirty = "star_n3.png star_n0.png", zero = "star_n0.png";
    const Case cases[] = {
        {0, 0, 0, {zero, thirty, zero, thirty, zero, thirty}},
        {3, 0, 0, {three, thirty, zero, thirty, zero, thirty}},
        {30, 3, 0, {thirty, thirty, three, thirty, zero, thirty}},
        {0, 0, 12, {zero, thirty, zero, thirty, "star_n1.png star_n2.png", thirty}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.won1 << ", " << c.won2 << " and " << c.won3 << " levels won");
        store().reset();
        const int won[] = {c.won1, c.won2, c.won3};
        for (int world = 1; world <= 3; ++world) {
            for (int level = 1; level <= won[world - 1]; ++level) {
                // The stars run 2, 3, 1 and round again, so a counter that added stars would be
                // noticed: three levels won hold 6 stars, but the counter must show 3.
                savedkeys::setStoredStars(world, level, 1 + level % 3);
            }
        }
        BigScene* worlds = BigScene::create();
        ASSERT_NE(worlds, nullptr);
        std::vector<std::string> rows;
        for (eng::Node* child : worlds->getChildren()) {
            std::string frames = child->getTypeName() == "Node" ? menutest::digitFrames(child) : "";
            // Only rows whose names begin with "star_n" are level counters; the star totals and
            // the numbers on the locks use the "time_n" digits. The order of the rows matters
            // here, world 1 to world 3.
            if (frames.rfind("star_n", 0) == 0) {
                rows.push_back(frames);
            }
        }
        EXPECT_EQ(rows, c.rows);
    }
}

TEST_F(WorldSelection, PicturesSitWhereTheLayoutPutsThem) {
    BigScene* worlds = open();
    float W = 800, H = 1280;
    // On 800 x 1280 the heights come to 945, 700 and 450. The x values are not whole numbers, so
    // they are written as the sums that give them.
    EXPECT_EQ(centreOf(worlds, BigScene::TAG_WORLD_1), eng::Vec2(W / 3 - 30, 13 * H / 16 - 95));
    EXPECT_EQ(centreOf(worlds, BigScene::TAG_WORLD_2), eng::Vec2(2 * W / 3 + 35, 9 * H / 16 - 20));
    EXPECT_EQ(centreOf(worlds, BigScene::TAG_WORLD_3), eng::Vec2(W / 3 - 35, 4 * H / 16 + 130));
    auto plates = menutest::spritesShowing(worlds, "firstpage/level_0.png");
    ASSERT_EQ(plates.size(), 3u);
    eng::Node* world1 = worlds->getChildByTag(BigScene::TAG_WORLD_1);
    // The plate's top edge touches the bottom edge of the world's picture: half the height of each
    // lies between their centres.
    EXPECT_EQ(plates[0]->getPositionY(), world1->getPositionY() - world1->getContentSize().height / 2 -
                                             plates[0]->getContentSize().height / 2);
}

TEST_F(WorldSelection, OnlyAnOpenWorldOpensLevelSelection) {
    open();
    tap(centreOf(screen<BigScene>(), BigScene::TAG_WORLD_2));
    tap(centreOf(screen<BigScene>(), BigScene::TAG_WORLD_3));
    // A wait as long as a change of scene takes makes sure that level selection is not merely on
    // its way.
    step(menutest::kFadeFrames);
    EXPECT_NE(screen<BigScene>(), nullptr) << "locked worlds open nothing";
    EXPECT_FALSE(storeHas(savedkeys::CHOSEN_WORLD));
    // A touch on a locked world clicks as one on an open world or on empty sky does.
    EXPECT_EQ(clicks(), 2u);

    tap(eng::Vec2(700, 1200)); // empty sky
    EXPECT_EQ(clicks(), 3u);
    EXPECT_NE(screen<BigScene>(), nullptr);

    tap(centreOf(screen<BigScene>(), BigScene::TAG_WORLD_1));
    // The world is stored by the tap, ahead of the fade, and level selection reads it from there.
    EXPECT_EQ(savedkeys::chosenWorld(), 1);
    EXPECT_NE(afterFade<SmallScene>(), nullptr);
}

TEST_F(WorldSelection, ATouchedLockedWorldShakesItsLockWithItsMarks) {
    // 80 stars open world 2 and leave world 3 locked, which gives one empty list of marks and one
    // filled list to compare.
    winStars(1, 80);
    BigScene* worlds = open();
    EXPECT_TRUE(worlds->lockMarks[0].empty());
    EXPECT_TRUE(worlds->lockMarks[1].empty()) << "world 2 is open";
    // The list index is the world less one, so 2 is world 3. This is a reference into the scene
    // and holds only while the scene lives.
    const std::vector<eng::Node*>& marks = worlds->lockMarks[2];
    ASSERT_EQ(marks.size(), 4u);
    EXPECT_EQ(marks[0]->getPosition(), centreOf(worlds, BigScene::TAG_WORLD_3)) << "the lock comes first";
    std::vector<eng::Vec2> rest;
    for (eng::Node* mark : marks) {
        rest.push_back(mark->getPosition());
    }
    tap(centreOf(worlds, BigScene::TAG_WORLD_3));
    EXPECT_EQ(clicks(), 1u);
    step(3);
    // The lock's own offset is the measure for the others: the marks must be moved by the same
    // amount at the same moment, or they would come apart from the lock while it shakes.
    const float moved = marks[0]->getPositionX() - rest[0].x;
    EXPECT_NE(moved, 0);
    for (size_t i = 0; i < marks.size(); ++i) {
        EXPECT_FLOAT_EQ(marks[i]->getPositionX() - rest[i].x, moved) << "the marks move with the lock";
        EXPECT_FLOAT_EQ(marks[i]->getPositionY(), rest[i].y);
    }
    stepFor(LOCK_SHAKE_SECONDS);
    for (size_t i = 0; i < marks.size(); ++i) {
        // The places are compared exactly, as a shake must leave nothing shifted behind.
        EXPECT_EQ(marks[i]->getPosition(), rest[i]);
    }
    EXPECT_NE(screen<BigScene>(), nullptr);
}

TEST_F(WorldSelection, WorldTwoOpensWithEightyStarsInWorldOne) {
    winStars(1, 80);
    open();
    tap(centreOf(screen<BigScene>(), BigScene::TAG_WORLD_2));
    EXPECT_EQ(savedkeys::chosenWorld(), 2);
    SmallScene* levels = afterFade<SmallScene>();
    ASSERT_NE(levels, nullptr);
    // The new screen shows the world that was tapped, which it took from the store.
    EXPECT_EQ(levels->world, 2);
}

TEST_F(WorldSelection, WithEffectsOffTouchesAreSilent) {
    // The switch is set before the scene opens, and the touch on empty sky would otherwise click
    // once, as OnlyAnOpenWorldOpensLevelSelection shows.
    savedkeys::setEffectsOn(false);
    open();
    tap(eng::Vec2(700, 1200));
    EXPECT_EQ(clicks(), 0u);
}

TEST_F(WorldSelection, BackKeyAndBackButtonReturnToTheTitle) {
    open();
    releaseKey(eng::KEY_BACK);
    ASSERT_NE(afterFade<MainScene>(), nullptr);

    // The first half ended on the title, so world selection is shown again for the button.
    show(BigScene::createScene());
    BigScene* worlds = afterFade<BigScene>();
    ASSERT_NE(worlds, nullptr);
    eng::Node* back = nullptr;
    for (eng::Node* child : worlds->getChildren()) {
        if (dynamic_cast<eng::Menu*>(child)) {
            // The Back button is taken as the first child of the scene's menu.
            back = child->getChildren().front();
        }
    }
    ASSERT_NE(back, nullptr);
    tapNode(back);
    EXPECT_NE(afterFade<MainScene>(), nullptr);
}

// The star starts each flight just right of the screen at a random height in the upper half,
// waits a whole number of seconds and crosses the screen in two seconds.
TEST_F(WorldSelection, TheShootingStarFliesAgainAndAgain) {
    BigScene* worlds = open();
    auto* star = dynamic_cast<eng::ParticleSystemQuad*>(worlds->getChildByTag(BigScene::TAG_SHOOTING_STAR));
    ASSERT_NE(star, nullptr);
    EXPECT_FLOAT_EQ(star->getScale(), 0.3f);
    EXPECT_FLOAT_EQ(star->getEmissionRate(), 75.0f);
    float W = 800, H = 1280;
    int flights = 0;
    int waitingFrames = 0;
    // 120 * 60 frames are two minutes of play at 60 frames a second.
    for (int frame = 0; frame < 120 * 60; ++frame) {
        eng::Vec2 at = star->getPosition();
        // The star stands exactly on this x only while it waits, so the comparison separates
        // waiting frames from flying ones.
        if (at.x == W + 100) {
            if (waitingFrames == 0) {
                ++flights;
                // The height is drawn from 640 to 1639, and so may lie above the top of the screen
                // at 1280.
                EXPECT_GE(at.y, H / 2);
                EXPECT_LE(at.y, H / 2 + 999);
            }
            ++waitingFrames;
        } else if (waitingFrames > 0) {
            // The pause is 0 to 4 whole seconds, give or take the frame the flight starts in.
            int remainder = waitingFrames % 60;
            // A wait of two seconds may be counted as 119, 120 or 121 frames, with remainders of
            // 59, 0 and 1. Other remainders would mean a pause that is not in whole seconds.
            EXPECT_TRUE(remainder <= 1 || remainder >= 59) << waitingFrames << " frames";
            EXPECT_LE(waitingFrames, 4 * 60 + 1);
            waitingFrames = 0;
        }
        step();
    }
    // The slowest flight takes 4 seconds of waiting and 2 of crossing, so two minutes hold about
    // 20 even then; 15 leaves room.
    EXPECT_GE(flights, 15);
}

} // namespace

namespace {

TEST_F(WorldSelection, ATouchedLockedWorldSaysTheStarsItNeedsAndThoseThePlayerHas) {
    struct Case {
        int world1Stars;
        int world;
        const char* note;
    };
    // The note gives the stars that count for the world touched: 3 from one won level towards
    // world 2, and 80 towards world 3, where world 2 has added none yet.
    const Case cases[] = {
        {3, 2, "Collect 80 \u2605 to open World 2\nYou have 3 \u2605"},
        {80, 3, "Collect 150 \u2605 to open World 3\nYou have 80 \u2605"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        store().reset();
        winStars(1, c.world1Stars);
        BigScene* worlds = open();
        // This relies on the tags of the three worlds following one another: world 3 is the tag of
        // world 1 plus 2.
        tap(centreOf(worlds, BigScene::TAG_WORLD_1 + c.world - 1));
        auto* note = worlds->getChildByTag(play::TAG_NOTICE);
        ASSERT_NE(note, nullptr);
        std::vector<const eng::Node*> nodes;
        menutest::collectNodes(note, nodes);
        std::string text;
        // The label may lie at some depth inside the note, so its nodes are all gathered first.
        // The text of the last label found is compared, which must hold both lines.
        for (const eng::Node* node : nodes) {
            if (auto* label = dynamic_cast<const eng::Label*>(node)) {
                text = label->getString();
            }
        }
        EXPECT_EQ(text, c.note);
    }
}

} // namespace
