// Setting up the play screen: the level's keys, the map's three layers, the time table, a level
// that cannot be loaded, and the fit scale.
#include "support/play_fixture.h"

#include "engine/core/Transition.h"
#include "engine/scene/TMXTiledMap.h"
#include "menus/SmallScene.h"
#include "support/reliability_assets.h"

namespace {

using namespace play_test;

// Opens play screens from maps and time tables that are mostly written by the tests themselves,
// and compares the finished screen with that input. A good level must turn its map layers into
// cells, covers and targets and then wait behind the goal tip. A bad one must end on a page with a
// way back, without a board and without touching the saved progress. Files and search paths have
// to be in place before a screen is opened, because the level is read at that moment.
class SetupTest : public PlayScreenTest {};

// Each string is a map row, each character a column, and a dot means no tile. Letters go on from
// 9, so a is 10 and b is 11. Map row r becomes board row 9 - r: the 7 in row 1, column 2 of the
// props is cell (2, 8).
TEST_F(SetupTest, TheMapGivesEveryCellItsProperties) {
    const LayerRows base = {"01111111", "16111111", "11111111", "11111111", "11111111",
                            "11111111", "11111111", "11111111", "11111111", "11111110"};
    const LayerRows props = {"........", "..7.....", "...8....", "....9...", ".a......",
                             "........", "........", "........", "........", "........"};
    const LayerRows walls = {"........", "........", "........", "........", "........",
                             "a.......", "b.......", "3.......", "........", "........"};
    GameScene* screen = openLevel(3, 1, 45, base, props, walls);
    ASSERT_NE(screen, nullptr);
    GameBox* box = screen->gameBox.get();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->scene, screen);
    EXPECT_TRUE(logged("biglevel:3,smalllevel:1"));
    EXPECT_TRUE(logged("game start"));
    EXPECT_EQ(screen->timeLimit, 45);
    EXPECT_EQ(screen->timeLeft, 45);
    EXPECT_FALSE(screen->levelMissing);

    // Map row 0 is board row 9.
    EXPECT_FALSE(box->objectAtXandY(0, 9)->onBoard);
    EXPECT_FALSE(box->objectAtXandY(7, 0)->onBoard);
    EXPECT_TRUE(box->objectAtXandY(1, 9)->onBoard);
    // A stone: a wall without strength whose map tile is hidden.
    GameTile* stone = box->objectAtXandY(1, 8);
    EXPECT_TRUE(stone->wall);
    EXPECT_EQ(stone->strength, 0);
    ASSERT_NE(screen->baseLayer, nullptr);
    // Layer tiles count rows from the top, so tile (1, 1) is board cell (1, 8). The tile still
    // exists and is merely hidden.
    ASSERT_NE(screen->baseLayer->getTileAt(eng::Vec2(1, 1)), nullptr);
    EXPECT_FALSE(screen->baseLayer->getTileAt(eng::Vec2(1, 1))->isVisible());
    EXPECT_TRUE(screen->baseLayer->getTileAt(eng::Vec2(2, 1))->isVisible());

    // Targets in reading order (column by column, top to bottom) and their pieces.
    EXPECT_EQ(screen->targetTotal, 3);
    // The loop over columns decides the order: the targets in columns 2, 3 and 4 come out as 0, 1
    // and 2. The size is asserted first because the lines below index the list.
    ASSERT_EQ(screen->targetTiles.size(), 3u);
    EXPECT_EQ(screen->targetTiles[0], box->objectAtXandY(2, 8));
    EXPECT_EQ(screen->targetTiles[1], box->objectAtXandY(3, 7));
    EXPECT_EQ(screen->targetTiles[2], box->objectAtXandY(4, 6));
    EXPECT_EQ(box->objectAtXandY(2, 8)->bg, 7);
    EXPECT_EQ(box->objectAtXandY(3, 7)->bg, 8);
    EXPECT_EQ(box->objectAtXandY(4, 6)->bg, 9);
    // A props-layer 10: a wall without a cover.
    GameTile* bareWall = box->objectAtXandY(1, 5);
    EXPECT_TRUE(bareWall->wall);
    EXPECT_EQ(bareWall->strength, 2);
    EXPECT_EQ(bareWall->coverNode, nullptr);

