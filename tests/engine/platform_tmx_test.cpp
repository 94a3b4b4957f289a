/*
 * Checks the reading of Tiled's TMX maps in two stages: parseTMX turns text into a TMXMapInfo, and
 * TMXTiledMap turns that into layers of sprites. Good maps come from fixture files that hold one
 * map in several encodings; bad ones are built as text from a small valid map with one thing
 * changed. A log capture is in place before each call whose messages matter, since a refusal is
 * judged by its log line as well as by its result.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/platform/Base64.h"
#include "engine/scene/TMXTiledMap.h"
#include "support/level_map.h"
#include "support/platform_support.h"

using eng::TMXMapInfo;
using platform_test::anyLineContains;
using platform_test::joined;
using platform_test::LogCapture;
using platform_test::readFile;

namespace {

// Ends in a slash because file names are appended to it as they are.
const std::string kDir = std::string(MATCH3_FIXTURES) + "/engine/platform/tmx/";

// The tile numbers every encoding of the fixture map must give, flip bits removed.
const std::vector<std::vector<uint32_t>> kExpectedGids = {
    {1, 2, 3, 0, 4, 5, 6, 1, 0, 1, 2, 3},
    {0, 7, 0, 8, 9, 0, 0, 0, 0, 0, 12, 0},
    {10, 0, 0, 11, 0, 0, 0, 0, 0, 11, 0, 0},
    {5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 6},
};

// The file name goes in for use in messages, and kDir as the folder that names inside the map are
// relative to: art/pieces.png becomes kDir + "art/pieces.png".
bool parseFixture(const std::string& file, TMXMapInfo& info) {
    return eng::parseTMX(readFile(kDir + file), file, kDir, info);
}

// Tile numbers are stored row by row from the top, 4 to a row, so the tile at x, y is entry y * 4
// + x of 12. An encoding that swapped bytes or lost a row would show up against the one shared
// table. The log has to stay empty, so a map read with a warning fails too.
TEST(TmxParse, EveryEncodingGivesTheSameMap) {
    for (const char* file : {"map-csv.tmx", "map-base64.tmx", "map-zlib.tmx", "map-gzip.tmx", "map-xml.tmx",
                             "map-embedded.tmx"}) {
        SCOPED_TRACE(file);
        LogCapture log;
        TMXMapInfo info;
        ASSERT_TRUE(parseFixture(file, info)) << joined(log);
        EXPECT_TRUE(log.lines().empty()) << joined(log);
        EXPECT_EQ(info.width, 4);
        EXPECT_EQ(info.height, 3);
        EXPECT_EQ(info.tileWidth, 8);
        EXPECT_EQ(info.tileHeight, 8);
        ASSERT_EQ(info.layers.size(), 4u);
        const char* names[] = {"base", "props", "walls", "haze"};
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(info.layers[i].name, names[i]);
            EXPECT_EQ(info.layers[i].gids, kExpectedGids[i]) << "layer " << names[i];
            // The third layer, walls, is hidden in the fixture but still has its tiles read; haze
            // is the one that is half transparent.
            EXPECT_EQ(info.layers[i].visible, i != 2) << "layer " << names[i];
            EXPECT_FLOAT_EQ(info.layers[i].opacity, i == 3 ? 0.5f : 1.0f);
        }
        ASSERT_EQ(info.tilesets.size(), 2u);
        EXPECT_EQ(info.tilesets[1].firstGid, 7u);
        EXPECT_EQ(info.tilesets[1].tileCount, 6);
        EXPECT_EQ(info.tilesets[1].imagePath, kDir + "art/pieces.png");
    }
}

// A tile's place is margin + column * (size + spacing), and likewise for rows. The ground set fits
// a margin of 2 and a spacing of 1: number 5 is index 4, column 1 of row 1, so 2 + 9 = 11 both
// ways. The pieces set has neither and starts at 7: number 12 is index 5, column 2 of row 1, at
// 16, 8.
TEST(TmxParse, TileRectanglesFollowMarginSpacingAndColumns) {
    TMXMapInfo info;
    ASSERT_TRUE(parseFixture("map-csv.tmx", info));
    const eng::TMXTilesetInfo& ground = info.tilesets[0];
    const eng::TMXTilesetInfo& pieces = info.tilesets[1];
    EXPECT_EQ(ground.columns, 3);
    EXPECT_EQ(ground.tileCount, 6);
    struct Case {
        const eng::TMXTilesetInfo* set;
        unsigned gid;
        eng::Rect rect;
    };
    const Case cases[] = {
        {&ground, 1, {2, 2, 8, 8}}, {&ground, 3, {20, 2, 8, 8}}, {&ground, 5, {11, 11, 8, 8}},
        {&pieces, 7, {0, 0, 8, 8}}, {&pieces, 9, {16, 0, 8, 8}}, {&pieces, 12, {16, 8, 8, 8}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.set->rectForGid(c.gid), c.rect) << "gid " << c.gid;
    }
}

// An 8x10 map of one tile set whose single layer's <data> is given.
std::string mapWith(const std::string& dataElement, const std::string& mapAttributes = "",
                    const std::string& tileset = "") {
    // The default set's 270x180 image holds 3 by 2 tiles of 90, so tile numbers 1 to 6 are valid
    // in these maps.
    std::string set =
        tileset.empty()
            ? R"(<tileset firstgid="1" name="g" tilewidth="90" tileheight="90" tilecount="6" columns="3">
  <image source="art/g.png" width="270" height="180"/></tileset>)"
            : tileset;
    // The cases below change this text by exact match, so the order and spacing of the attributes
    // matter. The first width and height pair is the map's, the second the layer's.
    return R"(<?xml version="1.0"?><map orientation="orthogonal" width="8" height="10" tilewidth="90" tileheight="90" )" +
           mapAttributes + ">" + set + R"(<layer name="base" width="8" height="10">)" + dataElement +
           "</layer></map>";
}

// Writes count tiles, 8 to a line like the map's rows: after the eighth value comes a comma and a
// line break. A count other than 80 makes a layer that does not fit the map.
std::string csvOf(size_t count, const std::string& value = "1") {
    std::string out;
    for (size_t i = 0; i < count; ++i) {
        out += (i ? (i % 8 ? "," : ",\n") : "") + value;
    }
    return "<data encoding=\"csv\">" + out + "</data>";
}

using levelmap::base64Of;

// text with the first occurrence of from replaced by to.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    // A pattern that is not found leaves the text as it was. In the table of bad maps that means a
    // valid map, which then fails its case instead of passing unnoticed.
    size_t at = text.find(from);
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// compressBound gives room for the worst case; compress then sets size to the bytes it really
// wrote, and the rest is cut off. Leaving it would put stray bytes after the end of the zlib data.
std::vector<uint8_t> zlibOf(const std::vector<uint8_t>& raw) {
    uLongf size = compressBound(uLong(raw.size()));
    std::vector<uint8_t> out(size);
    compress(out.data(), &size, raw.data(), uLong(raw.size()));
    out.resize(size);
    return out;
}

// Lengths 0 to 5 take in each kind of ending: no padding, two signs and one. The helper builds the
// data for the bad maps, so a mistake in it would make those cases fail for the wrong reason.
TEST(TmxParse, Base64HelperUnderTestMatchesTheDecoder) {
    for (std::string text : {"", "a", "ab", "abc", "abcd", "abcde"}) {
        std::vector<uint8_t> bytes(text.begin(), text.end()), back;
        ASSERT_TRUE(eng::base64Decode(base64Of(bytes), back)) << base64Of(bytes);
        EXPECT_EQ(back, bytes);
    }
    std::vector<uint8_t> out;
    // White space is skipped wherever it stands, as maps break and indent their data. Refused are
    // a character outside the alphabet, data after the padding, and a lone character, whose 6 bits
    // do not make a byte.
    EXPECT_TRUE(eng::base64Decode(" YW\nJj\tZA== ", out));
    EXPECT_EQ(std::string(out.begin(), out.end()), "abcd");
    EXPECT_FALSE(eng::base64Decode("YWJj*", out));
    EXPECT_FALSE(eng::base64Decode("YQ==YQ==", out));
    EXPECT_FALSE(eng::base64Decode("Y", out));
}

// Each case changes a valid map in one respect and names a part of the message it must give. The
// message matters because a map refused for some other reason would otherwise pass.
TEST(TmxParse, BadMapsAreRefusedWithOneLineNamingTheFile) {
    std::vector<uint8_t> tenBytes(10, 1);
    // The layer's 80 tiles take 4 bytes each, so 320 bytes is the right amount. Half of its
    // compressed form breaks off in the middle, ten bytes are two and a half tiles, and the
    // megabyte of zeros packs small but unpacks far beyond what the layer needs.
    std::vector<uint8_t> tiles(320, 0);
    std::vector<uint8_t> truncated = zlibOf(tiles);
    truncated.resize(truncated.size() / 2);
    std::vector<uint8_t> bomb = zlibOf(std::vector<uint8_t>(1 << 20, 0));
    // Here each tile brings its own image and the set as a whole has none, so there is nothing to
    // cut tile rectangles from.
    const std::string collection =
        R"(<tileset firstgid="1" name="loose" tilewidth="90" tileheight="90" tilecount="2" columns="0"><tile id="0"><image source="a.png" width="90" height="90"/></tile></tileset>)";
    // No tilecount is given, so it follows from the image: 3 by 2 makes g hold 1 to 6, and h
    // starting at 5 would give tiles 5 and 6 two meanings.
    const std::string overlapping =
        R"(<tileset firstgid="1" name="g" tilewidth="90" tileheight="90"><image source="g.png" width="270" height="180"/></tileset>
           <tileset firstgid="5" name="h" tilewidth="90" tileheight="90"><image source="h.png" width="270" height="180"/></tileset>)";

    // Refused before the XML tree is built: far more layers than a map may have, a map padded
    // with NUL bytes (the XML reader would stop at the first and load it), and a text too long.
    std::string manyLayers = mapWith(csvOf(80));
    for (int i = 0; i < 50000; ++i) {
        // Inserting 6 characters from the end puts the layer just before the closing map tag. Each
        // one brings a tag and two attributes, so 50000 make 150000, over the limit of 131072.
        manyLayers.insert(manyLayers.size() - 6, R"(<layer width="8" height="10"/>)");
    }

    // A million tiles in each layer, a few kilobytes: the second is refused before it is read.
    const std::string millionTiles =
        R"(<layer width="1024" height="1024"><data encoding="base64" compression="zlib">)" +
        base64Of(zlibOf(std::vector<uint8_t>(4 << 20, 0))) + "</data></layer>";
    // The inner replacement makes the map 1024x1024, so that the layers fit it and are not refused
    // for their size; the outer one swaps the small layer for two large ones. One of them has
    // 1048576 tiles, exactly the limit, so it is the second that goes over.
    const std::string millionTilesTwice = replaced(
        replaced(mapWith(csvOf(80)), "width=\"8\" height=\"10\"", "width=\"1024\" height=\"1024\""),
        R"(<layer name="base" width="8" height="10">)" + csvOf(80) + "</layer>", millionTiles + millionTiles);

    struct Case {
        const char* name;
        std::string text;
        std::string expected;
    };
    // Limits are approached closely where that is cheap: 79 and 81 tiles for a layer of 80, and a
    // tilecount of 7 for an image that holds 6. The padded texts are valid maps apart from what
    // follows them; 9 << 20 spaces are 9437184 bytes, over the 8388608 allowed.
    const Case cases[] = {
        {"markup flood", manyLayers, "more than 131072 tags and attributes"},
        {"tiles of all layers", millionTilesTwice,
         "layer 2 would bring the tiles of all layers to 2097152, more than the 1048576 a map may have"},
        {"NUL padding", mapWith(csvOf(80)) + std::string(4096, '\0'), "holds a NUL byte at offset "},
        {"too long", mapWith(csvOf(80)) + std::string(9 << 20, ' '), "more than the 8388608 a map may have"},
        {"not XML", "<map orientation=", "not valid XML"},
        {"no map", "<tileset/>", "no <map> element"},
        {"isometric", replaced(mapWith(csvOf(80)), "orthogonal", "isometric"),
         "orientation \"isometric\" is not supported"},
        {"infinite", mapWith(csvOf(80), "infinite=\"1\""), "infinite maps are not supported"},
        {"too few tiles", mapWith(csvOf(79)), "layer 1 has 79 tiles, expected 80"},
        {"too many tiles", mapWith(csvOf(81)), "layer 1 has more than 80 tiles, expected 80"},
        {"unknown tile", mapWith(csvOf(80, "99")),
         "layer 1 has tile number 99 at (0, 0), which no tile set holds"},
        {"CSV garbage", mapWith("<data encoding=\"csv\">1,x,1</data>"),
         "layer 1: CSV field 2 is not a tile number"},
        {"CSV hole", mapWith("<data encoding=\"csv\">1,,1</data>"), "CSV field 2 is not a tile number"},
        {"base64 garbage", mapWith("<data encoding=\"base64\">@@@@</data>"), "data is not valid base64"},
        {"partial tile", mapWith("<data encoding=\"base64\">" + base64Of(tenBytes) + "</data>"),
         "data is 10 bytes, not a whole number of tiles"},
        {"zstd", mapWith("<data encoding=\"base64\" compression=\"zstd\">AAAA</data>"),
         "zstd compression is not supported"},
        {"truncated zlib",
         mapWith("<data encoding=\"base64\" compression=\"zlib\">" + base64Of(truncated) + "</data>"),
         "layer 1: zlib data: "},
        {"zlib bomb", mapWith("<data encoding=\"base64\" compression=\"zlib\">" + base64Of(bomb) + "</data>"),
         "data unpacks to more than 324 bytes"},
        {"unknown encoding", mapWith("<data encoding=\"hex\">00</data>"), "unknown encoding \"hex\""},
        {"no data", mapWith(""), "layer 1 has no <data>"},
        {"huge side", replaced(mapWith(csvOf(80)), "width=\"8\"", "width=\"99999\""),
         "the map has width=99999, outside 1..4096"},
        {"huge area",
         replaced(mapWith(csvOf(80)), "width=\"8\" height=\"10\"", "width=\"4096\" height=\"4096\""),
         "a map of 4096x4096 tiles is too large"},
        {"zero tile", replaced(mapWith(csvOf(80)), "tilewidth=\"90\"", "tilewidth=\"0\""),
         "the map has tilewidth=0, outside 1..4096"},
        {"layer size",
         replaced(mapWith(csvOf(80)), "<layer name=\"base\" width=\"8\"", "<layer name=\"base\" width=\"4\""),
         "layer 1 is 4x10 tiles, the map 8x10"},
        {"bad opacity", replaced(mapWith(csvOf(80)), "<layer ", "<layer opacity=\"2\" "),
         "layer 1 has opacity 2, outside 0..1"},
        {"missing tsx", mapWith(csvOf(80), "", "<tileset firstgid=\"1\" source=\"sets/none.tsx\"/>"),
         "tile set file " + kDir + "sets/none.tsx cannot be read"},
        {"image collection", mapWith(csvOf(80), "", collection), "tile set \"loose\" has no image"},
        {"too many tiles in set",
         mapWith(
             csvOf(80), "",
             std::string(
                 R"(<tileset firstgid="1" name="g" tilewidth="90" tileheight="90" tilecount="7"><image source="g.png" width="270" height="180"/></tileset>)")),
         "tile set \"g\" has tilecount=7, outside 1..6"},
        {"overlapping sets", mapWith(csvOf(80), "", overlapping),
         "tile set \"h\" starts at 5, inside tile set \"g\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        TMXMapInfo info;
        // A width no map can have, since widths run from 1 to 4096, so any write to the result
        // during the failed parse would be seen.
        info.width = -7;
        EXPECT_FALSE(eng::parseTMX(c.text, "tmx/bad.tmx", kDir, info));
        EXPECT_EQ(info.width, -7) << "a failed parse leaves the result alone";
        // File reads may add a line of their own; the map's problem is one line.
        std::vector<std::string> lines = platform_test::linesStartingWith(log, "tmx: ");
        // Exactly one line: a second would mean that parsing went on after the first problem or
        // that it was reported twice.
        ASSERT_EQ(lines.size(), 1u) << joined(log);
        EXPECT_EQ(lines[0].rfind("tmx: tmx/bad.tmx: ", 0), 0u) << lines[0];
        EXPECT_NE(lines[0].find(c.expected), std::string::npos) << lines[0];
    }
}

// From tmx/ the first step up reaches the assets' root and the second leaves it. The message gives
// the name as the map wrote it, and the refusal is for the path itself, whether or not such a file
// exists.
TEST(TmxParse, NamesInsideAMapCannotReachOutsideTheAssets) {
    LogCapture log;
    TMXMapInfo info;
    std::string text = mapWith(csvOf(80), "", "<tileset firstgid=\"1\" source=\"../../secret.tsx\"/>");
    EXPECT_FALSE(eng::parseTMX(text, "tmx/1-1.tmx", "tmx/", info));
    EXPECT_TRUE(
        anyLineContains(log, "tmx: tmx/1-1.tmx: tile set file \"../../secret.tsx\" is outside the assets"))
        << joined(log);
}

class TmxMapNode : public ::testing::Test {
protected:
    // The director is shared by the whole process, so it is taken down after each test to keep one
    // test's state from reaching the next.
    void TearDown() override { eng::Director::destroyInstance(); }
};

// Map rows count from the top but node positions from the bottom, and a sprite is placed by its
// centre: x is column * 8 + 4 and y is (3 - 1 - row) * 8 + 4. Tile 1, 0 is therefore at 12, 20 and
// tile 2, 2 at 20, 4.
TEST_F(TmxMapNode, TilesAreSpritesPlacedWithRowZeroAtTheTop) {
    LogCapture log;
    eng::TMXTiledMap* map = eng::TMXTiledMap::create(kDir + "map-zlib.tmx");
    ASSERT_NE(map, nullptr) << joined(log);
    EXPECT_EQ(map->getContentSize(), eng::Size(32, 24));
    EXPECT_EQ(map->getAnchorPoint(), eng::Vec2(0, 0));
    ASSERT_EQ(map->getLayers().size(), 4u);
    // The hidden layer is left out and the others keep the map's order, so haze moves up to index
    // 2 here while walls holds that index in the full list.
    std::vector<eng::TMXLayer*> visible = map->getVisibleLayers();
    ASSERT_EQ(visible.size(), 3u);
    EXPECT_EQ(visible[0]->getLayerName(), "base");
    EXPECT_EQ(visible[1]->getLayerName(), "props");
    EXPECT_EQ(visible[2]->getLayerName(), "haze");
    EXPECT_EQ(map->getLayer("walls"), map->getLayers()[2]);
    EXPECT_FALSE(map->getLayer("walls")->isVisible());
    // Half opacity is 127.5 of 255, rounded up.
    EXPECT_EQ(map->getLayer("haze")->getOpacity(), 128);
    EXPECT_EQ(map->getLayer("base")->getLayerSize(), eng::Size(4, 3));

    eng::TMXLayer* props = map->getLayer("props");
    EXPECT_EQ(props->getTileGIDAt(eng::Vec2(1, 0)), 7u);
    EXPECT_EQ(props->getTileGIDAt(eng::Vec2(2, 2)), 12u);
    // Outside the map the number is 0, the same as for an empty cell, and the sprite is null, so
    // callers can look at neighbours without checking the edges first.
    EXPECT_EQ(props->getTileGIDAt(eng::Vec2(4, 0)), 0u);
    EXPECT_EQ(props->getTileGIDAt(eng::Vec2(-1, 0)), 0u);
    EXPECT_EQ(props->getTileAt(eng::Vec2(0, 0)), nullptr);
    EXPECT_EQ(props->getTileAt(eng::Vec2(0, 3)), nullptr);
    // An empty cell gets no sprite: of the layer's 12 cells, those with 7, 8, 9 and 12 have one.
    EXPECT_EQ(props->getChildrenCount(), 4u);

    eng::Sprite* top = props->getTileAt(eng::Vec2(1, 0));
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->getPosition(), eng::Vec2(12, 20));
    EXPECT_EQ(top->getTextureRect(), eng::Rect(0, 0, 8, 8));
    eng::Sprite* bottom = props->getTileAt(eng::Vec2(2, 2));
    ASSERT_NE(bottom, nullptr);
    EXPECT_EQ(bottom->getPosition(), eng::Vec2(20, 4));
    EXPECT_EQ(bottom->getTextureRect(), eng::Rect(16, 8, 8, 8));
    eng::Sprite* ground = map->getLayer("base")->getTileAt(eng::Vec2(1, 1));
    ASSERT_NE(ground, nullptr);
    EXPECT_EQ(ground->getTextureRect(), eng::Rect(11, 11, 8, 8));
    EXPECT_EQ(ground->getPosition(), eng::Vec2(12, 12));
}

TEST_F(TmxMapNode, AnOversizedMapFileIsRefusedBeforeItIsRead) {
    platform_test::TempFolder folder;
    const std::string path = folder.path() + "huge.tmx";
    // A valid map with 9 MiB of spaces behind it, so its size is the reason to refuse it and not
    // its content.
    platform_test::writeFile(path, readFile(kDir + "map-csv.tmx") + std::string(9 << 20, ' '));
    LogCapture log;
    EXPECT_EQ(eng::TMXTiledMap::create(path), nullptr);
    std::string size = std::to_string(std::filesystem::file_size(path));
    EXPECT_TRUE(
        anyLineContains(log, "file: " + path + ": refused: " + size + " bytes, more than the 8388608"))
        << joined(log);
    // Two lines are expected: the file layer gives the size as the reason, and the map then says
    // which map is lost.
    EXPECT_TRUE(anyLineContains(log, "tmx: " + path + ": the map cannot be read")) << joined(log);
}

TEST_F(TmxMapNode, AMissingFileOrImageGivesNullAndALine) {
    LogCapture log;
    EXPECT_EQ(eng::TMXTiledMap::create(kDir + "none.tmx"), nullptr);
    EXPECT_TRUE(anyLineContains(log, "tmx: " + kDir + "none.tmx: the map cannot be read")) << joined(log);

    // Parsing does not open the images, so a good result can be changed afterwards to name a
    // missing one. That tests the building stage by itself, through createWithInfo.
    TMXMapInfo info;
    ASSERT_TRUE(parseFixture("map-csv.tmx", info));
    info.tilesets[1].imagePath = kDir + "art/none.png";
    log.clear();
    EXPECT_EQ(eng::TMXTiledMap::createWithInfo(info), nullptr);
    EXPECT_TRUE(anyLineContains(log, "tmx: map-csv.tmx: the image " + kDir +
                                         "art/none.png of tile set \"pieces\" cannot be loaded"))
        << joined(log);

    // Parsing again brings back the fixture's values before the next change. This image does load,
    // but a count raised from 6 to 9 asks for tiles beyond its edge, which has to be refused
    // before sprites are cut from it.
    ASSERT_TRUE(parseFixture("map-csv.tmx", info));
    info.tilesets[1].imagePath = kDir + "art/tiles.png";
    info.tilesets[1].tileCount = 9;
    log.clear();
    EXPECT_EQ(eng::TMXTiledMap::createWithInfo(info), nullptr);
    EXPECT_TRUE(anyLineContains(log, "too small for the 9 tiles of tile set \"pieces\"")) << joined(log);
}

} // namespace
