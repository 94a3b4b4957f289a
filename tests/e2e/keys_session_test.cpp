// A whole session without a touch, through the real program and its headless driver: from the
// title to a world, a level, a swap made with the board's cursor that clears lines, a pause and
// its end, the won level and Next; once with the keyboard and once with a game controller's
// buttons. Both play the same game, and the swap leaves the board a drag leaves.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/host_json.h"
#include "support/host_process.h"

namespace {

// The inputs of a session by what they do.
struct Controls {
    const char* up;
    const char* down;
    const char* left;
    const char* right;
    const char* press;
    const char* pause;
};
const Controls KEYS = {"key up", "key down", "key left", "key right", "key enter", "key p"};
const Controls PAD = {"pad up", "pad down", "pad left", "pad right", "pad a", "pad start"};

// Level 1-1's four targets lie in two lines of four that one swap, (5,4) up to (5,5), makes.
const char* WINNING_BOARD =
    "set-board 34123412 12341234 34123412 12341234 34155652 12366564 34123412 12341234 34123412 12341234";

std::string repeat(const char* line, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) {
        out += std::string(line) + "\n";
    }
    return out;
}

// The session up to the board, with the swap made by swap (a script part), then the pause, the
// end of the level and Next. Every dump goes to its own file, named by the step.
std::string session(const Controls& c, const std::string& swap) {
    return std::string("frames 30\n") + c.down + "\ndump {dir}/title.json\n" + c.down +
           "\ndump {dir}/title-moved.json\n" + c.up + "\n" + c.press +
           "\nwait 0.5\ndump {dir}/worlds.json\n" + c.press + "\nwait 0.5\ndump {dir}/levels.json\n" +
           c.press + "\nwait 0.8\ndump {dir}/tip.json\n" + c.press + "\nwait 4\ndump {dir}/board.json\n" +
           WINNING_BOARD + "\nframes 2\n" + swap + "frames 1\ndump {dir}/swapped.json\n" + c.pause +
           "\nframes 2\ndump {dir}/paused.json\n" + c.right + "\ndump {dir}/paused-moved.json\n" + c.left +
           "\n" + c.press + "\nwait 5\ndump {dir}/won.json\n" + c.left + "\ndump {dir}/won-moved.json\n" +
           c.right + "\n" + c.press + "\nwait 1\ndump {dir}/next.json\n";
}

// The cursor walks to the lower-left corner, then to (5,4); the tile there is picked up and
// carried up.
std::string cursorSwap(const Controls& c) {
    return repeat(c.left, 8) + repeat(c.down, 10) + repeat(c.right, 5) + repeat(c.up, 4) +
           "dump {dir}/cursor.json\n" + c.press + "\ndump {dir}/held.json\n" + c.up + "\n";
}

class KeysSession : public ::testing::Test {
protected:
    using Dumps = std::map<std::string, rapidjson::Document>;

    Dumps play(std::string script, const std::string& folderName) {
        const std::string dir = folder.file(folderName);
        std::filesystem::create_directories(dir);
        for (size_t at; (at = script.find("{dir}")) != std::string::npos;) {
            script.replace(at, 5, dir);
        }
        const std::string path = folder.write(folderName + ".txt", script);
        hostproc::Result r =
            hostproc::match3({"--save-dir", dir + "-save", "--seed", "11", "--script", path});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        Dumps dumps;
        for (const auto& entry : std::filesystem::directory_iterator(dir)) {
            const std::string name = entry.path().stem().string();
            dumps[name] = hostjson::parse(folder.read(folderName + "/" + entry.path().filename().string()));
        }
        return dumps;
    }
    static std::string text(const rapidjson::Value& v) { return hostjson::compact(v); }
    // The focus that takes the keys: the tag and picture of its button, and whether it shows.
    static std::string focus(const rapidjson::Document& dump) {
        const auto& list = dump["focus"];
        if (list.Empty()) {
            return "none";
        }
        const auto& top = list[0];
        return std::to_string(top["tag"].GetInt()) + " " + top["image"].GetString() +
               (top["showing"].GetBool() ? "" : " (hidden)");
    }
    static std::string board(const rapidjson::Document& dump) { return text(dump["game"]["board"]); }

    hostproc::TempFolder folder;
};

