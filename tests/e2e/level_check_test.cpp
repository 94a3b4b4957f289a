// `match3 check`: small maps with one kind of fault each get exactly the lines that name it, the
// game's own levels and a map that Tiled wrote pass, and the exit code says which it was. Problem
// lines are errors (standard error, which Tiled's Issues view shows); the summary is not (standard
// output, Tiled's Console), so a map that passes shows no error in Tiled.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/base/Log.h"
#include "engine/base/Utf8.h"
#include "support/host_process.h"
#include "support/level_map.h"

namespace {

using levelmap::LayerRows;

// Paints small levels as rows of characters, writes them as map files into a temporary folder,
// runs the real program's check command on them and compares what it prints. Problems come on
// standard output, one line each and starting with the map's path; the summary goes to standard
// error. The exit code is 0 for no problems, 1 for problems in the maps and 2 for a mistake on the
// command line. Most cases start from a sound level and change a few cells, so that the expected
// lines can be listed in full.
const LayerRows GROUND(10, "11111111");
// A dot is an empty cell: a hole on the base layer, no piece on the props and wall layers.
const LayerRows NOTHING(10, "........");
// One target in the middle of the bottom row.
const LayerRows ONE_TARGET = {"........", "........", "........", "........", "........",
                              "........", "........", "........", "........", "...9...."};

// The rows are taken by value, so the shared constants stay as they are and calls can be nested to
// change several cells. Row 0 is the top. Tiles above 9 are letters: 'a' is tile 10 and 'b' is
// tile 11.
LayerRows with(LayerRows rows, int column, int row, char tile) {
    rows[size_t(row)][size_t(column)] = tile;
    return rows;
}

// Text after the last newline is dropped, so a final line that lacks its newline counts as
// missing.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        out.push_back(text.substr(start, end - start));
    }
    return out;
}

class LevelCheck : public ::testing::Test {
protected:
    // A map in the test's folder painted with the game's tile set files.
    std::string writeMap(const std::string& name, const std::string& layers, int columns = 8, int rows = 10) {
        return m_folder.write(name, levelmap::mapXml(tileSets(), layers, columns, rows));
    }
    std::string writeLevel(const std::string& name, const LayerRows& base, const LayerRows& props,
                           const LayerRows& wall) {
        return m_folder.write(name, levelmap::levelXml(tileSets(), base, props, wall));
    }
    std::string tileSets() const { return levelmap::tileSetFilesFrom(m_folder.path()); }
    // The assets option has to stand before "check", since what follows that word is taken as map
    // files. An empty list leaves no file arguments.
    hostproc::Result check(const std::vector<std::string>& files) {
        std::vector<std::string> args = {"--assets", MATCH3_ASSETS, "check"};
        args.insert(args.end(), files.begin(), files.end());
        return hostproc::match3(args);
    }

    hostproc::TempFolder m_folder;
};