    // Wall layer: a wall, ice, and an unknown number that takes the previous cover's frame.
    GameTile* wall = box->objectAtXandY(0, 4);
    GameTile* ice = box->objectAtXandY(0, 3);
    GameTile* odd = box->objectAtXandY(0, 2);
    EXPECT_TRUE(wall->wall);
    EXPECT_EQ(wall->strength, 2);
    EXPECT_TRUE(ice->ice);
    EXPECT_EQ(ice->strength, 2);
    EXPECT_FALSE(odd->ice);
    EXPECT_FALSE(odd->wall);
    for (GameTile* cell : {wall, ice, odd}) {
        ASSERT_NE(cell->coverNode, nullptr);
        // Covers hang on the screen and not on the map, so they need positions of their own. Their
        // z order of 50 puts them above the map at 22.
        EXPECT_EQ(cell->coverNode->getParent(), screen);
        EXPECT_EQ(cell->coverNode->getLocalZOrder(), 50);
        EXPECT_EQ(cell->coverNode->getPosition(), cellCentre(cell->x, cell->y));
    }
    EXPECT_EQ(wall->coverNode->getTextureRect(), eng::Rect(0, 90, 90, 90));
    EXPECT_EQ(ice->coverNode->getTextureRect(), eng::Rect(90, 90, 90, 90));
    // The ice in the row above was read just before, so the unknown number 3 shows the ice frame
    // while the cell itself is neither ice nor wall.
    EXPECT_EQ(odd->coverNode->getTextureRect(), eng::Rect(90, 90, 90, 90));

    // The board reads the props layer for its pieces and keeps the hidden wall layer.
    ASSERT_NE(screen->levelMap, nullptr);
    std::vector<eng::TMXLayer*> layers = screen->levelMap->getVisibleLayers();
    // The wall layer is in this list although it is hidden, as the check on layers[2] shows. The
    // order is base, props, wall.
    ASSERT_EQ(layers.size(), 3u);
    EXPECT_EQ(screen->baseLayer, layers[0]);
    EXPECT_EQ(box->bgLayer, layers[1]);
    EXPECT_EQ(box->wallLayer, layers[2]);
    EXPECT_FALSE(layers[2]->isVisible());
    EXPECT_EQ(screen->levelMap->getLocalZOrder(), 22);
    EXPECT_EQ(screen->levelMap->getPosition(), eng::Vec2(40, 168));

    // Every cell starts empty; the goal tip shows and the clock waits.
    EXPECT_EQ(box->colourRows(), LayerRows(10, "00000000"));
    // The tip holds back the clock by leaving updateTime unscheduled, not by setting paused.
    EXPECT_TRUE(screen->goalTipShowing);
    EXPECT_FALSE(screen->paused);
    EXPECT_FALSE(screen->levelOver);
    EXPECT_FALSE(screen->isScheduled("updateTime"));
}

// With no props layer the board falls back to the base layer for its pieces, and wallLayer stays
// null, so code that reads it must allow for that.
TEST_F(SetupTest, AMapWithOnlyABaseLayerHasNoTargetsAndReadsPiecesFromItsBase) {
    GameScene* screen = openLevel(3, 1, 45, FULL_GROUND);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->targetTotal, 0);
    EXPECT_EQ(screen->gameBox->bgLayer, screen->baseLayer);
    EXPECT_EQ(screen->gameBox->wallLayer, nullptr);
}

// Nothing is written here, so the level comes from the shipped assets. The checks give only lower
// bounds, which lets the level's time and targets be edited freely.
TEST_F(SetupTest, TheShippedFirstLevelLoads) {
    GameScene* screen = open(1, 1);
    ASSERT_NE(screen, nullptr);
    EXPECT_FALSE(screen->levelMissing);
    EXPECT_GT(screen->timeLimit, 0);
    EXPECT_GE(screen->targetTotal, 1);
    EXPECT_NE(screen->baseLayer, nullptr);
}

