// The menus end to end through the headless driver: a new player's way from the title into a
// level and back with taps and the Back key, worlds opened by stars, page swipes, the sound
// switches and the title's layout on a tall phone.
#include <gtest/gtest.h>

#include <algorithm>

#include <rapidjson/document.h>

#include <functional>
#include <string>
#include <vector>

#include "support/host_process.h"

namespace {

using rapidjson::Value;

// One dump of the game, parsed.
class Dump {
public:
    // Parse copies the strings into the document, so the text may go away afterwards. The other
    // methods look members up without checking, so valid() has to hold before they are used.
    explicit Dump(const std::string& text) { m_doc.Parse(text.c_str()); }
    bool valid() const { return !m_doc.HasParseError() && m_doc.IsObject(); }

    std::string scene() const { return m_doc["scene"].IsString() ? m_doc["scene"].GetString() : ""; }
    bool stored(const char* key) const { return m_doc["store"].HasMember(key); }
    // The key must be there and hold an integer, or rapidjson asserts; where it may be missing,
    // ask stored() first. The same goes for storedBool with a bool.
    int storedInt(const char* key) const { return m_doc["store"][key].GetInt(); }
    bool storedBool(const char* key) const { return m_doc["store"][key].GetBool(); }
    size_t sent(const std::string& action) const {
        size_t n = 0;
        for (const Value& text : m_doc["bridge_out"].GetArray()) {
            // The closing quote belongs to the search text, so "show" does not count "showExit".
            // Each message is itself a string of JSON and adds one at most, however often the
            // action stands in it.
            n += std::string(text.GetString()).find("\"eventcode\":\"" + action + "\"") != std::string::npos;
        }
        return n;
    }
    bool logged(const std::string& line) const {
        for (const Value& text : m_doc["log"].GetArray()) {
            if (line == text.GetString()) {
                return true;
            }
        }
        return false;
    }
    // Goes through the recorded calls in order and lets the last one that concerns the music
    // decide: play, pause, resume gives true. Other calls leave the state as it was, and without
    // any call the music counts as silent.
    bool musicPlaying() const {
        bool playing = false;
        for (const Value& call : m_doc["audio"].GetArray()) {
            std::string name = call["call"].GetString();
            playing = name == "playBackgroundMusic" || name == "resumeBackgroundMusic"  ? true
                      : name == "stopBackgroundMusic" || name == "pauseBackgroundMusic" ? false
                                                                                        : playing;
        }
        return playing;
    }
    // This is not an object on every screen, so tests check IsObject() before they read its
    // members where that is in doubt.
    const Value& game() const { return m_doc["game"]; }
    // The screen layer: the running scene's first child.
    const Value& screen() const { return m_doc["nodes"]["children"][0]; }

