// Level maps: any text either parses into a map whose layers fit it, or is refused with a log
// line. Small maps that parse are built into nodes as the play screen would.
#include "engine/base/RefPtr.h"
#include "engine/scene/TMXTiledMap.h"
#include "fuzz/FuzzSupport.h"

namespace {

constexpr size_t kLargestBuiltMap = 4096; // cells: building sprites for more only slows the search

void checkParsed(const eng::TMXMapInfo& map) {
    for (const eng::TMXLayerInfo& layer : map.layers) {
        fuzz::check(layer.width == map.width && layer.height == map.height, "every layer has the map's size");
        fuzz::check(layer.gids.size() == size_t(layer.width) * size_t(layer.height),
                    "a layer holds one tile number per cell");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::setUp();
    fuzz::LogCount log;
    eng::TMXMapInfo map;
    if (!eng::parseTMX(fuzz::text(data, size), "tmx/fuzz.tmx", "tmx/", map)) {
        fuzz::check(log.lines() > 0, "a refused map is logged");
        return 0;
    }
    checkParsed(map);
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
