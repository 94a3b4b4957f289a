// `match3 --map FILE.tmx --time S`: the real program plays a designer's map through the headless
// driver to a win, keeps nothing of it in the store, and its result page offers Retry and Menu.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <vector>

#include "support/host_json.h"
#include "support/host_process.h"
#include "support/level_map.h"

namespace {

// One single-clear target in the middle of the bottom row.
const levelmap::LayerRows ONE_TARGET = {"........", "........", "........", "........", "........",
                                        "........", "........", "........", "........", "...9...."};
// Bottom row 36622526: moving the 2 at (6, 0) left makes 2 2 2 over the target at (3, 0); no line
// stands on the board before that.
const char* ONE_WINNING_MOVE = "set-board 25432462 25152536 61353632 46312263 21634514 36566126 56634542 "
                               "41136564 63426423 36622526";

// The map is ten full rows of ground eight cells wide, one target in the props layer and an empty
// third layer. The tile set files go into the same folder as mine.tmx, and the returned path is
// what the tests pass to --map.
std::string writeMapFile(const hostproc::TempFolder& folder) {
    return folder.write("mine.tmx", levelmap::levelXml(levelmap::tileSetFilesFrom(folder.path()),
                                                       levelmap::LayerRows(10, "11111111"), ONE_TARGET,
                                                       levelmap::LayerRows(10, "........")));
}

TEST(MapPlay, TheDriverWinsAMapFileThatKeepsNothing) {
    hostproc::TempFolder folder;
    const std::string map = writeMapFile(folder);
    // The order matters: set-board has to come after the fill, or the fill would overwrite the
    // known board, and before.json is written between set-board and the drag so the win can be put
    // down to that one move. Cells are 90 pixels apart: 625 is column 6 and 535 column 5, both at
    // y 213 in row 0. The swap turns 36622526 into 36622256, a line in columns 3 to 5.
    const std::string script = std::string("frames 30\n"
                                           "tap 400 640\n" // the goal tip goes and the board fills
                                           "wait 4\n") +
                               ONE_WINNING_MOVE +
                               "\n"
                               "frames 2\n"
                               "dump " +
                               folder.file("before.json") +
                               "\n"
                               "drag 625 213 535 213\n"
                               "wait 6\n"
                               "dump -\n";
    // The fixed seed makes the first fill repeatable, which the check of before.json relies on.
    // "dump -" writes to standard output, so the final state is read from r.out and not from a
    // file.
    hostproc::Result r =
        hostproc::match3({"--assets", MATCH3_ASSETS, "--save-dir", folder.file("save"), "--seed", "3",
                          "--map", map, "--time", "50", "--script", folder.write("script.txt", script)});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    rapidjson::Document before = hostjson::parse(folder.read("before.json"));
    // A fill that happened to make a line over column 3 of the bottom row would end the level
    // before the scripted move, and the later checks would then prove nothing about the drag.
    ASSERT_FALSE(before["game"]["levelOver"].GetBool())
        << "the first fill cleared the target: pick another seed";
    rapidjson::Document dump = hostjson::parse(r.out);
    // This has to stop the test: looking up members of a value that is not an object is an
    // assertion failure inside rapidjson, which would hide the output printed here.
    ASSERT_TRUE(dump["game"].IsObject()) << r.out.substr(0, 300);
    const rapidjson::Value& game = dump["game"];
    EXPECT_TRUE(game["fromMapFile"].GetBool());
    EXPECT_EQ(game["timeLimit"].GetInt(), 50);
    EXPECT_TRUE(game["levelOver"].GetBool());
    EXPECT_TRUE(game["levelWon"].GetBool());
    EXPECT_GT(game["starCount"].GetInt(), 0);

    // rfind(prefix, 0) returns 0 only when the key begins with the prefix, so "score1-1" or
    // "nowbigLevel" would fail here. "bestscore" needs its own check because it does not begin
    // with "score".
    for (const auto& member : dump["store"].GetObject()) {
        const std::string key = member.name.GetString();
        EXPECT_NE(key.rfind("score", 0), 0u) << key;
        EXPECT_NE(key.rfind("bestscore", 0), 0u) << key;
        EXPECT_NE(key.rfind("now", 0), 0u) << key << ": no world or level was chosen";
    }
    // The whole list of messages is flattened to one string, so the name is found wherever in a
    // message it stands.
    EXPECT_EQ(hostjson::compact(dump["bridge_out"]).find("GoogleSbLeader"), std::string::npos);

    // The buttons are looked up below the page and not in the whole tree, so a button with the
    // same tag elsewhere cannot satisfy the check. Next has to be absent, while Menu and Retry
    // have to be there.
    const rapidjson::Value* page = hostjson::findTag(dump["nodes"], 43);
    ASSERT_NE(page, nullptr) << "no result page";
    EXPECT_NE(hostjson::findTag(*page, 45), nullptr) << "Menu";
    EXPECT_NE(hostjson::findTag(*page, 47), nullptr) << "Retry";
    EXPECT_EQ(hostjson::findTag(*page, 46), nullptr) << "Next";
}

// The first run plays and records, the second gets the recording with the same --map and --time
// but no --seed. Equal game states at the end show that the recording and those two options are
// enough to repeat the play.
TEST(MapPlay, ARecordingSaysHowToReplayTheMapFileAndReplaysWithIt) {
    hostproc::TempFolder folder;
    const std::string map = writeMapFile(folder);
    const std::string script = std::string("frames 30\ntap 400 640\nwait 4\n") + ONE_WINNING_MOVE +
                               "\nframes 2\ndrag 625 213 535 213\nwait 6\n";
    // The dump line is added only here, since the script part before it is the play itself; the
    // replay run looks at its end state with a script of its own.
    hostproc::Result played = hostproc::match3(
        {"--assets", MATCH3_ASSETS, "--save-dir", folder.file("save1"), "--seed", "3", "--map", map, "--time",
         "50", "--script", folder.write("script.txt", script + "dump " + folder.file("played.json") + "\n"),
         "--record", folder.file("rec.txt")});
    ASSERT_EQ(played.exitCode, 0) << played.err;
    const std::string recording = folder.read("rec.txt");
    // The comment inside the recording must name this very map path and time, because they are the
    // options the second run below has to be given again.
    EXPECT_NE(recording.find("# a map file was played: replay with match3 --map " + map +
                             " --time 50 --replay FILE"),
              std::string::npos)
        << recording;

    // Replayed as a received recording is, then a script of our own looks at where it ended.
    hostproc::Result replayed =
        hostproc::match3({"--assets", MATCH3_ASSETS, "--map", map, "--time", "50", "--replay",
                          folder.file("rec.txt"), "--script", folder.write("end.txt", "dump -\n")});
    ASSERT_EQ(replayed.exitCode, 0) << replayed.err;
    rapidjson::Document original = hostjson::parse(folder.read("played.json"));
    rapidjson::Document again = hostjson::parse(replayed.out);
    EXPECT_TRUE(again["game"]["levelWon"].GetBool());
    // Only the game part is compared, as compact text, so a difference in any of its fields fails
    // the test while the rest of the two dumps may differ.
    EXPECT_EQ(hostjson::compact(again["game"]), hostjson::compact(original["game"]));
}

// The texts of the labels under node, in the order of the tree.
void labelTexts(const rapidjson::Value& node, std::vector<std::string>& out) {
    // The node's own text goes in before those of its children, so the first entry is the first
    // label met from the top of the tree. Nodes without a text are skipped, but their children are
    // still visited.
    if (node.HasMember("text") && node["text"].IsString()) {
        out.push_back(node["text"].GetString());
    }
    for (const auto& child : node["children"].GetArray()) {
        labelTexts(child, out);
    }
}

// The widths at which the labels under node are drawn, in the order of labelTexts.
void labelScales(const rapidjson::Value& node, std::vector<double>& out) {
    // This condition and the order of the walk must stay the same as in labelTexts: the caller
    // takes scales[0] as the scale of texts[0].
    if (node.HasMember("text") && node["text"].IsString()) {
        out.push_back(node["scaleX"].GetDouble());
    }
    for (const auto& child : node["children"].GetArray()) {
        labelScales(child, out);
    }
}

// A text as the page shows it on one line: a line break stands for a space, or, inside a word
// too long for a line, for nothing.
std::string linesJoined(const std::string& text, const std::string& meant) {
    std::string out;
    for (char c : text) {
        // The length of out is the position reached in meant. For meant "ab cd", the break in
        // "ab\ncd" falls where a space is expected and becomes one; for "abcd", the break in
        // "ab\ncd" falls on the c and is dropped. The size test keeps the index inside meant when
        // the text is longer.
        const bool space = out.size() < meant.size() && meant[out.size()] == ' ';
        if (c != '\n' || space) {
            out += c == '\n' ? ' ' : c;
        }
    }
    return out;
}

// A map that check rejects is not played: the can't-load page says the first of check's problems
// (and how many more) and offers Retry.
TEST(MapPlay, AMapThatCheckRejectsShowsItsFirstProblemInsteadOfPlaying) {
    using levelmap::LayerRows;
    hostproc::TempFolder folder;
    const std::string tileSets = levelmap::tileSetFilesFrom(folder.path());
    const LayerRows ground(10, "11111111"), nothing(10, "........");
    LayerRows stoneRow = ground;
    stoneRow[3] = "66666666";
    LayerRows unknownTile = nothing;
    unknownTile[0] = "c.......";
    // Each map differs from a playable one in one respect, so that each reaches the page with its
    // own reason. The first member names the map file and the trace. The nine-wide map needs rows
    // of nine characters in all its layers and the size 9, 10 to agree with them.
    const std::vector<std::pair<std::string, std::string>> maps = {
        {"no-target", levelmap::levelXml(tileSets, ground, nothing, nothing)},
        {"props-hidden", levelmap::mapXml(tileSets, levelmap::layerXml("base", ground) +
                                                        levelmap::layerXml("props", ONE_TARGET, false) +
                                                        levelmap::layerXml("wall", nothing))},
        {"nine-wide", levelmap::mapXml(tileSets,
                                       levelmap::layerXml("base", LayerRows(10, "111111111")) +
                                           levelmap::layerXml("props", LayerRows(10, "........9")) +
                                           levelmap::layerXml("wall", LayerRows(10, ".........")),
                                       9, 10)},
        {"tile-12", levelmap::levelXml(tileSets, ground, ONE_TARGET, unknownTile)},
        {"walled-off", levelmap::levelXml(tileSets, stoneRow, ONE_TARGET, nothing)},
        // A reason with a path wider than the page: it breaks between letters instead of shrinking.
        {"long-path",
         levelmap::mapXml(" <tileset firstgid=\"1\" source=\"" + std::string(150, 'd') + "/gone.tsx\"/>\n",
                          levelmap::layerXml("base", ground) + levelmap::layerXml("props", ONE_TARGET) +
                              levelmap::layerXml("wall", nothing))},
    };
    // Zero means that no page has been measured yet; the first map sets the value and the later
    // ones are held to it.
    double reasonScale = 0;
    // Every map goes through the program twice: the check command gives the expected list of
    // problems, then a normal start must store the same list and show its beginning on the page.
    for (const auto& [name, xml] : maps) {
        SCOPED_TRACE(name);
        const std::string map = folder.write(name + ".tmx", xml);
        hostproc::Result check = hostproc::match3({"--assets", MATCH3_ASSETS, "check", map});
        // A rejected map gives 1, which differs from the 2 expected for command line mistakes at
        // the end of this file.
        ASSERT_EQ(check.exitCode, 1) << check.err;
        std::vector<std::string> problems;
        // The condition adds an empty string and reads the next line into it. The last, failing
        // read therefore leaves one string too many: two lines of output give three entries until
        // the pop_back below.
        for (std::istringstream lines(check.err); std::getline(lines, problems.emplace_back());) {
            ASSERT_EQ(problems.back().rfind(map + ": ", 0), 0u) << problems.back();
            // The 2 stands for the colon and the space after the path; what remains is the bare
            // reason, as the game lists it.
            problems.back().erase(0, map.size() + 2);
        }
        problems.pop_back();

        hostproc::Result r =
            hostproc::match3({"--assets", MATCH3_ASSETS, "--save-dir", folder.file("save"), "--map", map,
                              "--script", folder.write("script.txt", "frames 30\ndump -\n")});
        // Unlike check, a normal start with a rejected map still ends with 0, because the game
        // runs and shows a page about it.
        ASSERT_EQ(r.exitCode, 0) << r.err;
        rapidjson::Document dump = hostjson::parse(r.out);
        const rapidjson::Value& game = dump["game"];
        EXPECT_TRUE(game["levelMissing"].GetBool());
        EXPECT_EQ(game["targetTotal"].GetInt(), 0) << "no board was built";
        std::vector<std::string> loadProblems;
        for (const auto& p : game["loadProblems"].GetArray()) {
            loadProblems.push_back(p.GetString());
        }
        // The vectors are compared whole, so the number, the order and the wording of the problems
        // must all agree.
        EXPECT_EQ(loadProblems, problems) << "the checks of check";

        const rapidjson::Value* page = hostjson::findTag(dump["nodes"], 48);
        ASSERT_NE(page, nullptr) << "no can't-load page";
        EXPECT_NE(hostjson::findTag(*page, 47), nullptr) << "Retry";
        std::vector<std::string> texts;
        labelTexts(*page, texts);
        ASSERT_FALSE(texts.empty());
        // The first problem, cut with "…" where it would run past the page's lines.
        std::string first = problems.front();
        // The page leaves out this lead of 18 characters, so it is taken off the expected text
        // too. That happens after the comparison of the lists, where it still belongs to the
        // problem.
        if (first.rfind("cannot be loaded: ", 0) == 0) {
            first.erase(0, 18);
        }
        std::string shown = linesJoined(texts[0], first);
        const std::string ellipsis = "\u2026";
        // Sizes are in bytes and the ellipsis takes several. The size test comes first because the
        // subtraction would wrap around for a shorter text.
        if (shown.size() > ellipsis.size() &&
            shown.compare(shown.size() - ellipsis.size(), ellipsis.size(), ellipsis) == 0) {
            shown.erase(shown.size() - ellipsis.size());
            EXPECT_GT(shown.size(), 60u) << "room for more than a few words";
            // A text that was cut must still be an exact beginning of the problem, with nothing
            // changed before the ellipsis.
            EXPECT_EQ(first.rfind(shown, 0), 0u) << shown;
        } else {
            EXPECT_EQ(shown, first);
        }
        // Every reason is drawn at the page's one size, however long it is.
        std::vector<double> scales;
        labelScales(*page, scales);
        // For the first map this compares the scale with itself; from the second on it shows that
        // a longer reason is broken or cut and not drawn smaller.
        reasonScale = reasonScale ? reasonScale : scales[0];
        EXPECT_NEAR(scales[0], reasonScale, 1e-6);
        // Three problems give the first one as text and "and 2 more problems" as the second label;
        // a single problem must not bring a second label at all.
        if (problems.size() > 1) {
            ASSERT_EQ(texts.size(), 2u);
            EXPECT_EQ(texts[1], "and " + std::to_string(problems.size() - 1) + " more problems");
        } else {
            EXPECT_EQ(texts.size(), 1u);
        }
    }
}

TEST(MapPlay, CommandLineMistakesExitWithTwo) {
    hostproc::TempFolder folder;
    // The first member holds the arguments, the second the message standard error must begin with.
    // More text may follow it, since only the start is compared.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"--map", folder.file("none.tmx"), "--headless"},
         "match3: --map: no map file " + folder.file("none.tmx")},
        {{"--time", "30", "--headless"}, "match3: --time goes with --map"},
        {{"--map", "x.tmx", "--time", "0"}, "match3: --time needs whole seconds from 1 to 3600, not \"0\""},
        {{"--map", "x.tmx", "--level", "1-2"}, "match3: --map and --level cannot be combined"},
    };
    for (const auto& [args, message] : cases) {
        SCOPED_TRACE(message);
        std::vector<std::string> all = {"--save-dir", folder.file("save")};
        all.insert(all.end(), args.begin(), args.end());
        hostproc::Result r = hostproc::match3(all);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_EQ(r.err.rfind(message, 0), 0u) << r.err;
    }
}

} // namespace