    // The first node below the screen that matches, depth first; null when none does.
    const Value* find(const std::function<bool(const Value&)>& match) const {
        // The result points into this dump's document, so the Dump must live as long as the
        // pointer is used. The screen layer itself is not tested, only what lies below it.
        return findIn(screen(), match);
    }
    const Value* withTag(const std::string& type, int tag) const {
        return find(
            [&](const Value& n) { return type == n["type"].GetString() && n["tag"].GetInt() == tag; });
    }
    // A direct child of the screen layer.
    const Value* screenChild(int tag) const {
        // Looks one level down only, so a node deeper in the tree with the same tag is not
        // mistaken for the page or layer that is wanted.
        for (const Value& child : screen()["children"].GetArray()) {
            if (child["tag"].GetInt() == tag) {
                return &child;
            }
        }
        return nullptr;
    }
    // A child of the running scene beside the screen layer (the game's dialogs and notes).
    const Value* overlay(int tag) const {
        // Dialogs are not below the screen layer, so find and withTag do not reach them; this is
        // the way to them.
        for (const Value& child : m_doc["nodes"]["children"].GetArray()) {
            if (child["tag"].GetInt() == tag) {
                return &child;
            }
        }
        return nullptr;
    }
    static const Value* below(const Value& node, int tag) {
        return findIn(node, [&](const Value& n) { return n["tag"].GetInt() == tag; });
    }
    // The texts of the labels under a node, depth first, as read (a text broken over lines reads
    // with a space where it breaks).
    static std::vector<std::string> texts(const Value& node) {
        // The text of the node itself is left out. Each child's text comes before the texts below
        // it, which gives the reading order the tests compare with.
        std::vector<std::string> out;
        for (const Value& child : node["children"].GetArray()) {
            if (child.HasMember("text")) {
                std::string text = child["text"].GetString();
                std::replace(text.begin(), text.end(), '\n', ' ');
                out.push_back(text);
            }
            std::vector<std::string> more = texts(child);
            out.insert(out.end(), more.begin(), more.end());
        }
        return out;
    }
    // "X Y" of a node's centre on the screen, ready for a tap line.
    static std::string centre(const Value& node) {
        // to_string writes six decimals, such as "400.000000 540.000000", which the script's tap
        // line takes as well as whole numbers.
        return std::to_string(node["worldCenter"][0].GetFloat()) + " " +
               std::to_string(node["worldCenter"][1].GetFloat());
    }

private:
    // A child is tested before its own children and before its later siblings, so with duplicate
    // tags the first in tree order wins.
    static const Value* findIn(const Value& node, const std::function<bool(const Value&)>& match) {
        for (const Value& child : node["children"].GetArray()) {
            if (match(child)) {
                return &child;
            }
            if (const Value* found = findIn(child, match)) {
                return found;
            }
        }
        return nullptr;
    }
    rapidjson::Document m_doc;
};

// Each play() starts the program anew and runs its script from the first line, but all runs of one
// test share a save folder. Tests use this in passes: a first run shows where a button is, and the
// next repeats the same script and goes on to tap it. A new fixture, and so a new folder, is made
// for each test.
class MenuFlow : public ::testing::Test {
protected:
    // Runs a script in which "snap" lines stand for dumps; returns the dumps in order.
    std::vector<Dump> play(const std::string& script, const std::vector<std::string>& options = {}) {
        std::string text;
        int snaps = 0;
        size_t start = 0;
        // Splits the script by hand so that a last line without a line break is still taken. Every
        // line is copied as it stands, except one that is exactly "snap", which becomes a dump
        // into the next numbered file.
        while (start < script.size()) {
            size_t end = script.find('\n', start);
            std::string line =
                script.substr(start, end == std::string::npos ? std::string::npos : end - start);
            start = end == std::string::npos ? script.size() : end + 1;
            text +=
                line == "snap" ? "dump " + m_folder.file("dump" + std::to_string(snaps++) + ".json") : line;
            text += "\n";
        }
        std::vector<std::string> args = {"--headless",
                                         "--save-dir",
                                         m_folder.file("save"),
                                         "--seed",
                                         "7",
                                         "--script",
                                         m_folder.write("script.txt", text)};
        // The options come last, after the fixed arguments, so a test can add to them, as the one
        // with --frame does.
        args.insert(args.end(), options.begin(), options.end());
        hostproc::Result result = hostproc::match3(args);
        // EXPECT and not ASSERT, because GoogleTest's fatal checks return without a value and
        // cannot stand in a function that returns one.
        EXPECT_EQ(result.exitCode, 0) << result.err;
        std::vector<Dump> dumps;
        for (int i = 0; i < snaps; ++i) {
            // The files are numbered from 0 in every run and so are written over by the next one;
            // parsing them here keeps the earlier dumps usable after another play().
            dumps.emplace_back(m_folder.read("dump" + std::to_string(i) + ".json"));
            EXPECT_TRUE(dumps.back().valid()) << "dump " << i;
        }
        return dumps;
    }

    // Store lines for an unbroken run of won levels of a world worth that many stars.
    static std::string wonStars(int world, int stars) {
        std::string lines;
        // Gives three stars to each level until fewer are left: 80 stars make 26 levels with 3 and
        // a 27th with 2. Zero stars give an empty text.
        for (int level = 1; stars > 0; ++level) {
            int now = std::min(stars, 3);
            lines += "store set score" + std::to_string(world) + "-" + std::to_string(level) + " int " +
                     std::to_string(now) + "\n";
            stars -= now;
        }
        return lines;
    }

