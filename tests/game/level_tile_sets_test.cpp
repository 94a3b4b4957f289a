// The level maps paint with the designers' tile set files: every map loads exactly as it did with
// its tile sets written into it, and the files name and type every piece the way the game reads
// its tile numbers.
#include <tinyxml2.h>

#include <map>

#include "app/SavedKeys.h"
#include "board/LevelPieces.h"
#include "engine/base/Log.h"
#include "engine/scene/TMXTiledMap.h"
#include "support/headless.h"

namespace {

// The tile sets as the maps carried them before they referred to the files.
constexpr const char* EMBEDDED_TILE_SETS = " <tileset firstgid=\"1\" name=\"ground\" tilewidth=\"90\" "
                                           "tileheight=\"90\" tilecount=\"6\" columns=\"6\">\n"
                                           "  <image source=\"01.png\" width=\"540\" height=\"90\"/>\n"
                                           " </tileset>\n"
                                           " <tileset firstgid=\"7\" name=\"pieces\" tilewidth=\"90\" "
                                           "tileheight=\"90\" tilecount=\"6\" columns=\"3\">\n"
                                           "  <image source=\"02.png\" width=\"270\" height=\"180\"/>\n"
                                           " </tileset>\n";
// Searched for in the map text byte for byte, so the indentation, the order of attributes and the
// line ends must match what the maps contain. The first numbers 1 and 7 are the same as in the
// embedded form; the layers' tile numbers depend on them.
constexpr const char* TILE_SET_FILES = " <tileset firstgid=\"1\" source=\"ground.tsx\"/>\n"
                                       " <tileset firstgid=\"7\" source=\"pieces.tsx\"/>\n";

using LevelTileSets = headless::HeadlessTest;

// Parses every map twice, once as it is and once with the two references replaced by the embedded
// tile sets, and compares the results field by field. A changed size, image or first number in a
// tile set file fails here with the name of the map.
TEST_F(LevelTileSets, EveryMapLoadsAsWithItsTileSetsEmbedded) {
    for (int world = 1; world <= savedkeys::WORLD_COUNT; ++world) {
        for (int level = 1; level <= savedkeys::LEVELS_PER_WORLD; ++level) {
            const std::string name = eng::format("tmx/%d-%d.tmx", world, level);
            SCOPED_TRACE(name);
            std::string text = eng::FileUtils::getInstance()->getStringFromFile(name);
            // Both references must stand together as one block. A map that has only one of them,
            // or has them in another order, stops the test.
            const size_t at = text.find(TILE_SET_FILES);
            ASSERT_NE(at, std::string::npos) << "the map does not refer to the tile set files";
            std::string embedded = text;
            embedded.replace(at, std::string(TILE_SET_FILES).size(), EMBEDDED_TILE_SETS);

            eng::TMXMapInfo now, before;
            // Both parses get the same name and folder, so a difference in the image paths can
            // only come from the tile set files.
            ASSERT_TRUE(eng::parseTMX(text, name, "tmx/", now));
            ASSERT_TRUE(eng::parseTMX(embedded, name, "tmx/", before));
            // The counts are checked first because the loop uses one index for both lists.
            ASSERT_EQ(now.tilesets.size(), before.tilesets.size());
            for (size_t i = 0; i < now.tilesets.size(); ++i) {
                const eng::TMXTilesetInfo &a = now.tilesets[i], &b = before.tilesets[i];
                EXPECT_EQ(a.firstGid, b.firstGid);
                EXPECT_EQ(a.tileCount, b.tileCount);
                EXPECT_EQ(a.columns, b.columns);
                EXPECT_EQ(std::tie(a.tileWidth, a.tileHeight, a.spacing, a.margin),
                          std::tie(b.tileWidth, b.tileHeight, b.spacing, b.margin));
                EXPECT_EQ(a.imagePath, b.imagePath);
                EXPECT_EQ(std::tie(a.imageWidth, a.imageHeight), std::tie(b.imageWidth, b.imageHeight));
            }
            ASSERT_EQ(now.layers.size(), before.layers.size());
            for (size_t i = 0; i < now.layers.size(); ++i) {
                EXPECT_EQ(now.layers[i].name, before.layers[i].name);
                EXPECT_EQ(now.layers[i].visible, before.layers[i].visible);
                // The tile numbers of the whole layer, compared as one value.
                EXPECT_EQ(now.layers[i].gids, before.layers[i].gids);
            }
        }
    }
}

// Type and figures of each tile number as the designer sees them in Tiled.
struct Named {
    // Text of the tile's type attribute, empty if it has none.
    std::string type;
    // Value of the "layer" property, the map layer that the piece belongs on.
    std::string layer;
    int figure = 0; // clears of a target, hits of a wall or ice
};

// Reads the types and properties straight from the XML and returns them by tile number. If the
// file cannot be loaded, the expectation fails and the map comes back empty, because there is then
// no root element to walk.
std::map<int, Named> tilesOf(const char* file, int firstNumber) {
    tinyxml2::XMLDocument document;
    EXPECT_EQ(document.LoadFile((std::string(MATCH3_ASSETS) + "/tmx/" + file).c_str()),
              tinyxml2::XML_SUCCESS);
    std::map<int, Named> tiles;
    const tinyxml2::XMLElement* set = document.RootElement();
    for (const tinyxml2::XMLElement* tile = set ? set->FirstChildElement("tile") : nullptr; tile;
         tile = tile->NextSiblingElement("tile")) {
        Named named;
        // Attribute() gives null when the attribute is missing, and a std::string must not be made
        // from null.
        named.type = tile->Attribute("type") ? tile->Attribute("type") : "";
        const tinyxml2::XMLElement* props = tile->FirstChildElement("properties");
        for (const tinyxml2::XMLElement* p = props ? props->FirstChildElement("property") : nullptr; p;
             p = p->NextSiblingElement("property")) {
            const std::string key = p->Attribute("name");
            if (key == "layer") {
                named.layer = p->Attribute("value");
            } else if (key == "clears" || key == "hits") {
                // A target's "clears" and a wall's or ice's "hits" share this field. IntAttribute
                // gives 0 if the value is missing or not a number, the same as a tile without
                // either property.
                named.figure = p->IntAttribute("value");
            }
        }
        // Ids count from 0 within each file, while the game's numbers run on across both: with a
        // first number of 7, id 2 is tile 9.
        tiles[firstNumber + tile->IntAttribute("id")] = named;
    }
    return tiles;
}

TEST_F(LevelTileSets, TheFilesNameEveryPieceAsTheGameReadsItsNumber) {
    std::map<int, Named> tiles = tilesOf("ground.tsx", piece::FIRST_GROUND);
    // If the two files overlapped, an entry would be overwritten here and the count checked below
    // would come out too small.
    for (auto [number, named] : tilesOf("pieces.tsx", piece::TARGET_3)) {
        tiles[number] = named;
    }
    // Stone and the ground cells leave the figure at 0, so a "clears" or "hits" property on one of
    // them fails the test.
    std::map<int, Named> expected = {
        {piece::STONE, {"stone", "base"}},         {piece::TARGET_3, {"target", "props", 3}},
        {piece::TARGET_2, {"target", "props", 2}}, {piece::TARGET_1, {"target", "props", 1}},
        {piece::WALL, {"wall", "wall", 2}},        {piece::ICE, {"ice", "wall", 2}}};
    for (int n = piece::FIRST_GROUND; n <= piece::LAST_GROUND; ++n) {
        expected[n] = {"cell", "base"};
    }
    // Equal counts rule out extra tiles in the files. A missing tile would be added as a blank
    // entry by tiles[number] in the loop and then fail on its type.
    ASSERT_EQ(tiles.size(), expected.size());
    for (const auto& [number, want] : expected) {
        SCOPED_TRACE(number);
        EXPECT_EQ(tiles[number].type, want.type);
        EXPECT_EQ(tiles[number].layer, want.layer);
        EXPECT_EQ(tiles[number].figure, want.figure);
    }
}

} // namespace