TEST_F(LevelCheck, EachKindOfFaultGetsOneLineNamingItsCell) {
    struct Case {
        const char* what;
        LayerRows base, props, wall;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"tiles the game does not know",
         with(GROUND, 7, 0, '9'),
         with(ONE_TARGET, 1, 1, 'a'),
         with(NOTHING, 2, 1, '7'),
         {"cell 7,0: the base layer holds tile 9; it takes ground (1 to 5), a stone (6) or nothing for a "
          "hole",
          "cell 1,1: the props layer holds tile 10; it takes targets (7, 8, 9) or nothing",
          "cell 2,1: the wall layer holds tile 7; it takes a wooden wall (10), ice (11) or nothing"}},
        {"a hole inside a column (holes at its top and bottom are fine)",
         with(with(with(GROUND, 0, 3, '.'), 1, 0, '.'), 2, 9, '.'),
         ONE_TARGET,
         NOTHING,
         {"cell 0,3: a hole between cells of its column; holes may only cut a column short at its top or "
          "its bottom"}},
        {"pieces off the board",
         with(with(GROUND, 6, 0, '.'), 5, 5, '6'),
         with(ONE_TARGET, 6, 0, '9'),
         with(NOTHING, 5, 5, 'b'),
         {"cell 6,0: a target on a hole; pieces go on playable cells only",
          "cell 5,5: ice on a stone; pieces go on playable cells only"}},
        {"a cell under stones that no fall or slide reaches",
         with(with(with(GROUND, 2, 8, '6'), 3, 8, '6'), 4, 8, '6'),
         ONE_TARGET,
         NOTHING,
         {"cell 3,9: no tile can reach this cell: tiles fall straight down and slide down past a stone, and "
          "none of them gets here"}},
        {"a wooden wall in a corner walled in by stones",
         with(with(GROUND, 0, 8, '6'), 1, 9, '6'),
         ONE_TARGET,
         with(NOTHING, 0, 9, 'a'),
         {"cell 0,9: this wooden wall can never break: walls break from clears next to them, and no playable "
          "cell touches it"}},
        {"no target",
         GROUND,
         NOTHING,
         NOTHING,
         {"no target: a level is won when its targets are cleared; paint at least one on the props layer"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = writeLevel("broken.tmx", c.base, c.props, c.wall);
        hostproc::Result r = check({path});
        std::vector<std::string> expected;
        for (const std::string& line : c.expected) {
            expected.push_back(path + ": " + line);
        }
        EXPECT_EQ(lines(r.err), expected);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.out, "check: 1 map, " + std::to_string(expected.size()) +
                             (expected.size() == 1 ? " problem\n" : " problems\n"));
    }
}

TEST_F(LevelCheck, OnOnePipeTheSummaryComesAfterEveryProblemLine) {
    // A tile the base layer does not take in every cell: 80 long lines, more than a buffer's worth.
    const std::string path = writeLevel("unknown.tmx", LayerRows(10, "99999999"), ONE_TARGET, NOTHING);
    // The shell takes the program as $0 and its arguments as $@, joins standard error to standard
    // output and then replaces itself with the program. Output to a pipe is normally buffered
    // while standard error is not, so without a flush before the summary it would land among the
    // problem lines.
    hostproc::Result r = hostproc::run("/bin/sh", {"-c", "exec \"$0\" \"$@\" 2>&1", MATCH3_BINARY, "--assets",
                                                   MATCH3_ASSETS, "check", path});
    std::vector<std::string> got = lines(r.out);
    // Makes sure the output really is larger than a 4096-byte buffer; a shorter one would not put
    // the order to the test.
    ASSERT_GT(r.out.size(), 4096u);
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got.back().rfind("check: 1 map, ", 0), 0u) << got.back();
    // The last line is the summary, checked above, so the loop stops one short of it.
    for (size_t i = 0; i + 1 < got.size(); ++i) {
        EXPECT_EQ(got[i].rfind(path + ": ", 0), 0u) << got[i];
    }
}

