// Level maps: any text either parses into a map whose layers fit it, or is refused with a log
// line. Small maps that parse are built into nodes as the play screen would.
#include "engine/base/RefPtr.h"
#include "engine/scene/TMXTiledMap.h"
#include "fuzz/FuzzSupport.h"

namespace {

constexpr size_t kLargestBuiltMap = 4096; // cells: building sprites for more only slows the search

void checkParsed(const eng::TMXMapInfo& map, const eng::TMXMapInfo& header) {
    fuzz::check(header.width == map.width && header.height == map.height &&
                    header.tileWidth == map.tileWidth && header.tileHeight == map.tileHeight &&
                    header.layers.empty() && header.tilesets.empty(),
                "the map's head alone gives its size and nothing more");
    size_t cells = 0;
    for (const eng::TMXLayerInfo& layer : map.layers) {
        cells += layer.gids.size();
        fuzz::check(layer.width == map.width && layer.height == map.height, "every layer has the map's size");
        fuzz::check(layer.gids.size() == size_t(layer.width) * size_t(layer.height),
                    "a layer holds one tile number per cell");
    }
    fuzz::check(cells <= size_t(1) << 20, "all layers together hold at most a million tiles");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::setUp();
    fuzz::LogCount log;
    eng::TMXMapInfo map, header;
    const std::string text = fuzz::text(data, size);
    const bool headerRead = eng::parseTMX(text, "tmx/fuzz.tmx", "tmx/", header, eng::TMXRead::Header);
    fuzz::check(headerRead || log.lines() > 0, "a refused map head is logged");
    if (!eng::parseTMX(text, "tmx/fuzz.tmx", "tmx/", map)) {
        fuzz::check(log.lines() > 0, "a refused map is logged");
        return 0;
    }
    fuzz::check(headerRead, "a map that parses has a head that parses");
    checkParsed(map, header);
    if (size_t(map.width) * size_t(map.height) * map.layers.size() <= kLargestBuiltMap) {
        eng::RefPtr<eng::TMXTiledMap> node = eng::TMXTiledMap::createWithInfo(map);
        if (node) {
            for (eng::TMXLayer* layer : node->getLayers()) {
                layer->getTileAt(eng::Vec2(0, 0));
                layer->getTileGIDAt(eng::Vec2(float(map.width), -1));
            }
        }
    }
    fuzz::tearDown();
    return 0;
}