    hostproc::TempFolder m_folder;
};

// Design-pixel places on an 800 x 1280 frame.
constexpr const char* PLAY_BUTTON = "400 540";
constexpr const char* WORLD_1 = "236 945";
constexpr const char* WORLD_2 = "568 700";
constexpr const char* WORLD_3 = "232 450";
constexpr const char* LEVEL_1 = "145 980";
constexpr const char* LEVEL_2 = "324 980";

// The first run makes seven dumps and yields the place of the Menu button. The second repeats
// those steps, so its dumps 0 to 6 stand for the same moments and the new ones begin at 7.
TEST_F(MenuFlow, ANewPlayerGoesFromTheTitleIntoTheFirstLevelAndBackWithTapsAndBack) {
    std::string toLevel = std::string("frames 5\nsnap\n") + "tap " + PLAY_BUTTON + "\nwait 0.3\nsnap\n" +
                          "tap " + WORLD_2 + "\ntap " + WORLD_3 + "\nwait 0.3\nsnap\n" + "tap " + WORLD_1 +
                          "\nwait 0.3\nsnap\n" + "tap " + LEVEL_2 + "\nwait 0.3\nsnap\n" + "tap " + LEVEL_1 +
                          "\nwait 0.6\nsnap\n" + "key back\nwait 0.2\nsnap\n";
    std::vector<Dump> first = play(toLevel);
    ASSERT_EQ(first.size(), 7u);
    EXPECT_EQ(first[0].scene(), "MainScene");
    EXPECT_TRUE(first[0].musicPlaying()) << "a fresh install plays the music";
    EXPECT_EQ(first[1].scene(), "BigScene");
    EXPECT_EQ(first[2].scene(), "BigScene") << "locked worlds open nothing";
    // Opening a world writes this key, as the tap on world 1 shows next, so its absence means that
    // neither locked world took the tap.
    EXPECT_FALSE(first[2].stored("nowbigLevel"));
    EXPECT_EQ(first[3].scene(), "SmallScene");
    EXPECT_EQ(first[3].storedInt("nowbigLevel"), 1);
    EXPECT_EQ(first[4].scene(), "SmallScene") << "level 2 is locked";
    // The log line shows that the tap did reach the button of level 2. Without it, a tap that
    // missed would pass as a locked level.
    EXPECT_TRUE(first[4].logged("this Point is 2"));
    EXPECT_FALSE(first[4].stored("nowsmallLevel"));
    EXPECT_EQ(first[5].scene(), "GameScene");
    EXPECT_EQ(first[5].storedInt("nowsmallLevel"), 1);
    ASSERT_TRUE(first[6].game().IsObject());
    EXPECT_TRUE(first[6].game()["paused"].GetBool()) << "Back opens the pause page";

    // The pause page's Menu button, then Back twice to the title, and Back there.
    const Value* menuButton = first[6].withTag("MenuItemImage", 40);
    ASSERT_NE(menuButton, nullptr);
    std::vector<Dump> second =
        play(toLevel + "tap " + Dump::centre(*menuButton) + "\nwait 0.3\nsnap\n" +
             "key back\nwait 0.3\nsnap\nkey back\nwait 0.3\nsnap\nkey back\nframes 2\nsnap\n");
    ASSERT_EQ(second.size(), 11u);
    EXPECT_EQ(second[7].scene(), "SmallScene");
    EXPECT_EQ(second[8].scene(), "BigScene");
    // Earlier steps may have sent the same action, so the count is compared with the dump just
    // before and only the one Back between them matters.
    EXPECT_EQ(second[8].sent("showAdmobI"), second[7].sent("showAdmobI") + 1) << "leaving level selection";
    EXPECT_EQ(second[9].scene(), "MainScene");
    EXPECT_TRUE(second[9].musicPlaying());
    EXPECT_EQ(second[10].scene(), "MainScene") << "the app layer decides about the exit";
    EXPECT_EQ(second[10].sent("showExit"), 1u);
    EXPECT_FALSE(second[10].musicPlaying());
    // The title was on screen at the start and again from dump 9 on, and the count has still
    // stayed at one.
    EXPECT_EQ(second[10].sent("showFull"), 1u) << "once per launch";
}

// The app layer has the game ask before it quits and show the leaderboard in its own panels,
// which the driver taps like any button.
TEST_F(MenuFlow, TheExitPromptAndTheLeaderboardAreTheGamesOwnPanels) {
    // The raw strings keep the backslashes, since the script line itself needs the inner quotes
    // escaped. The entry with 62 is stored second but expected first on the board, as World 2
    // Level 2, with 34 below it as World 1 Level 4.
    const std::string toPrompt =
        std::string(R"(store set leaderboard string "[{\"value\":34,\"date\":\"2026-12-01\"},)") +
        R"({\"value\":62,\"date\":\"2026-12-24\"}]")" + "\nframes 5\nkey back\nframes 2\n";
    std::vector<Dump> first = play(toPrompt + "snap\n");
    ASSERT_EQ(first.size(), 1u);
    const Value* prompt = first[0].overlay(7002);
    ASSERT_NE(prompt, nullptr) << "Back on the title opens the prompt";
    EXPECT_EQ(Dump::texts(*prompt), (std::vector<std::string>{"QUIT", "Quit the game?"}));
    const Value* yes = Dump::below(*prompt, 7010);
    const Value* no = Dump::below(*prompt, 7011);
    // Both pointers are used below to build tap lines, so a missing button has to end the test
    // here.
    ASSERT_TRUE(yes && no);

    // The three dumps follow the prompt being closed by No, the prompt being opened again and
    // closed by Back, and the tap on the ranking button. That tap needs the prompt gone to reach
    // the title.
    std::vector<Dump> dumps =
        play(toPrompt + "tap " + Dump::centre(*no) + "\nframes 2\nsnap\n" +
             "key back\nframes 2\nkey back\nframes 2\nsnap\n" + "tap 161 230\nframes 2\nsnap\n");
    ASSERT_EQ(dumps.size(), 3u);
    EXPECT_EQ(dumps[0].overlay(7002), nullptr) << "No closes it";
    EXPECT_EQ(dumps[0].scene(), "MainScene");
    EXPECT_EQ(dumps[1].overlay(7002), nullptr) << "Back closes it";
    // Back was pressed three times: the first and second opened the prompt and sent the action,
    // the third only closed it.
    EXPECT_EQ(dumps[1].sent("showExit"), 2u) << "the Back that closed the prompt reached no further";
    const Value* board = dumps[2].overlay(7003);
    ASSERT_NE(board, nullptr) << "the ranking button opens the board";
    EXPECT_EQ(Dump::texts(*board),
              (std::vector<std::string>{"LEADERBOARD", "1.", "World 2 \u00b7 Level 2", "Dec 24, 2026", "2.",
                                        "World 1 \u00b7 Level 4", "Dec 1, 2026"}));
    const Value* close = Dump::below(*board, 7012);
    ASSERT_NE(close, nullptr);

    // Yes ends the program before the script is through, so this run calls match3 directly and
    // takes no dumps. The lines after the tap are there so that the driver still has something
    // left to run when the game ends; the message from the driver confirms it.
    hostproc::Result ended =
        hostproc::match3({"--headless", "--save-dir", m_folder.file("save"), "--script",
                          m_folder.write("yes.txt", toPrompt + "tap " + Dump::centre(*yes) +
                                                        "\nframes 2\nkey back\nframes 2\n")});
    EXPECT_EQ(ended.exitCode, 0);
    EXPECT_NE(ended.err.find("exit prompt: yes; the game ends"), std::string::npos) << ended.err;
    EXPECT_NE(ended.err.find("driver: the game ended itself at script line"), std::string::npos);
}

// A board whose one swap, (5,4) up to (5,5), makes two lines of four through the four targets of
// level 1-1.
constexpr const char* WINNING_BOARD =
    "set-board 34123412 12341234 34123412 12341234 34155652 12366564 34123412 12341234 34123412 12341234\n"
    "frames 2\n"
    "drag 535 573 535 663\n";

// The swap makes row 5 read 34155552 and row 4 read 12366664, so four 5s and four 6s line up in
// columns 3 to 6. Three runs follow one another, each needing a button's place from the one
// before: the result page's Next, then the pause page's Menu.
TEST_F(MenuFlow, AWonLevelLeadsToTheNextAndTheMenusShowItOpen) {
    std::string toResult = std::string("tap ") + PLAY_BUTTON + "\nwait 0.3\ntap " + WORLD_1 +
                           "\nwait 0.3\ntap " + LEVEL_1 + "\nwait 0.6\ntap 400 100\nwait 1\n" +
                           WINNING_BOARD + "wait 4\nsnap\n";
    std::vector<Dump> first = play(toResult);
    ASSERT_EQ(first.size(), 1u);
    ASSERT_TRUE(first[0].game().IsObject());
    ASSERT_TRUE(first[0].game()["levelWon"].GetBool());
    EXPECT_EQ(first[0].storedInt("score1-1"), 3);
    const Value* next = first[0].withTag("MenuItemImage", 46);
    ASSERT_NE(next, nullptr);

    // Dump 0 is the result page again, because toResult ends with a snap of its own; dump 1 is the
    // next level and dump 2 its pause page.
    std::vector<Dump> dumps =
        play(toResult + "tap " + Dump::centre(*next) + "\nwait 0.6\nsnap\n" + "key back\nwait 0.3\nsnap\n");
    ASSERT_EQ(dumps.size(), 3u);
    EXPECT_EQ(dumps[1].scene(), "GameScene");
    EXPECT_EQ(dumps[1].storedInt("nowsmallLevel"), 2);
    EXPECT_EQ(dumps[1].game()["level"].GetInt(), 2);
    const Value* menu = dumps[2].withTag("MenuItemImage", 40);
    ASSERT_NE(menu, nullptr);

    // menu points into the old dumps. The script text is built before the assignment replaces
    // them, so reading it here is fine, but it must not be used after this statement.
    dumps = play(toResult + "tap " + Dump::centre(*next) + "\nwait 0.6\nkey back\nwait 0.3\ntap " +
                 Dump::centre(*menu) + "\nwait 0.3\nsnap\nkey back\nwait 0.3\nkey back\nwait 0.3\nsnap\n");
    ASSERT_EQ(dumps.size(), 3u);
    EXPECT_EQ(dumps[1].scene(), "SmallScene");
    const Value* levels = dumps[1].screenChild(7);
    ASSERT_NE(levels, nullptr);
    // Level buttons carry their level number as tag, and their picture is the child with tag 4. A
    // missing button or picture gives an empty string, which fails the comparisons below with a
    // readable message.
    auto pictureOf = [&](int level) -> std::string {
        for (const Value& button : (*levels)["children"].GetArray()) {
            if (button["tag"].GetInt() == level) {
                for (const Value& child : button["children"].GetArray()) {
                    if (child["tag"].GetInt() == 4) {
                        return child["image"].GetString();
                    }
                }
            }
        }
        return "";
    };
    // Level 3 serves as the contrast: only the level after the won one changes its picture, and
    // the one beyond keeps the locked look.
    EXPECT_EQ(pictureOf(2), "firstpage/stages_e.png") << "the won level opened the next";
    EXPECT_EQ(pictureOf(3), "firstpage/stages_e1.png");
    EXPECT_EQ(dumps[2].scene(), "MainScene");
}

// The buttons that lead to a phone's store still send their actions, and the desktop answers
// each with a short note in the game: rate and more games on the title, RATE on a won level.
TEST_F(MenuFlow, TheStoreButtonsGiveAShortNote) {
    const std::string toResult = std::string("tap ") + PLAY_BUTTON + "\nwait 0.3\ntap " + WORLD_1 +
                                 "\nwait 0.3\ntap " + LEVEL_1 + "\nwait 0.6\ntap 400 100\nwait 1\n" +
                                 WINNING_BOARD + "wait 4\nsnap\n";
    std::vector<Dump> result = play(toResult);
    ASSERT_EQ(result.size(), 1u);
    const Value* rate = result[0].withTag("MenuItemImage", 1113);
    ASSERT_NE(rate, nullptr);
    // The title's two buttons come first and the same run then plays on to the won level. Dump 3
    // is the snap inside toResult, so the note for RATE is in dump 4.
    std::vector<Dump> dumps =
        play("frames 5\ntap 325 190\nframes 2\nsnap\nwait 3\nsnap\ntap 489 190\nframes 2\nsnap\n" + toResult +
             "tap " + Dump::centre(*rate) + "\nframes 2\nsnap\n");
    ASSERT_EQ(dumps.size(), 5u);
    // No plate and a plate without labels both give an empty list, which is what the check after
    // the three seconds of waiting expects.
    auto note = [](const Dump& dump) {
        const Value* plate = dump.overlay(7001);
        return plate ? Dump::texts(*plate) : std::vector<std::string>{};
    };
    EXPECT_EQ(note(dumps[0]), (std::vector<std::string>{"Rating opens the store on a phone"}));
    EXPECT_EQ(dumps[0].sent("Rating"), 1u);
    EXPECT_EQ(note(dumps[1]), std::vector<std::string>{}) << "the note fades away";
    EXPECT_EQ(note(dumps[2]), (std::vector<std::string>{"More games open in the store on a phone"}));
    EXPECT_EQ(dumps[2].sent("More"), 1u);
    EXPECT_EQ(note(dumps[4]), (std::vector<std::string>{"Rating opens the store on a phone"}));
    // RATE on the result page sends an action of its own, not the title's "Rating", though the
    // note reads the same.
    EXPECT_EQ(dumps[4].sent("ShowStar"), 1u);
}

TEST_F(MenuFlow, StarsOpenTheLaterWorlds) {
    struct Case {
        std::string stars;
        const char* world;
        int opened; // 0: nothing opens
    };
    // The cases stand right at the limits: world 2 stays shut at 79 stars and opens at 80. World 3
    // looks at the stars of both earlier worlds together: 80 + 69 = 149 is too few, 90 + 60 = 150
    // is enough.
    const Case cases[] = {
        {wonStars(1, 79), WORLD_2, 0},
        {wonStars(1, 80), WORLD_2, 2},
        {wonStars(1, 80) + wonStars(2, 69), WORLD_3, 0},
        {wonStars(1, 90) + wonStars(2, 60), WORLD_3, 3},
    };
    for (const Case& c : cases) {
        // All four runs share the save folder, so the reset is needed: without it the stars and
        // the nowbigLevel key of an earlier case would still be there and the cases where nothing
        // opens would fail.
        std::vector<Dump> dumps = play("store reset\n" + c.stars + "tap " + PLAY_BUTTON + "\nwait 0.3\ntap " +
                                       c.world + "\nwait 0.3\nsnap\n");
        ASSERT_EQ(dumps.size(), 1u);
        SCOPED_TRACE(c.stars.size());
        if (c.opened == 0) {
            EXPECT_EQ(dumps[0].scene(), "BigScene");
            EXPECT_FALSE(dumps[0].stored("nowbigLevel"));
        } else {
            EXPECT_EQ(dumps[0].scene(), "SmallScene");
            EXPECT_EQ(dumps[0].storedInt("nowbigLevel"), c.opened);
        }
    }
}

TEST_F(MenuFlow, SwipesOfMoreThan260PixelsAndTheArrowsTurnThePages) {
    // The second page lies one frame width to the right, at 800, while the first is shown, and at
    // 0 when it is in view itself. The pointer is not checked, so the dump must be from the level
    // selection.
    auto secondPageX = [](const Dump& d) { return (*d.screenChild(8))["x"].GetFloat(); };
    // Each step starts on the page the one before left. From 600 to 340 is exactly 260 and turns
    // nothing, from 600 to 339 is 261 and does; the arrows are then tried at the ends, where there
    // is no page to go to.
    std::vector<Dump> dumps = play(std::string("tap ") + PLAY_BUTTON + "\nwait 0.3\ntap " + WORLD_1 +
                                   "\nwait 0.3\n" + "drag 600 140 340 140\nwait 0.3\nsnap\n" + // 260: a tap
                                   "drag 600 140 339 140\nwait 0.3\nsnap\n" + // 261: next page
                                   "tap 571 220\nwait 0.3\nsnap\n" +          // next arrow on the last page
                                   "drag 300 140 700 140\nwait 0.3\nsnap\n" + // back to the first page
                                   "tap 228 220\nwait 0.3\nsnap\n"); // previous arrow on the first page
    ASSERT_EQ(dumps.size(), 5u);
    EXPECT_EQ(secondPageX(dumps[0]), 800);
    EXPECT_EQ(secondPageX(dumps[1]), 0);
    EXPECT_EQ(secondPageX(dumps[2]), 0);
    EXPECT_EQ(secondPageX(dumps[3]), 800);
    EXPECT_EQ(secondPageX(dumps[4]), 800);
    // Still being here shows that none of the drags and arrow taps opened a level or left the
    // screen.
    EXPECT_EQ(dumps[4].scene(), "SmallScene");
}

TEST_F(MenuFlow, TheSoundSwitchesWriteTheStoreAndGovernTheMusic) {
    // The dump is taken before the panel is opened, as the switches are in the tree already. The
    // wait lets the panel finish opening, so that the taps land on them.
    std::string openPanel = "frames 2\nsnap\ntap 653 230\nwait 1.6\n";
    std::vector<Dump> first = play(openPanel);
    const Value* musicOff = first[0].withTag("MenuItemImage", 15);
    const Value* musicOn = first[0].withTag("MenuItemImage", 14);
    const Value* effectsOff = first[0].withTag("MenuItemImage", 17);
    ASSERT_TRUE(musicOff && musicOn && effectsOff);
    // Dump 0 is the one inside openPanel, so the four taps belong to dumps 1 to 4: music on, music
    // off, effects off, music on.
    std::vector<Dump> dumps = play(openPanel + "tap " + Dump::centre(*musicOn) + "\nsnap\n" + "tap " +
                                   Dump::centre(*musicOff) + "\nsnap\n" + "tap " + Dump::centre(*effectsOff) +
                                   "\nsnap\n" + "tap " + Dump::centre(*musicOn) + "\nsnap\n");
    ASSERT_EQ(dumps.size(), 5u);
    // Music plays here without the key being stored, so a missing key counts as on. stored() is
    // used because storedBool needs the key to exist.
    EXPECT_FALSE(dumps[1].stored("musicbgopen")) << "music on while on writes nothing";
    EXPECT_TRUE(dumps[1].musicPlaying());
    EXPECT_FALSE(dumps[2].storedBool("musicbgopen"));
    EXPECT_FALSE(dumps[2].musicPlaying());
    EXPECT_FALSE(dumps[3].storedBool("musicEffOpen"));
    EXPECT_TRUE(dumps[4].storedBool("musicbgopen"));
    EXPECT_TRUE(dumps[4].musicPlaying());
}

TEST_F(MenuFlow, OnA1080x1920PhoneTheTitleButtonsFollowTheFitScale) {
    std::vector<Dump> dumps = play("frames 2\nsnap\n", {"--frame", "1080x1920"});
    ASSERT_EQ(dumps.size(), 1u);
    const Value* ranking = dumps[0].withTag("MenuItemImage", 10);
    const Value* rate = dumps[0].withTag("MenuItemImage", 11);
    ASSERT_TRUE(ranking && rate);
    EXPECT_NEAR((*ranking)["x"].GetFloat(), 144.9f, 1e-3);
    EXPECT_EQ((*ranking)["y"].GetFloat(), 207.0f);
    EXPECT_NEAR((*rate)["x"].GetFloat(), 292.5f, 1e-3);
    EXPECT_EQ((*rate)["y"].GetFloat(), 171.0f);
    EXPECT_NEAR((*ranking)["scaleX"].GetFloat(), 0.9f, 1e-6);
}

} // namespace
