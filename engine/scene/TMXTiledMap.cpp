/*
 * Turns a map file into a tree of nodes: the text is read and parsed into plain data, the tile set
 * pictures are fetched from the shared texture cache, and each layer becomes a child node with one
 * sprite per filled cell. Parsing and building are separate steps, so a caller can inspect the
 * data between them. The layers keep their tile numbers and sprites in arrays with the same
 * row-by-row index, which is how both are later looked up by coordinate.
 */
#include "engine/scene/TMXTiledMap.h"

#include <cmath>
#include <new>

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Texture2D.h"

namespace eng {
namespace {

// Unlike the parser's lookup this has no upper bound: a number in the gap after a set still yields
// that set. It relies on parseTMX having refused such numbers and having kept the sets ascending.
const TMXTilesetInfo* tilesetFor(const std::vector<TMXTilesetInfo>& sets, uint32_t gid) {
    for (auto it = sets.rbegin(); it != sets.rend(); ++it) {
        if (gid >= it->firstGid) {
            return &*it;
        }
    }
    return nullptr;
}

// Fractions are cut off, so (2.7, 1.2) in a layer 10 wide is index 12. The negated test also turns
// away NaN, before the conversion to an integer.
bool cellIndex(const TMXLayerInfo& info, const Vec2& tile, size_t& index) {
    if (!(tile.x >= 0 && tile.y >= 0 && tile.x < float(info.width) && tile.y < float(info.height))) {
        return false;
    }
    index = size_t(tile.y) * size_t(info.width) + size_t(tile.x);
    return index < info.gids.size();
}

} // namespace

uint32_t TMXLayer::getTileGIDAt(const Vec2& tileCoordinate) const {
    size_t index = 0;
    return cellIndex(m_info, tileCoordinate, index) ? m_info.gids[index] : 0;
}

Sprite* TMXLayer::getTileAt(const Vec2& tileCoordinate) const {
    size_t index = 0;
    return cellIndex(m_info, tileCoordinate, index) && index < m_tiles.size() ? m_tiles[index].get()
                                                                              : nullptr;
}

bool TMXTiledMap::readInfo(const std::string& tmxPath, TMXMapInfo& out, TMXRead what) {
    std::string text;
    if (!FileUtils::getInstance()->getContents(tmxPath, text, TMX_MAX_FILE_BYTES)) {
        warn("tmx: %s: the map cannot be read", tmxPath.c_str());
        return false;
    }
    // The path serves twice, as the name in log lines and, through its folder, as the base for
    // files the map names.
    return parseTMX(text, tmxPath, FileUtils::directoryOf(tmxPath), out, what);
}

TMXTiledMap* TMXTiledMap::create(const std::string& tmxPath) {
    TMXMapInfo info;
    return readInfo(tmxPath, info) ? createWithInfo(info) : nullptr;
}

// The new map is handed to the autorelease pool, so a caller that wants to keep it must retain it
// or add it to a parent.
TMXTiledMap* TMXTiledMap::createWithInfo(const TMXMapInfo& info) {
    auto* map = new (std::nothrow) TMXTiledMap();
    if (!map) {
        return nullptr;
    }
    if (!map->init() || !map->initWithInfo(info)) {
        map->release();
        return nullptr;
    }
    map->autorelease();
    return map;
}

bool TMXTiledMap::initWithInfo(const TMXMapInfo& info) {
    const char* source = info.sourceName.c_str();
    std::vector<Texture2D*> textures;
    // All pictures are fetched before any node is built, so a missing one fails with the map still
    // empty. One entry is added per tile set, which keeps textures in step with info.tilesets.
    for (const TMXTilesetInfo& set : info.tilesets) {
        Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(set.imagePath);
        if (!texture) {
            warn("tmx: %s: the image %s of tile set \"%s\" cannot be loaded", source, set.imagePath.c_str(),
                 set.name.c_str());
            return false;
        }
        Rect last = set.rectForGid(set.firstGid + unsigned(set.tileCount) - 1);
        if (last.getMaxX() > float(texture->getPixelsWide()) ||
            last.getMaxY() > float(texture->getPixelsHigh())) {
            warn("tmx: %s: the image %s is %dx%d pixels, too small for the %d tiles of tile set \"%s\"",
                 source, set.imagePath.c_str(), texture->getPixelsWide(), texture->getPixelsHigh(),
                 set.tileCount, set.name.c_str());
            return false;
        }
        textures.push_back(texture);
    }

    m_info = info;
    Size pixels(float(info.width * info.tileWidth), float(info.height * info.tileHeight));
    setContentSize(pixels);
    setCascadeOpacityEnabled(true);
    int z = 0;
    for (const TMXLayerInfo& layerInfo : info.layers) {
        auto* layer = new (std::nothrow) TMXLayer();
        if (!layer || !layer->init()) {
            if (layer) {
                layer->release();
            }
            return false;
        }
        layer->m_info = layerInfo;
        layer->setContentSize(pixels);
        layer->setVisible(layerInfo.visible);
        // Needs an opacity within 0..1, as the parser guarantees, to fit a byte; 0.5 gives 127.5,
        // rounded to 128.
        layer->setOpacity(uint8_t(std::lround(layerInfo.opacity * 255)));
        layer->setCascadeOpacityEnabled(true);
        layer->m_tiles.assign(layerInfo.gids.size(), nullptr);
        for (size_t i = 0; i < layerInfo.gids.size(); ++i) {
            uint32_t gid = layerInfo.gids[i];
            const TMXTilesetInfo* set = gid ? tilesetFor(info.tilesets, gid) : nullptr;
            if (!set) {
                continue;
            }
            // The pointer's distance from the start of info.tilesets is the index, so the lookup
            // above must search that same vector and not the copy in m_info.
            Texture2D* texture = textures[size_t(set - info.tilesets.data())];
            Sprite* tile = Sprite::createWithTexture(texture, set->rectForGid(gid));
            if (!tile) {
                continue;
            }
            // Map row 0 is the top row; a tile taller than the grid rises from its cell's bottom.
            int column = int(i % size_t(layerInfo.width));
            int row = int(i / size_t(layerInfo.width));
            // The position is the tile's centre. In a 10 row map with a 16 pixel grid, a 16 by 32
            // tile at column 3 of row 9 lands at (56, 16).
            tile->setPosition(float(column * info.tileWidth) + float(set->tileWidth) / 2,
                              float((layerInfo.height - 1 - row) * info.tileHeight) +
                                  float(set->tileHeight) / 2);
            layer->addChild(tile);
            layer->m_tiles[i] = tile;
        }
        addChild(layer, z++);
        m_layers.push_back(layer);
        // Gives up the reference from new. m_layers holds plain pointers, valid only while the
        // layers stay children of the map.
        layer->release();
    }
    return true;
}

std::vector<TMXLayer*> TMXTiledMap::getVisibleLayers() const {
    std::vector<TMXLayer*> visible;
    for (TMXLayer* layer : m_layers) {
        // Asks the flag from the file, groups included; a later setVisible on the layer does not
        // change the answer.
        if (layer->getInfo().visible) {
            visible.push_back(layer);
        }
    }
    return visible;
}

TMXLayer* TMXTiledMap::getLayer(const std::string& name) const {
    // When several layers share a name, the first in file order is returned.
    for (TMXLayer* layer : m_layers) {
        if (layer->getLayerName() == name) {
            return layer;
        }
    }
    return nullptr;
}

} // namespace eng