TEST_F(SetupTest, ALevelThatCannotBeLoadedShowsAWayBackAndSavesNothing) {
    struct Case {
        // Labels the row in a failure; the exact text "broken map" also selects the cut-off XML
        // below, so renaming that row changes what it tests.
        const char* what;
        bool writeMapFile;
        const char* table;
        const char* logText;
        // The first reason on the page.
        const char* reason;
    };
    const Case cases[] = {
        {"no map", false, R"({"world3": {"worldItem2": {"time": 30}}})",
         "map tmx/3-2.tmx is missing or unreadable", "cannot be loaded: the map cannot be read"},
        {"broken map", true, R"({"world3": {"worldItem2": {"time": 30}}})",
         "map tmx/3-2.tmx is missing or unreadable", "cannot be loaded: not valid XML"},
        {"no level in the table", true, R"({"world3": {"worldItem1": {"time": 30}}})",
         "has no object \"worldItem2\"", "the time table tmx/timeset.json has no object \"worldItem2\""},
        {"no world in the table", true, R"({"world1": {"worldItem2": {"time": 30}}})",
         "has no object \"world3\"", "the time table tmx/timeset.json has no object \"world3\""},
        {"unreadable table", true, R"({"world3": )", "is unreadable",
         "the time table tmx/timeset.json is unreadable"},
    };
    // The shipped assets without the shipped map of the level, so that "no map" means none.
    reliability::buildAssetFarm(folder + "/shipped", {{"tmx/3-2.tmx", std::nullopt}});
    // The test's own folder comes first, so the map and table written for a row win over the
    // shipped ones.
    eng::FileUtils::getInstance()->setSearchPaths({folder, folder + "/shipped"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the map left by the row before; a file that is not there is no error.
        std::filesystem::remove(folder + "/tmx/3-2.tmx");
        if (c.writeMapFile) {
            if (std::string(c.what) == "broken map") {
                writeFile("tmx/3-2.tmx", "<map width=\"8\"");
            } else {
                writeMap(3, 2, FULL_GROUND);
            }
        }
        writeFile("tmx/timeset.json", c.table);
        // Several rows expect similar text, so an old line could otherwise satisfy a later row.
        logLines.clear();
        GameScene* screen = open(3, 2);
        ASSERT_NE(screen, nullptr);
        EXPECT_TRUE(screen->levelMissing);
        bool explained = false;
        for (const std::string& line : logLines) {
            // Both texts must stand in the same line, so the log names the level together with its
            // cause.
            explained = explained || (line.find("level 3-2 cannot be loaded") != std::string::npos &&
                                      line.find(c.logText) != std::string::npos);
        }
        EXPECT_TRUE(explained);
        ASSERT_FALSE(screen->loadProblems.empty());
        // rfind with start 0 can match only at the very beginning, so this asks whether the first
        // problem starts with the reason; whatever follows it is left open.
        EXPECT_EQ(screen->loadProblems.front().rfind(c.reason, 0), 0u) << screen->loadProblems.front();
        // There is no board on such a screen, so touches, the clock, the state dump and
        // setGameBoard must all cope with a null gameBox.
        EXPECT_EQ(screen->gameBox, nullptr);
        EXPECT_FALSE(screen->goalTipShowing);
        eng::Node* page = screen->getChildByTag(GameScene::TAG_LOAD_FAILED_PAGE);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(spritesShowing(page, "gamescene/failed_bg.png").size(), 1u);
        EXPECT_EQ(spritesShowing(page, "gamescene/cannot_load.png").size(), 1u);

        // Touches and time change nothing; the state dump still works.
        tap(eng::Vec2(60, 1200));
        seconds(2.0);
        EXPECT_FALSE(screen->levelOver);
        EXPECT_NE(gameStateJson(*screen).find("\"levelMissing\":true"), std::string::npos);
        std::string error;
        // The board is refused by a false return, with the reason going to error.
        EXPECT_FALSE(setGameBoard(*screen, lineFreeColours(), error));

        eng::MenuItem* menu = buttonWithTag(page, GameScene::TAG_RESULT_MENU);
        ASSERT_NE(menu, nullptr);
        menu->activate();
        frames(10);
        eng::Scene* running = eng::Director::getInstance()->getRunningScene();
        ASSERT_NE(running, nullptr);
        ASSERT_FALSE(running->getChildren().empty());
        EXPECT_NE(dynamic_cast<SmallScene*>(running->getChildren()[0]), nullptr);
        // The default of -1 comes back only if the key was never written; a saved 0 would show as
        // 0.
        EXPECT_EQ(eng::UserDefault::getInstance()->getIntegerForKey("score3-2", -1), -1);
        EXPECT_EQ(eng::UserDefault::getInstance()->getIntegerForKey("bestscore3-2", -1), -1);
        EXPECT_EQ(sentCount("GoogleSbLeader"), 0);
    }
}

// Map, time table and level number are all good, so the missing world is the one cause.
// createScene still returns a scene, but an empty one, and the director is asked to end.
TEST_F(SetupTest, WithoutAChosenLevelTheApplicationIsAskedToEnd) {
    writeTimeTable({{3, 1, 30}});
    writeMap(3, 1, FULL_GROUND);
    eng::UserDefault::getInstance()->removeKey("nowbigLevel");
    savedkeys::setChosenLevel(1);
    eng::Scene* scene = GameScene::createScene();
    ASSERT_NE(scene, nullptr);
    EXPECT_TRUE(scene->getChildren().empty());
    EXPECT_TRUE(eng::Director::getInstance()->isEndRequested());
}

TEST_F(SetupTest, InputListenersWaitForTheEnteringTransition) {
    writeMap(3, 1, FULL_GROUND,
             {"........", "........", "........", "........", "........", "........", "........", "........",
              "........", "...9...."});
    writeTimeTable({{3, 1, 30}});
    savedkeys::setChosenWorld(3);
    savedkeys::setChosenLevel(1);
    // A transition needs a running scene to leave, so an empty one is started first.
    eng::Director::getInstance()->runWithScene(eng::Scene::create());
    frames(1);
    eng::Director::getInstance()->replaceScene(eng::TransitionFade::create(0.1f, GameScene::createScene()));
    // Two frames are fewer than the fade of 0.1 s needs, so the transition is still the running
    // scene and the tap below falls into it.
    frames(2);
    EXPECT_EQ(findRunningGameScene(), nullptr) << "the fade is running";
    tap(eng::Vec2(400, 100));
    frames(10);
    GameScene* screen = findRunningGameScene();
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->goalTipShowing) << "a tap during the fade is not seen";
    // Shows that the tip can be dismissed once the screen has entered, so the earlier tap failed
    // because of its timing.
    dismissTip();
    EXPECT_FALSE(screen->goalTipShowing);
}

class NarrowFrameTest : public PlayScreenTest {
protected:
    // The full width is 800: eight cells of 90 and a margin of 40 on each side. A frame of 600
    // therefore gives a scale of 0.75.
    eng::Size frameSize() const override { return eng::Size(600, 1280); }
};

TEST_F(NarrowFrameTest, ANarrowerFrameShrinksTheBoard) {
    GameScene* screen = openLevel(3, 1, 30, FULL_GROUND);
    ASSERT_NE(screen, nullptr);
    EXPECT_FLOAT_EQ(screen->scale, 0.75f);
    EXPECT_FLOAT_EQ(screen->levelMap->getScale(), 0.75f);
    // The usual position (40, 168) times 0.75.
    EXPECT_EQ(screen->levelMap->getPosition(), eng::Vec2(30, 126));
    // A cell is 90 times 0.75, or 67.5, wide. Three cells and one point past the left edge is x
    // 233.5, just inside column 3, and y 127 is just inside row 0, so a touch lookup that ignored
    // the scale would find column 2.
    EXPECT_EQ(screen->tileAtLocation(eng::Vec2(30 + 67.5f * 3 + 1, 126 + 1)),
              screen->gameBox->objectAtXandY(3, 0));
}

} // namespace
