// The real program on assets that claim or hold far more than a game file can: a backdrop whose
// header declares 65500 x 65500 pixels, and level maps padded with NUL bytes or grown past the
// size a map may have, or claiming a million tiles a layer in a few kilobytes of compressed data.
// Each is refused in one line before it is decoded or read (or built), and the game goes on: the
// screen without its backdrop, the level with its can't-load page.
#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <map>
#include <optional>
#include <string>

#include "support/host_json.h"
#include "support/host_process.h"
#include "support/level_map.h"
#include "support/reliability_assets.h"

namespace {

struct GameRun {
    hostproc::Result result;
    rapidjson::Document dump;
};

// Runs script on the assets with the files given replaced; the script's "dump DUMP" lands in the
// returned document.
GameRun runWith(const std::map<std::string, std::optional<std::string>>& replaced, std::string script,
                const std::vector<std::string>& extra = {}) {
    hostproc::TempFolder work;
    reliability::buildAssetFarm(work.file("assets"), replaced);
    script.replace(script.find("DUMP"), 4, work.file("dump.json"));
    std::vector<std::string> args = {"--headless", "--assets",        work.file("assets"),
                                     "--save-dir", work.file("save"), "--app-layer",
                                     "none",       "--script",        work.write("script.txt", script)};
    args.insert(args.end(), extra.begin(), extra.end());
    GameRun run;
    run.result = hostproc::match3(args);
    run.dump.Parse(work.read("dump.json").c_str());
    return run;
}

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST(OversizedAssets, ABackdropDeclaringAHugeSizeIsRefusedAndTheScreenStillOpens) {
    // The title's play button leads to world selection, whose backdrop this is.
    GameRun run = runWith(
        {{"bg1.jpg", reliability::withJpegSize(reliability::readAll(std::string(MATCH3_ASSETS) + "/bg1.jpg"),
                                               65500, 65500)}},
        "frames 30\ntap 400 500\nwait 1\ndump DUMP\n");
    ASSERT_EQ(run.result.exitCode, 0) << run.result.err.substr(0, 4000);
    EXPECT_TRUE(
        contains(run.result.err, "bg1.jpg: refused: it declares 65500x65500 pixels, more than 4096x4096"))
        << run.result.err.substr(0, 4000);
    ASSERT_TRUE(run.dump.IsObject());
    EXPECT_STREQ(run.dump["scene"].GetString(), "BigScene");
}

TEST(OversizedAssets, AMapPaddedWithNulBytesOrTooLargeIsRefusedBeforeItIsRead) {
    std::string map = reliability::readAll(std::string(MATCH3_ASSETS) + "/tmx/1-1.tmx");
    struct Case {
        const char* what;
        std::string bytes;
        std::string line;
    };
    const Case cases[] = {
        {"padded with NUL bytes", map + std::string(1 << 20, '\0'),
         "tmx/1-1.tmx: holds a NUL byte at offset"},
        {"larger than a map may be", map + std::string(9 << 20, ' '),
         "refused: " + std::to_string(map.size() + (9 << 20)) + " bytes, more than the 8388608 it may have"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameRun run =
            runWith({{"tmx/1-1.tmx", c.bytes}}, "frames 30\nwait 0.5\ndump DUMP\n", {"--level", "1-1"});
        ASSERT_EQ(run.result.exitCode, 0) << run.result.err.substr(0, 4000);
        EXPECT_TRUE(contains(run.result.err, c.line)) << run.result.err.substr(0, 4000);
        ASSERT_TRUE(run.dump.IsObject() && run.dump["game"].IsObject());
        EXPECT_TRUE(run.dump["game"]["levelMissing"].GetBool());
    }
}

TEST(OversizedAssets, AMapOfAMillionTilesInAFewKilobytesIsRefusedByItsSizeBeforeItsLayersAreRead) {
    hostproc::TempFolder folder;
    const std::string tileSets = levelmap::tileSetFilesFrom(folder.path());
    const std::string layer = levelmap::zlibLayerXml("base", 1024, 1024, 1);
    std::string manyLayers;
    for (int i = 0; i < 256; ++i) {
        manyLayers += layer;
    }
    struct Case {
        const char* what;
        std::string layers;
    };
    const Case cases[] = {
        {"one layer", layer},
        {"three layers", layer + levelmap::zlibLayerXml("props", 1024, 1024, 7) +
                             levelmap::zlibLayerXml("wall", 1024, 1024, 10)},
        {"256 layers", manyLayers},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string map = folder.write("huge.tmx", levelmap::mapXml(tileSets, c.layers, 1024, 1024));
        ASSERT_LT(map.size(), 2u << 20);
        hostproc::Result checked = hostproc::match3({"--assets", MATCH3_ASSETS, "check", map});
        EXPECT_EQ(checked.exitCode, 1) << checked.err.substr(0, 2000);
        EXPECT_EQ(
            checked.err,
            map + ": the map is 1024 x 1024 tiles of 90 x 90 pixels; a level is 8 x 10 tiles of 90 x 90\n");

        hostproc::Result played =
            hostproc::match3({"--assets", MATCH3_ASSETS, "--save-dir", folder.file("save"), "--map", map,
                              "--script", folder.write("script.txt", "frames 30\ndump -\n")});
        ASSERT_EQ(played.exitCode, 0) << played.err.substr(0, 2000);
        // The map file is checked as check checks it, and refused by its size.
        EXPECT_TRUE(contains(played.err, "map " + map + ": the map is 1024 x 1024 tiles"))
            << played.err.substr(0, 2000);
        rapidjson::Document dump = hostjson::parse(played.out);
        ASSERT_TRUE(dump.IsObject() && dump["game"].IsObject()) << played.out.substr(0, 300);
        EXPECT_TRUE(dump["game"]["levelMissing"].GetBool());
    }
}

} // namespace
