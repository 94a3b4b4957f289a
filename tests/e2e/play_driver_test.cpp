// The play screen through the real program and its headless driver: `match3 --level W-L` opens
// the level, scripts tap, drag and press keys, and the dumps show the play screen's state.
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/host_json.h"
#include "support/host_process.h"

namespace {

using hostjson::findTag;

// Row 0 holds 5 5 at columns 0 and 1 and cell (2,1) holds 5; no line anywhere.
const char* KNOWN_BOARD = "set-board 34123412 12341234 34123412 12341234 34123412 12341234 34123412 12341234 "
                          "34523412 55341234";

// Cells are 90 units square and the board's corner lies at (40, 168); the 45 is half a cell. Cell
// (2,1) gives 40 + 180 + 45 and 168 + 90 + 45, so "265 303". The result is text because it goes
// straight into a drag line of a script.
std::string cellCentre(int x, int y) {
    return std::to_string(40 + 90 * x + 45) + " " + std::to_string(168 + 90 * y + 45);
}

// Runs the program on a script and reads back the dumps it leaves. A test first calls run, checks
// the exit code, then calls dump with the names its script used after {dir}.
class PlayDriver : public ::testing::Test {
protected:
    // Takes script and args by value because both are changed here: {dir} becomes the test's own
    // folder, and the common options go after the caller's. A test that calls run twice uses the
    // same save folder and the same script.txt both times, so state kept by the first run can
    // reach the second.
    hostproc::Result run(std::string script, std::vector<std::string> args) {
        // Replaces one placeholder a turn until none is left, so a script may hold several dumps.
        // The 5 below is the length of "{dir}".
        for (size_t at; (at = script.find("{dir}")) != std::string::npos;) {
            script.replace(at, 5, folder.path());
        }
        std::string path = folder.write("script.txt", script);
        args.insert(args.end(), {"--save-dir", folder.file("save"), "--seed", "5", "--script", path});
        return hostproc::match3(args);
    }
    // The checks here are EXPECT, since gtest's ASSERT macros only work in functions that return
    // void. The document keeps its own copies of the strings, so it outlives the file's text. Runs
    // that dump under the same name share one path, so read a dump before the next run.
    rapidjson::Document dump(const std::string& name) {
        rapidjson::Document doc;
        std::string text = folder.read(name);
        doc.Parse(text.c_str(), text.size());
        EXPECT_FALSE(doc.HasParseError()) << name;
        return doc;
    }
    // The tap point of the first node showing image, as "x y", or "" when none does.
    static std::string tapPoint(const rapidjson::Value& node, const std::string& image) {
        // Looking up a missing member trips a RapidJSON assertion, so HasMember must come first;
        // nodes without an image are passed over.
        if (node.HasMember("image") && node["image"].IsString() && node["image"].GetString() == image) {
            const auto& c = node["worldCenter"];
            // The casts drop the fraction, so a centre at 355.5 is tapped at 355, which is still
            // well inside a button.
            return std::to_string(int(c[0].GetDouble())) + " " + std::to_string(int(c[1].GetDouble()));
        }
        // Depth first, with a node tested before its children: when several nodes show the image,
        // the first in dump order wins. Each node visited must have a children array, even an
        // empty one.
        for (const auto& child : node["children"].GetArray()) {
            std::string found = tapPoint(child, image);
            if (!found.empty()) {
                return found;
            }
        }
        return "";
    }
    // Writes a value back as JSON, so that whole subtrees can be compared in one check. A string
    // keeps its quotes, which is why the expected rows below read "\"55341234\"". Member order
    // counts in such a comparison.
    static std::string text(const rapidjson::Value& v) {
        rapidjson::StringBuffer buffer;
        rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
        v.Accept(writer);
        return buffer.GetString();
    }
    // gtest builds a new fixture object for each test, so this member belongs to one test and is
    // shared by the runs within it.
    hostproc::TempFolder folder;
};

// Plays one refused and one accepted swap on a known board. Moving the 5 of cell (2,1) sideways to
// (3,1) makes no line; moving it to (2,0) puts it beside the two 5s of row 0 and completes three.
// The first tap closes the goal tip, without which the clock would not run.
TEST_F(PlayDriver, ALevelOpensWithItsTipAndSwapsThroughTheDriver) {
    auto r = run(std::string("frames 2\n"
                             "dump {dir}/tip.json\n"
                             "tap 400 100\n"
                             "wait 2\n") +
                     KNOWN_BOARD +
                     "\n"
                     "drag " +
                     cellCentre(2, 1) + " " + cellCentre(3, 1) +
                     "\n"
                     "wait 0.5\n"
                     "dump {dir}/refused.json\n"
                     "drag " +
                     cellCentre(2, 1) + " " + cellCentre(2, 0) +
                     "\n"
                     "frames 1\n"
                     "dump {dir}/swapped.json\n"
                     "wait 2\n"
                     "dump {dir}/settled.json\n",
                 {"--level", "1-1"});
    // Stops here when the program failed, because the dumps read below may then not exist.
    ASSERT_EQ(r.exitCode, 0) << r.err;

    rapidjson::Document tip = dump("tip.json");
    ASSERT_STREQ(tip["scene"].GetString(), "GameScene");
    // A reference into tip, used again for the time limit further down, so tip has to stay alive
    // until then.
    const auto& atStart = tip["game"];
    ASSERT_TRUE(atStart.IsObject());
    EXPECT_EQ(atStart["world"].GetInt(), 1);
    EXPECT_EQ(atStart["level"].GetInt(), 1);
    EXPECT_TRUE(atStart["goalTipShowing"].GetBool());
    EXPECT_EQ(atStart["timeLeft"].GetInt(), atStart["timeLimit"].GetInt());
    EXPECT_EQ(text(atStart["board"][0]), "\"00000000\"");
    // 8 columns by 10 rows.
    EXPECT_EQ(atStart["cells"].Size(), 80u);
    EXPECT_TRUE(atStart["selectedTile"].IsNull());

    rapidjson::Document refused = dump("refused.json");
    const auto& afterRefusal = refused["game"];
    EXPECT_FALSE(afterRefusal["goalTipShowing"].GetBool());
    // The script waits 2 seconds after closing the tip and 0.5 after the drag, so two whole
    // seconds have been taken off.
    EXPECT_EQ(afterRefusal["timeLeft"].GetInt(), atStart["timeLimit"].GetInt() - 2);
    // The board is listed from the highest row down, as in set-board: entry 9 is row 0 and entry 8
    // is row 1. Both rows of the attempted swaps must still read as they were set.
    EXPECT_EQ(text(afterRefusal["board"][9]), "\"55341234\"") << "a refused swap changes nothing";
    EXPECT_EQ(text(afterRefusal["board"][8]), "\"34523412\"");
    EXPECT_FALSE(afterRefusal["swapDone"].GetBool());

    rapidjson::Document swapped = dump("swapped.json");
    const auto& afterSwap = swapped["game"];
    EXPECT_TRUE(afterSwap["swapDone"].GetBool());
    EXPECT_EQ(text(afterSwap["board"][9]), "\"55541234\"") << "the model swaps at once";

    rapidjson::Document settled = dump("settled.json");
    const auto& afterSettle = settled["game"];
    // A lower bound, so that further lines made after the first clear may add to the score without
    // failing the test.
    EXPECT_GE(afterSettle["score"].GetInt(), afterSwap["score"].GetInt() + 60);
    EXPECT_FALSE(afterSettle["settlePending"].GetBool());
    EXPECT_TRUE(afterSettle["hasMove"].GetBool());
}

// Opens and closes the pause page by key and by button, then leaves through its menu button. The
// button positions come from a dump and not from constants, so the layout may move without
// breaking the script.
TEST_F(PlayDriver, PauseByButtonAndByBackThenMenuLeadsToLevelSelection) {
    // A first run finds where the buttons are.
    auto look =
        run("frames 2\ntap 400 100\nwait 1\nkey back\nframes 2\ndump {dir}/look.json\n", {"--level", "1-2"});
    ASSERT_EQ(look.exitCode, 0) << look.err;
    rapidjson::Document seen = dump("look.json");
    EXPECT_TRUE(seen["game"]["paused"].GetBool());
    // The dump is taken with the page open, so the screen's own pause button and the page's two
    // buttons are found in the same tree.
    const std::string pauseButton = tapPoint(seen["nodes"], "gamescene/btn_pause.png");
    const std::string continueButton = tapPoint(seen["nodes"], "gamescene/page_e4.png");
    const std::string menuButton = tapPoint(seen["nodes"], "gamescene/btn_menu.png");
    // An empty point would leave a tap line without coordinates in the second script, so the test
    // ends here instead.
    ASSERT_FALSE(pauseButton.empty());
    ASSERT_FALSE(continueButton.empty());
    ASSERT_FALSE(menuButton.empty());

    auto r = run("frames 2\ntap 400 100\nwait 1\n"
                 "key back\nframes 2\ndump {dir}/back.json\n"
                 "key back\nframes 2\ndump {dir}/back2.json\n"
                 "tap " +
                     pauseButton +
                     "\nframes 2\ndump {dir}/button.json\n"
                     "wait 3\ndump {dir}/frozen.json\n"
                     "tap " +
                     continueButton +
                     "\nframes 2\n"
                     "tap " +
                     pauseButton +
                     "\nframes 2\n"
                     "tap " +
                     menuButton + "\nwait 1\ndump {dir}/menu.json\n",
                 {"--level", "1-2"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    rapidjson::Document back = dump("back.json");
    EXPECT_TRUE(back["game"]["paused"].GetBool());
    rapidjson::Document back2 = dump("back2.json");
    EXPECT_FALSE(back2["game"]["paused"].GetBool());
    rapidjson::Document button = dump("button.json");
    EXPECT_TRUE(button["game"]["paused"].GetBool());
    rapidjson::Document frozen = dump("frozen.json");
    // The script waits 3 seconds between these two dumps; a clock still running under the page
    // would show a difference.
    EXPECT_EQ(frozen["game"]["timeLeft"].GetInt(), button["game"]["timeLeft"].GetInt());
    // By the time of frozen.json the page has been opened twice, once by the Back key and once by
    // the button. The third opening, before the menu tap, comes after that dump and is not
    // counted.
    int interstitials = 0;
    for (const auto& message : frozen["bridge_out"].GetArray()) {
        interstitials += std::string(message.GetString()).find("showAdmobI") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(interstitials, 2) << "one for each opening of the page";
    rapidjson::Document menu = dump("menu.json");
    EXPECT_STREQ(menu["scene"].GetString(), "SmallScene");
    EXPECT_TRUE(menu["game"].IsNull());
}

// Removes one map and expects the level screen to open all the same, with a log line and a menu
// button instead of a board. The work is done on a copy, so the assets other tests read stay
// whole.
TEST_F(PlayDriver, ALevelThatCannotBeLoadedOffersOnlyTheWayBack) {
    // A copy of the assets without the map of level 1-5.
    const std::string assets = folder.file("assets");
    std::filesystem::copy(MATCH3_ASSETS, assets, std::filesystem::copy_options::recursive);
    std::filesystem::remove(assets + "/tmx/1-5.tmx");
    auto r = run("frames 2\ndump {dir}/missing.json\ntap 400 100\nwait 2\ndump {dir}/still.json\n",
                 {"--assets", assets, "--level", "1-5"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    rapidjson::Document missing = dump("missing.json");
    ASSERT_STREQ(missing["scene"].GetString(), "GameScene");
    EXPECT_TRUE(missing["game"]["levelMissing"].GetBool());
    EXPECT_TRUE(missing["game"]["board"].IsNull());
    bool explained = false;
    for (const auto& line : missing["log"].GetArray()) {
        explained = explained ||
                    std::string(line.GetString()).find("level 1-5 cannot be loaded") != std::string::npos;
    }
    EXPECT_TRUE(explained);
    // The button is looked up in the dump of the broken level itself, which proves that the way
    // out is on the screen there.
    const std::string menuButton = tapPoint(missing["nodes"], "gamescene/btn_menu.png");
    ASSERT_FALSE(menuButton.empty());

    auto back = run("frames 2\ntap " + menuButton + "\nwait 1\ndump {dir}/back.json\n",
                    {"--assets", assets, "--level", "1-5"});
    ASSERT_EQ(back.exitCode, 0) << back.err;
    rapidjson::Document after = dump("back.json");
    EXPECT_STREQ(after["scene"].GetString(), "SmallScene");
    const auto& store = after["store"];
    // Visiting a level that never started must leave no score behind. Both runs used the same save
    // folder, so this covers the first visit too.
    EXPECT_FALSE(store.HasMember("score1-5"));
    EXPECT_FALSE(store.HasMember("bestscore1-5"));
}

// Pauses while a swap is under way, compares two dumps taken 3 seconds apart, then resumes and
// expects the swap to finish and its line to score.
TEST_F(PlayDriver, ThePausedBoardStandsStillForSecondsAndGoesOnWhereItStopped) {
    auto r = run(std::string("frames 2\ntap 400 100\nwait 3\n") + KNOWN_BOARD + "\ndrag " + cellCentre(2, 1) +
                     " " + cellCentre(2, 0) +
                     " 1\n"
                     "key back\n"
                     "dump {dir}/paused.json\n"
                     "wait 3\n"
                     "dump {dir}/later.json\n"
                     "key back\n"
                     "wait 3\n"
                     "dump {dir}/resumed.json\n",
                 {"--level", "1-1"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    rapidjson::Document paused = dump("paused.json");
    rapidjson::Document later = dump("later.json");
    ASSERT_TRUE(paused["game"]["paused"].GetBool());
    EXPECT_TRUE(paused["game"]["swapDone"].GetBool()) << "paused in the middle of the swap";
    // Three seconds on, the board, the score, the clock and every node are where they were.
    EXPECT_EQ(text(later["game"]), text(paused["game"]));
    EXPECT_EQ(text(later["nodes"]), text(paused["nodes"]));
    // Shows that the program's own time did go on between the dumps, so the equal boards and nodes
    // mean a standstill and not two dumps of one moment. The 2.9 leaves a little room below the 3
    // seconds waited.
    EXPECT_GT(later["time"].GetDouble(), paused["time"].GetDouble() + 2.9);
    rapidjson::Document resumed = dump("resumed.json");
    EXPECT_FALSE(resumed["game"]["paused"].GetBool());
    EXPECT_GE(resumed["game"]["score"].GetInt(), paused["game"]["score"].GetInt() + 60)
        << "the line is cleared";
    // Exactly the 3 seconds waited after resuming are gone; had the pause counted as well, about 6
    // would be.
    EXPECT_EQ(resumed["game"]["timeLeft"].GetInt(), paused["game"]["timeLeft"].GetInt() - 3);
}

TEST_F(PlayDriver, TheStarMarksDimTimesUpShowsAndBackOnTheFailedPageLeadsToLevelSelection) {
    // Level 1-1's seconds in the time table; the marks of one, two and three stars at 6, 12 and 20
    // seconds of them.
    std::ifstream table(std::string(MATCH3_ASSETS) + "/tmx/timeset.json");
    const int limit = hostjson::parse(std::string(std::istreambuf_iterator<char>(table),
                                                  {}))["world1"]["worldItem1"]["time"]
                          .GetInt();
    // Keeps the script's first wait, limit - 19, above 2 seconds and the 20-second mark inside the
    // bar.
    ASSERT_GT(limit, 21);
    // The waits follow the clock: 19 seconds left at the first dump, then 19.1 more to pass zero
    // by a tenth, then 1.2 more for the failed page to replace the message. Changing one wait
    // shifts the dumps after it.
    auto r = run("frames 2\ndump {dir}/start.json\ntap 400 100\n"
                 "wait " +
                     std::to_string(limit - 19) +
                     "\ndump {dir}/sixteen.json\n"
                     "wait 19.1\ndump {dir}/timesup.json\n"
                     "wait 1.2\ndump {dir}/failed.json\n"
                     "key back\nwait 1\ndump {dir}/back.json\n",
                 {"--level", "1-1"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    rapidjson::Document start = dump("start.json");
    const rapidjson::Value* bar = findTag(start["nodes"], 30);
    ASSERT_NE(bar, nullptr);
    // A node's x is its middle, so half the width is taken off to reach the bar's left end.
    const double left = (*bar)["x"].GetDouble() - (*bar)["width"].GetDouble() / 2;
    const int seconds[] = {6, 12, 20};
    for (int n = 0; n < 3; ++n) {
        const rapidjson::Value* mark = findTag(start["nodes"], 64 + n);
        ASSERT_NE(mark, nullptr) << n;
        // A mark stands at its seconds' share of the bar. With a limit of 100 and a bar 500 wide,
        // the 20-second mark would be 100 from the left end.
        EXPECT_NEAR((*mark)["x"].GetDouble(), left + (*bar)["width"].GetDouble() * seconds[n] / limit, 0.5);
        EXPECT_EQ((*mark)["opacity"].GetInt(), 255);
    }
    // 19 seconds left: the three-star mark is passed, the others still lit.
    rapidjson::Document sixteen = dump("sixteen.json");
    EXPECT_EQ(sixteen["game"]["timeLeft"].GetInt(), 19);
    EXPECT_LT((*findTag(sixteen["nodes"], 66))["opacity"].GetInt(), 255);
    EXPECT_EQ((*findTag(sixteen["nodes"], 65))["opacity"].GetInt(), 255);
    EXPECT_EQ((*findTag(sixteen["nodes"], 64))["opacity"].GetInt(), 255);

    rapidjson::Document timesUp = dump("timesup.json");
    EXPECT_TRUE(timesUp["game"]["levelOver"].GetBool());
    EXPECT_FALSE(timesUp["game"]["levelWon"].GetBool());
    EXPECT_NE(findTag(timesUp["nodes"], 67), nullptr) << "Time's up! over the board";
    // The message and the page never overlap in these dumps: here tag 67 is present and 43 absent,
    // and in failed.json it is the other way round.
    EXPECT_EQ(findTag(timesUp["nodes"], 43), nullptr) << "the page waits a moment";
    for (int n = 0; n < 3; ++n) {
        EXPECT_LT((*findTag(timesUp["nodes"], 64 + n))["opacity"].GetInt(), 255);
    }
    rapidjson::Document failed = dump("failed.json");
    EXPECT_NE(findTag(failed["nodes"], 43), nullptr);
    EXPECT_EQ(findTag(failed["nodes"], 67), nullptr);
    rapidjson::Document back = dump("back.json");
    EXPECT_STREQ(back["scene"].GetString(), "SmallScene") << "Back does what the page's Menu button does";
}

} // namespace

namespace {

// Counts the interstitial requests among the messages sent since the program started. The total
// runs on through a script, so callers compare two dumps to see whether one was added between
// them.
int interstitialsIn(const rapidjson::Value& dump) {
    int n = 0;
    for (const auto& message : dump["bridge_out"].GetArray()) {
        n += std::string(message.GetString()).find("showAdmobI") != std::string::npos ? 1 : 0;
    }
    return n;
}

} // namespace

// Sends the program to the background and back in three states. A running level must come back
// paused, an open pause page must stay, and the goal tip must not gain a pause page.
TEST_F(PlayDriver, ComingBackToARunningLevelFindsThePausePageOverACoveredBoard) {
    struct Case {
        const char* name;
        std::string before; // the script up to the trip away
        bool pausedAfter;
    };
    const Case cases[] = {
        {"a running level", "frames 2\ntap 400 100\nwait 2\n", true},
        {"the goal tip, whose clock stands still", "frames 2\n", false},
        {"an open pause page, which stays open", "frames 2\ntap 400 100\nwait 1\nkey back\nframes 2\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = run(c.before + "dump {dir}/before.json\nbackground\nframes 120\nforeground\nwait 3\n"
                                "dump {dir}/after.json\n",
                     {"--level", "1-2"});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        rapidjson::Document before = dump("before.json");
        rapidjson::Document after = dump("after.json");
        EXPECT_EQ(after["game"]["paused"].GetBool(), c.pausedAfter);
        // The page's node and the paused flag are checked apart, so a level paused without its
        // page, or a page over a running level, fails.
        EXPECT_EQ(findTag(after["nodes"], 39) != nullptr, c.pausedAfter);
        if (c.pausedAfter) {
            // Not a second of the level went while the player was away or since.
            EXPECT_EQ(after["game"]["timeLeft"].GetInt(), before["game"]["timeLeft"].GetInt());
            // The page that opens on return asks for no interstitial, unlike one the player opens.
            // In the third case the Back key's request is already in the first dump.
            EXPECT_EQ(interstitialsIn(after), interstitialsIn(before));
            // An opaque cover over the whole board under the page.
            const rapidjson::Value* cover = findTag(after["nodes"], 72);
            ASSERT_NE(cover, nullptr);
            EXPECT_EQ((*cover)["opacity"].GetInt(), 255);
            // The four bounds are the board's edges: 8 cells of 90 from 40 reach 760, and 10 cells
            // from 168 reach 1068. The cover may be larger but not smaller.
            EXPECT_LE((*cover)["x"].GetDouble() - (*cover)["width"].GetDouble() / 2, 40);
            EXPECT_GE((*cover)["x"].GetDouble() + (*cover)["width"].GetDouble() / 2, 760);
            EXPECT_LE((*cover)["y"].GetDouble() - (*cover)["height"].GetDouble() / 2, 168);
            EXPECT_GE((*cover)["y"].GetDouble() + (*cover)["height"].GetDouble() / 2, 1068);
        }
    }
}

// With no level given the program starts at the title, where going away and back must add nothing.
// The tap afterwards shows that the menu still answers.
TEST_F(PlayDriver, TheMenusStayAsTheyAreWhenThePlayerComesBack) {
    auto r = run("frames 30\ndump {dir}/before.json\nbackground\nframes 60\nforeground\nframes 1\n"
                 "dump {dir}/after.json\ntap 400 540\nwait 1\ndump {dir}/world.json\n",
                 {});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    rapidjson::Document before = dump("before.json");
    rapidjson::Document after = dump("after.json");
    EXPECT_STREQ(after["scene"].GetString(), "MainScene");
    // Only the sizes of the compact form are compared, not its contents, so an added page shows up
    // while a changed value of the same length does not.
    EXPECT_EQ(hostjson::compact(after["nodes"]["children"]).size(), hostjson::compact(before["nodes"]["children"]).size());
    EXPECT_EQ(interstitialsIn(after), interstitialsIn(before));
    // The dump is a temporary that lives to the end of this statement; keeping the string pointer
    // for later would leave it dangling.
    EXPECT_STREQ(dump("world.json")["scene"].GetString(), "BigScene");
}

namespace {

// Adds a node's own actions to those of its whole subtree, so zero means that nothing below it is
// running an action.
int actionsUnder(const rapidjson::Value& node) {
    int n = node["actions"].GetInt();
    for (const auto& child : node["children"].GetArray()) {
        n += actionsUnder(child);
    }
    return n;
}

} // namespace

// Runs the same scripts with the setting off and on. The run with full motion is the control: it
// proves that each effect exists and is seen at that moment, so its absence in the other run means
// something.
TEST_F(PlayDriver, ReducedMotionStillsTheRipplesTheShootingStarTheSlidesAndTheFlyingStars) {
    // The title at rest, world selection, the goal tip as it opens, and a won level's first star.
    const std::string script = "frames 30\ndump {dir}/title.json\ntap 400 540\nwait 1\ndump {dir}/world.json\n";
    // The drag goes from cell (5,4) to cell (5,5), since 535 = 40 + 450 + 45 and 573 = 168 + 360 +
    // 45. It trades a 5 for a 6 and completes two lines of four at once, 5555 in row 5 and 6666 in
    // row 4, which wins the level. The 2.2 seconds are timed to catch a star in flight.
    const std::string level =
        "frames 2\ndump {dir}/tip.json\ntap 400 100\n"
        "set-board 34123412 12341234 34123412 12341234 34155652 12366564 34123412 12341234 34123412 12341234\n"
        "frames 2\ndrag 535 573 535 663\nwait 2.2\ndump {dir}/won.json\n";
    for (bool reduced : {false, true}) {
        SCOPED_TRACE(reduced);
        // The setting is stored before the script's first frame, and written out for false as
        // well, because both rounds share one save folder.
        const std::string head = std::string("store set reducedMotion bool ") + (reduced ? "true" : "false") + "\n";
        auto menus = run(head + script, {});
        ASSERT_EQ(menus.exitCode, 0) << menus.err;
        rapidjson::Document title = dump("title.json");
        rapidjson::Document world = dump("world.json");
        // The play button's ripple and the shooting star.
        EXPECT_EQ(actionsUnder(title["nodes"]) > 0, !reduced);
        EXPECT_EQ(findTag(world["nodes"], 2) != nullptr, !reduced);

        auto play = run(head + level, {"--level", "1-1"});
        ASSERT_EQ(play.exitCode, 0) << play.err;
        rapidjson::Document tip = dump("tip.json");
        const rapidjson::Value* tipLayer = findTag(tip["nodes"], 37);
        ASSERT_NE(tipLayer, nullptr);
        // The layer rests at y 0. Two frames after opening, a sliding tip is still away from it,
        // while a still one is already there.
        EXPECT_EQ((*tipLayer)["y"].GetDouble() == 0, reduced) << "the tip slides in, or is there";
        rapidjson::Document won = dump("won.json");
        ASSERT_TRUE(won["game"]["levelWon"].GetBool());
        const rapidjson::Value* page = findTag(won["nodes"], 43);
        ASSERT_NE(page, nullptr);
        int flying = 0;
        for (const auto& child : (*page)["children"].GetArray()) {
            if (child.HasMember("image") && std::string(child["image"].GetString()) == "gamescene/star_c3.png") {
                // A flying star is drawn larger than its final size and shrinks to it; the margin
                // of 0.01 keeps a star at rest from counting.
                flying += child["scaleX"].GetDouble() > 1.01 ? 1 : 0;
            }
        }
        EXPECT_EQ(flying > 0, !reduced) << "a star still on its way down";
    }
}
