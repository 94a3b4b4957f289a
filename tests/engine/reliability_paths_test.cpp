// Names inside assets that would lead out of the assets folder are refused with a log line,
// whichever reader meets them.
#include <gtest/gtest.h>

#include "engine/scene/SpriteFrameCache.h"
#include "support/headless.h"
#include "support/platform_support.h"

namespace {

std::string sheetNaming(const std::string& texture) {
    return "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>frames</key><dict/>"
           "<key>metadata</key><dict><key>format</key><integer>2</integer><key>textureFileName</key>"
           "<string>" +
           texture + "</string></dict></dict></plist>";
}

TEST(AssetPaths, ASpriteSheetCannotNameATextureOutsideTheAssets) {
    headless::start();
    eng::SpriteFrameCache* frames = eng::SpriteFrameCache::getInstance();
    for (const char* name : {"../../../../etc/hostname", "/etc/hostname", "../tmx/../../x.png"}) {
        SCOPED_TRACE(name);
        platform_test::LogCapture log;
        EXPECT_FALSE(frames->addSpriteFramesWithData(sheetNaming(name), "plist/evil.plist", "plist/"));
        EXPECT_TRUE(log.has(std::string("plist: plist/evil.plist: names the texture \"") + name +
                            "\", which is outside the assets"))
            << platform_test::joined(log);
    }
    // A name that climbs only within the assets is fine.
    EXPECT_TRUE(frames->addSpriteFramesWithData(sheetNaming("../plist/num.png"), "plist/ok.plist", "plist/"));
    eng::SpriteFrameCache::destroyInstance();
    headless::stop();
}

} // namespace
