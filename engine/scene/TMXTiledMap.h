#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/base/RefVector.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

namespace eng {

// A tile set of an orthogonal map: image-based, tiles numbered from firstGid.
struct TMXTilesetInfo {
    std::string name;
    unsigned firstGid = 1;
    int tileWidth = 0, tileHeight = 0, spacing = 0, margin = 0, columns = 0, tileCount = 0;
    std::string imagePath; // resolved relative to the map (or the .tsx) file
    int imageWidth = 0, imageHeight = 0;
    // Texture rectangle (pixels, origin top left) of a global tile number of this set.
    Rect rectForGid(unsigned gid) const;
};

struct TMXLayerInfo {
    std::string name;
    int width = 0, height = 0;
    bool visible = true;
    float opacity = 1;
    std::vector<uint32_t> gids; // width*height, row by row from the top; flip bits removed
};

// A parsed map file.
struct TMXMapInfo {
    std::string sourceName; // the file it was read from, for log lines
    int width = 0, height = 0, tileWidth = 0, tileHeight = 0;
    std::vector<TMXTilesetInfo> tilesets;
    std::vector<TMXLayerInfo> layers; // in file order
};

// A map or tile set file larger than this is refused before it is read; the game's maps take a
// few kilobytes.
inline constexpr size_t TMX_MAX_FILE_BYTES = 8 << 20;

// Parses TMX text: orthogonal maps, layer data as CSV, base64, base64+zlib or base64+gzip, tile
// sets embedded or in an external .tsx (read through FileUtils relative to mapDir). False, with
// a log line naming sourceName ("tmx: tmx/1-3.tmx: layer 2 has 79 tiles, expected 80"), on any
// bad input.
// Header: only the map's own size and tile size are read, no tile set or layer, so that a
// caller can refuse a map of the wrong size for the cost of its first lines.
enum class TMXRead { Whole, Header };
bool parseTMX(const std::string& text, const std::string& sourceName, const std::string& mapDir,
              TMXMapInfo& out, TMXRead what = TMXRead::Whole);

// One layer of a map: a node whose children are the tiles' sprites.
class TMXLayer : public Node {
public:
    const std::string& getLayerName() const { return m_info.name; }
    Size getLayerSize() const { return Size(float(m_info.width), float(m_info.height)); }
    // The tile number at (column, row from the top); 0 for an empty cell or outside the layer.
    uint32_t getTileGIDAt(const Vec2& tileCoordinate) const;
    // The sprite showing the tile at (column, row from the top), or null for an empty cell. It
    // can fade, hide and change its texture rectangle.
    Sprite* getTileAt(const Vec2& tileCoordinate) const;
    const TMXLayerInfo& getInfo() const { return m_info; }

private:
    friend class TMXTiledMap;
    TMXLayer() = default;
    std::vector<RefPtr<Sprite>> m_tiles; // also children; null for empty cells
    TMXLayerInfo m_info;
};

// A map node: its layers as children in file order, anchored at (0,0), content size
// width*tileWidth by height*tileHeight. Can be placed and scaled like any node.
class TMXTiledMap : public Node {
public:
    // Null, with a log line, when the file is missing or cannot be parsed.
    static TMXTiledMap* create(const std::string& tmxPath);
    // Reads and parses the file without building anything, so that a caller can look at the map
    // (its size above all: a node holds a sprite per tile) before createWithInfo. False, with a
    // log line, when the file is missing or cannot be parsed.
    static bool readInfo(const std::string& tmxPath, TMXMapInfo& out, TMXRead what = TMXRead::Whole);
    static TMXTiledMap* createWithInfo(const TMXMapInfo& info);
    const TMXMapInfo& getMapInfo() const { return m_info; }
    Size getMapSize() const { return Size(float(m_info.width), float(m_info.height)); }
    Size getTileSize() const { return Size(float(m_info.tileWidth), float(m_info.tileHeight)); }
    // All layers in file order.
    const std::vector<TMXLayer*>& getLayers() const { return m_layers; }
    // The layers the file marks visible, in file order.
    std::vector<TMXLayer*> getVisibleLayers() const;
    TMXLayer* getLayer(const std::string& name) const;

private:
    TMXTiledMap() = default;
    bool initWithInfo(const TMXMapInfo& info);
    TMXMapInfo m_info;
    std::vector<TMXLayer*> m_layers;
};

} // namespace eng