TEST_F(LevelCheck, MapsTheGameCannotReadAsALevelGetOneLine) {
    const std::string layers = levelmap::layerXml("base", GROUND) + levelmap::layerXml("props", ONE_TARGET) +
                               levelmap::layerXml("wall", NOTHING);
    // The pieces added to the map first: the numbers 1 to 6 would show targets and walls.
    const std::string folder =
        std::filesystem::relative(std::string(MATCH3_ASSETS) + "/tmx", m_folder.path());
    const std::string piecesFirst = " <tileset firstgid=\"1\" source=\"" + folder + "/pieces.tsx\"/>\n" +
                                    " <tileset firstgid=\"7\" source=\"" + folder + "/ground.tsx\"/>\n";
    const std::vector<std::pair<std::string, std::string>> cases = {
        {m_folder.write("not-xml.tmx", "<map width=\"8\""), "cannot be loaded: not valid XML"},
        {m_folder.write("no-tile-set.tmx",
                        levelmap::mapXml(" <tileset firstgid=\"1\" source=\"gone.tsx\"/>\n", layers)),
         "cannot be loaded: tile set file " + m_folder.file("gone.tsx") + " cannot be read"},
        {m_folder.file("missing.tmx"), "cannot be loaded: the map cannot be read"},
        // A read that fails (a bad disk; here memory no process has mapped) is no crash.
        {"/proc/self/mem", "cannot be loaded: the map cannot be read"},
        {writeMap("small.tmx",
                  levelmap::layerXml("base", LayerRows(9, "11111111")) +
                      levelmap::layerXml("props", LayerRows(9, "9.......")) +
                      levelmap::layerXml("wall", LayerRows(9, "........")),
                  8, 9),
         "the map is 8 x 9 tiles of 90 x 90 pixels; a level is 8 x 10 tiles of 90 x 90"},
        {m_folder.write("pieces-first.tmx", levelmap::mapXml(piecesFirst, layers)),
         "tile numbers 1 to 6 must be the ground tile set (ground.tsx) and 7 to 11 the pieces (pieces.tsx, "
         "the "
         "picture 02.png): add the ground to the map first, then the pieces"},
        {writeMap("hidden.tmx", levelmap::layerXml("base", GROUND) +
                                    levelmap::layerXml("props", ONE_TARGET, false) +
                                    levelmap::layerXml("wall", NOTHING)),
         "the visible layers are \"base\", \"wall\" (hidden: \"props\"); the game reads the first three "
         "visible "
         "layers as base, props and wall: keep exactly those three visible, in that order"},
        {writeMap("misnamed.tmx", levelmap::layerXml("Tile Layer 1", GROUND) +
                                      levelmap::layerXml("props", ONE_TARGET) +
                                      levelmap::layerXml("Tile Layer 3", NOTHING)),
         "rename the layer \"Tile Layer 1\" to \"base\" and \"Tile Layer 3\" to \"wall\" (double-click a "
         "name in "
         "Tiled's Layers view to change it): the three visible layers are base, props and wall, from the "
         "bottom of the Layers view up"},
        {writeMap("swapped.tmx", levelmap::layerXml("props", GROUND) +
                                     levelmap::layerXml("base", ONE_TARGET) +
                                     levelmap::layerXml("wall", NOTHING)),
         "the visible layers are \"props\", \"base\", \"wall\"; the game reads the first three visible "
         "layers "
         "as base, props and wall: keep exactly those three visible, in that order"},
    };
    for (const auto& [path, message] : cases) {
        SCOPED_TRACE(path);
        hostproc::Result r = check({path});
        ASSERT_EQ(lines(r.err).size(), 1u) << r.err;
        EXPECT_EQ(r.err.rfind(path + ": " + message, 0), 0u) << r.err;
        EXPECT_EQ(r.exitCode, 1);
    }
}

// A received map's texts cannot drive the terminal of whoever checks or plays it: a layer named
// with escape sequences, a bell, a carriage return, a line break and a C1 control shows them
// written out, in check's line and in the game's log alike.
TEST_F(LevelCheck, ControlCharactersInAMapReachNoTerminal) {
    const std::string name = "&#x1b;[2J&#x1b;]0;owned&#x7;&#xd;fake&#xa;line&#x9b;31m\x9b"
                             "1m";
    const std::string path =
        writeMap("controls.tmx", levelmap::layerXml(name, GROUND) + levelmap::layerXml("props", ONE_TARGET) +
                                     levelmap::layerXml("wall", NOTHING));
    // Control characters, C1 ones (U+0080 to U+009F), and bytes that are no UTF-8 at all (a raw
    // 0x9B is CSI to a terminal in its 8-bit mode).
    auto controls = [](const std::string& text) {
        size_t n = 0;
        for (size_t i = 0; i < text.size(); ++i) {
            const auto c = static_cast<unsigned char>(text[i]);
            const bool c1 =
                c == 0xC2 && i + 1 < text.size() && (static_cast<unsigned char>(text[i + 1]) & 0xE0) == 0x80;
            n += ((c < 0x20 && c != '\n' && c != '\t') || c == 0x7f || c1) ? 1 : 0;
        }
        return n + (eng::validUtf8(text) == text ? 0 : 1);
    };
    hostproc::Result checked = check({path});
    EXPECT_EQ(checked.exitCode, 1);
    EXPECT_EQ(controls(checked.err), 0u) << checked.err;
    ASSERT_EQ(lines(checked.err).size(), 1u) << checked.err;
    EXPECT_NE(checked.err.find("\"\\x1B[2J\\x1B]0;owned\\x07\\x0Dfake\\x0Aline\\u009B31m\ufffd1m\""),
              std::string::npos)
        << checked.err;
    hostproc::Result played =
        hostproc::match3({"--assets", MATCH3_ASSETS, "--map", path, "--script", "-"}, "frames 5\n");
    EXPECT_EQ(played.exitCode, 0) << played.err;
    EXPECT_NE(played.err.find("\\x1B[2J"), std::string::npos) << played.err;
    EXPECT_EQ(controls(played.err), 0u) << played.err;
}