TEST_F(KeysSession, TheKeysAndTheControllerPlayAWholeSessionAsADragWould) {
    Dumps keys = play(session(KEYS, cursorSwap(KEYS)), "keys");
    Dumps pad = play(session(PAD, cursorSwap(PAD)), "pad");
    for (Dumps* run : {&keys, &pad}) {
        SCOPED_TRACE(run == &keys ? "keys" : "pad");
        Dumps& d = *run;
        ASSERT_EQ(d.size(), 14u);
        // The first key shows the focus on Play; the next moves it.
        EXPECT_STREQ(d["title"]["scene"].GetString(), "MainScene");
        EXPECT_EQ(focus(d["title"]), "-1 ") << "Play (its picture ripples on a grid)";
        EXPECT_EQ(focus(d["title-moved"]), "11 firstpage/rate_w1.png");
        EXPECT_STREQ(d["worlds"]["scene"].GetString(), "BigScene");
        EXPECT_EQ(focus(d["worlds"]), "5 firstpage/world_1.png");
        EXPECT_STREQ(d["levels"]["scene"].GetString(), "SmallScene");
        EXPECT_EQ(focus(d["levels"]), "1 ") << "level 1's button";
        EXPECT_STREQ(d["tip"]["scene"].GetString(), "GameScene");
        EXPECT_TRUE(d["tip"]["game"]["goalTipShowing"].GetBool());
        EXPECT_EQ(d["tip"]["game"]["world"].GetInt(), 1);
        EXPECT_EQ(d["tip"]["game"]["level"].GetInt(), 1);

        // The goal lifted, the board at rest: the cursor on the tile of a possible swap.
        const auto& atRest = d["board"]["game"];
        EXPECT_FALSE(atRest["goalTipShowing"].GetBool());
        EXPECT_TRUE(atRest["cursorShown"].GetBool());
        EXPECT_EQ(text(atRest["cursor"]), text(atRest["hintFrom"]));
        EXPECT_EQ(text(d["cursor"]["game"]["cursor"]), "[5,4]");
        EXPECT_TRUE(d["held"]["game"]["tileHeld"].GetBool());
        EXPECT_EQ(text(d["held"]["game"]["selectedTile"]), "[5,4]");

        // Carried up, the tile has made the lines; the cursor went with it.
        const auto& swapped = d["swapped"]["game"];
        EXPECT_TRUE(swapped["swapDone"].GetBool());
        EXPECT_EQ(text(swapped["board"][4]), "\"34155552\"");
        EXPECT_EQ(text(swapped["board"][5]), "\"12366664\"");
        EXPECT_EQ(text(swapped["cursor"]), "[5,5]");

        EXPECT_TRUE(d["paused"]["game"]["paused"].GetBool());
        EXPECT_EQ(focus(d["paused"]), "41 gamescene/page_e4.png") << "Resume";
        EXPECT_EQ(focus(d["paused-moved"]), "42 gamescene/btn_retry.png");
        const auto& won = d["won"]["game"];
        EXPECT_FALSE(won["paused"].GetBool()) << "Resume went on";
        EXPECT_TRUE(won["levelWon"].GetBool());
        EXPECT_EQ(won["targetsCleared"].GetInt(), 4);
        EXPECT_EQ(focus(d["won"]), "46 gamescene/btn_next.png") << "Next after a win";
        EXPECT_EQ(focus(d["won-moved"]), "45 gamescene/btn_menu.png");
        EXPECT_EQ(d["won"]["store"]["score1-1"].GetInt(), won["starCount"].GetInt());
        EXPECT_STREQ(d["next"]["scene"].GetString(), "GameScene");
        EXPECT_EQ(d["next"]["game"]["level"].GetInt(), 2);
        EXPECT_EQ(d["next"]["store"]["nowsmallLevel"].GetInt(), 2);
    }
    // The controller plays the very game the keys play.
    for (const char* step : {"board", "swapped", "paused", "won"}) {
        SCOPED_TRACE(step);
        EXPECT_EQ(text(pad[step]["game"]), text(keys[step]["game"]));
    }

    // The same session with the swap dragged: the same board after the swap, and after the
    // cascade and the refill.
    Dumps dragged = play(session(KEYS, "drag 535 573 535 663 1\n"), "drag");
    EXPECT_EQ(board(dragged["swapped"]), board(keys["swapped"]));
    EXPECT_EQ(board(dragged["won"]), board(keys["won"]));
    EXPECT_EQ(dragged["won"]["game"]["score"].GetInt(), keys["won"]["game"]["score"].GetInt());
    EXPECT_FALSE(dragged["swapped"]["game"]["cursorShown"].GetBool()) << "the drag hid the cursor";
}

} // namespace
