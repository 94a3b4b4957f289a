// Sprite sheets: any text is loaded, loaded in part (bad frames left out) or refused with a log
// line. Each input starts from an empty frame cache.
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/Texture2D.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::setUp();
    fuzz::LogCount log;
    eng::SpriteFrameCache* cache = eng::SpriteFrameCache::getInstance();
    // Without a texture name the sheet's own name with ".png" is the texture: a real one.
    if (!cache->addSpriteFramesWithData(fuzz::text(data, size), "plist/num.plist", "plist/")) {
        fuzz::check(log.lines() > 0, "a refused sheet is logged");
    }
    cache->removeSpriteFrames();
    fuzz::tearDown();
    return 0;
}