// A map four folders deep may not have the game read /etc/passwd as a tile set or a picture,
// nor reach it through a link in its folder: its files are its folder's and the game's assets.
TEST_F(LevelCheck, FilesOutsideTheMapsFolderAndTheAssetsAreRefused) {
    const std::string deep = m_folder.file("maps/mine");
    std::filesystem::create_directories(deep);
    std::filesystem::create_directory_symlink("/etc", deep + "/system");
    const std::string layers = levelmap::layerXml("base", GROUND) + levelmap::layerXml("props", ONE_TARGET) +
                               levelmap::layerXml("wall", NOTHING);
    auto mapIn = [&](const std::string& name, const std::string& tileSet) {
        const std::string path = deep + "/" + name;
        std::ofstream(path) << levelmap::mapXml(tileSet, layers);
        return path;
    };
    const std::string outside = "is outside the map's folder and the assets";
    const std::vector<std::pair<std::string, std::string>> cases = {
        {mapIn("climbing.tmx", " <tileset firstgid=\"1\" source=\"../../../../etc/passwd\"/>\n"),
         "tile set file \"../../../../etc/passwd\" " + outside},
        {mapIn("linked.tmx", " <tileset firstgid=\"1\" source=\"system/passwd\"/>\n"),
         "tile set file \"system/passwd\" " + outside},
        {mapIn("picture.tmx", " <tileset firstgid=\"1\" name=\"g\" tilewidth=\"90\" tileheight=\"90\">"
                              "<image source=\"../../../../etc/passwd\" width=\"540\" height=\"90\"/>"
                              "</tileset>\n"),
         "tile set \"g\" names the image \"../../../../etc/passwd\", which " + outside},
        // Even into the assets: a name is relative, and the message says how to mend it.
        {mapIn("absolute.tmx",
               " <tileset firstgid=\"1\" source=\"" + std::string(MATCH3_ASSETS) + "/tmx/ground.tsx\"/>\n"),
         "tile set file \"" + std::string(MATCH3_ASSETS) +
             "/tmx/ground.tsx\" is an absolute path: name it relative to the map's folder (as Tiled does)"},
    };
    for (const auto& [path, reason] : cases) {
        SCOPED_TRACE(path);
        hostproc::Result checked = check({path});
        EXPECT_EQ(checked.exitCode, 1);
        ASSERT_EQ(lines(checked.err).size(), 1u) << checked.err;
        EXPECT_NE(checked.err.find(reason), std::string::npos) << checked.err;
        hostproc::Result played =
            hostproc::match3({"--assets", MATCH3_ASSETS, "--save-dir", m_folder.file("save"), "--map", path,
                              "--script", m_folder.write("s.txt", "frames 30\n")});
        EXPECT_EQ(played.exitCode, 0) << played.err;
        EXPECT_NE(played.err.find(reason), std::string::npos) << played.err;
        EXPECT_EQ(played.err.find("/etc/passwd is not valid XML"), std::string::npos) << played.err;
    }
    // The map's own folder, and the game's assets from anywhere, stay open to it.
    for (const char* file : {"ground.tsx", "pieces.tsx", "01.png", "02.png"}) {
        std::filesystem::copy_file(std::string(MATCH3_ASSETS) + "/tmx/" + file, deep + "/" + file);
    }
    EXPECT_EQ(check({mapIn("beside.tmx", levelmap::tileSetFiles("."))}).exitCode, 0);
    EXPECT_EQ(check({mapIn("assets.tmx", levelmap::tileSetFilesFrom(deep))}).exitCode, 0);
}

TEST_F(LevelCheck, AGoodMapPassesAndACopyOfItIsTheSameLevel) {
    const std::string good = writeLevel("good.tmx", GROUND, ONE_TARGET, NOTHING);
    hostproc::Result alone = check({good});
    EXPECT_EQ(alone.err, "") << "nothing an editor would show as an error";
    EXPECT_EQ(alone.out, "check: 1 map, 0 problems\n");
    EXPECT_EQ(alone.exitCode, 0);

    // Copies of the tile sets and their pictures beside the map serve as well as the game's.
    for (const char* file : {"ground.tsx", "pieces.tsx", "01.png", "02.png"}) {
        std::filesystem::copy_file(std::string(MATCH3_ASSETS) + "/tmx/" + file, m_folder.file(file));
    }
    const std::string beside = m_folder.write(
        "beside.tmx", levelmap::levelXml(levelmap::tileSetFiles("."), GROUND, ONE_TARGET, NOTHING));
    EXPECT_EQ(check({beside}).err, "");

    // Another ground picture on a cell is the same level.
    const std::string copy = writeLevel("copy.tmx", with(GROUND, 4, 4, '2'), ONE_TARGET, NOTHING);
    hostproc::Result both = check({good, copy});
    EXPECT_EQ(both.err, copy + ": the same level as " + good + "\n");
    EXPECT_EQ(both.exitCode, 1);
}

// A map named for a place in a world that paints another world's ground plays, but looks out of
// place: check warns and still passes it.
TEST_F(LevelCheck, AMapInAWorldWithAnotherWorldsGroundGetsAWarning) {
    const LayerRows world2Ground = {"34343434", "43434343", "34343434", "43434343", "34343434",
                                    "43434343", "34343434", "43434343", "34343434", "43434343"};
    const std::string warning =
        ", which world %d's levels do not show; they show %s (a map copied from another world keeps that "
        "world's ground: repaint those cells)";
    struct Case {
        const char* name;
        LayerRows base;
        std::string expected; // the warning after "FILE: warning: ", or none
    };
    const Case cases[] = {
        {"2-7.tmx", GROUND, "the base layer paints ground 1" + eng::format(warning.c_str(), 2, "3 and 4")},
        {"2-8.tmx", world2Ground, ""},
        {"3-1.tmx", world2Ground,
         "the base layer paints ground 3" + eng::format(warning.c_str(), 3, "4 and 5")},
        {"1-30.tmx", with(world2Ground, 0, 0, '5'),
         "the base layer paints ground 3, 4 and 5" + eng::format(warning.c_str(), 1, "1 and 2")},
        {"new.tmx", GROUND, ""},
        {"2-31.tmx", GROUND, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = writeLevel(c.name, c.base, ONE_TARGET, NOTHING);
        hostproc::Result r = check({path});
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_EQ(r.err, c.expected.empty() ? "" : path + ": warning: " + c.expected + "\n");
        EXPECT_EQ(r.out, c.expected.empty() ? "check: 1 map, 0 problems\n"
                                            : "check: 1 map, 0 problems, 1 warning\n");
        std::filesystem::remove(path);
    }
}

TEST(LevelCheckGame, EveryShippedLevelAndTheTimeTablePass) {
    hostproc::Result r = hostproc::match3({"--assets", MATCH3_ASSETS, "check"});
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, "check: 90 maps, 0 problems\n");
    EXPECT_EQ(r.exitCode, 0);
}

TEST(LevelCheckGame, CommandLineMistakesExitWithTwo) {
    // "--levels" stands after "check", where map files are expected, so the program refuses it
    // instead of looking for a map of that name.
    hostproc::Result r = hostproc::match3({"--assets", MATCH3_ASSETS, "check", "--levels", "1-1"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.err, "match3: check takes map files; options of the game go before \"check\"\n");
}

} // namespace
