// Pictures from outside the game: a size beyond 4096 pixels a side is refused from the header,
// before anything is decoded; so are files of other formats and files far too large to be a
// picture. A picture that fails on the preloader's thread leaves nothing behind once the thread
// has ended.
#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <string>

#include "engine/scene/ImageDecoder.h"
#include "engine/scene/TexturePreloader.h"
#include "support/platform_support.h"
#include "support/reliability_assets.h"

namespace {

using platform_test::joined;
using platform_test::LogCapture;

std::string bigEndian(uint32_t v) {
    return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
}

std::string pngChunk(const std::string& type, const std::string& data) {
    std::string body = type + data;
    uint32_t crc = uint32_t(crc32(0, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size())));
    return bigEndian(uint32_t(data.size())) + body + bigEndian(crc);
}

// A well-formed PNG header declaring width x height RGBA pixels, followed by a few rows of data.
std::string pngDeclaring(uint32_t width, uint32_t height) {
    std::string header = bigEndian(width) + bigEndian(height) + std::string("\x08\x06\x00\x00\x00", 5);
    std::string rows(1024, '\0');
    uLongf size = compressBound(uLong(rows.size()));
    std::string packed(size, '\0');
    compress(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(rows.data()),
             uLong(rows.size()));
    packed.resize(size);
    return "\x89PNG\r\n\x1a\n" + pngChunk("IHDR", header) + pngChunk("IDAT", packed) + pngChunk("IEND", "");
}

std::string asset(const std::string& name) {
    return platform_test::readFile(std::string(MATCH3_ASSETS) + "/" + name);
}

// The game's backdrop with the size in its frame header replaced.
std::string jpegDeclaring(int width, int height) {
    return reliability::withJpegSize(asset("bg2.jpg"), width, height);
}

bool decode(const std::string& bytes, const std::string& name, eng::DecodedImage& out) {
    return eng::decodeImageData(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), name, out);
}

TEST(PictureLimits, ADeclaredSizeBeyondTheCapIsRefusedBeforeDecoding) {
    struct Case {
        const char* name;
        std::string bytes;
        std::string line; // the one line that refuses it
    };
    std::string noFrameHeader = asset("bg2.jpg");
    noFrameHeader[noFrameHeader.find("\xFF\xC0") + 1] = char(0xE5); // the frame header becomes an APP5
    const Case cases[] = {
        {"a.png", pngDeclaring(5000, 5000),
         "texture: a.png: refused: it declares 5000x5000 pixels, more than 4096x4096"},
        {"b.png", pngDeclaring(4097, 1),
         "texture: b.png: refused: it declares 4097x1 pixels, more than 4096x4096"},
        {"c.png", pngDeclaring(1, 30000),
         "texture: c.png: refused: it declares 1x30000 pixels, more than 4096x4096"},
        {"d.jpg", jpegDeclaring(65500, 65500),
         "texture: d.jpg: refused: it declares 65500x65500 pixels, more than 4096x4096"},
        {"e.jpg", jpegDeclaring(800, 4097),
         "texture: e.jpg: refused: it declares 800x4097 pixels, more than 4096x4096"},
        {"f.jpg", noFrameHeader, "texture: f.jpg: cannot decode: its JPEG header gives no size"},
        {"g.gif", "GIF89a\x10\x27\x10\x27", "texture: g.gif: cannot decode: not a PNG or JPEG picture"},
        {"h.bmp", "BM" + std::string(60, '\x7f'), "texture: h.bmp: cannot decode: not a PNG or JPEG picture"},
    };
    for (const Case& c : cases) {
        LogCapture log;
        eng::DecodedImage image;
        EXPECT_FALSE(decode(c.bytes, c.name, image)) << c.name;
        EXPECT_EQ(log.lines(), std::vector<std::string>{c.line}) << c.name;
        EXPECT_TRUE(image.pixels.empty()) << c.name;
    }
}

TEST(PictureLimits, PicturesUpToTheCapStillDecode) {
    LogCapture log;
    eng::DecodedImage image;
    for (const char* name : {"bg2.jpg", "plist/sandian.png"}) {
        std::string path = std::string(MATCH3_ASSETS) + "/" + name;
        EXPECT_TRUE(eng::decodeImageFile(path, image)) << joined(log);
    }
    // A header at the cap is not refused; these rows are short, so decoding itself fails.
    EXPECT_FALSE(decode(pngDeclaring(4096, 4096), "edge.png", image));
    EXPECT_TRUE(platform_test::anyLineContains(log, "texture: edge.png: cannot decode")) << joined(log);
    EXPECT_FALSE(platform_test::anyLineContains(log, "refused")) << joined(log);
}

TEST(PictureLimits, AFileFarTooLargeForAPictureIsNotRead) {
    platform_test::TempFolder folder;
    std::string path = folder.path() + "huge.png";
    platform_test::writeFile(path, pngDeclaring(8, 8));
    std::filesystem::resize_file(path, (64u << 20) + 1); // sparse: no disk space taken
    LogCapture log;
    eng::DecodedImage image;
    EXPECT_FALSE(eng::decodeImageFile(path, image));
    EXPECT_EQ(log.lines(), std::vector<std::string>{
                               "texture: " + path +
                               ": refused: 67108865 bytes, more than a picture file may have (67108864)"});
}

// SDL keeps the text of a thread's last error with that thread and frees it only for threads it
// started itself. A preloader that failed a picture must free it as its thread ends; otherwise
// LeakSanitizer (scripts/test --sanitize) finds 147 bytes lost at exit.
TEST(PictureLimits, APictureThatFailsOnThePreloaderLeavesNothingBehind) {
    platform_test::TempFolder folder;
    std::string path = folder.path() + "bg2.jpg";
    std::string bytes = asset("bg2.jpg");
    bytes[0xb5] = char(bytes[0xb5] ^ 0x80); // a broken Huffman table
    platform_test::writeFile(path, bytes);
    LogCapture log;
    {
        eng::TexturePreloader preloader;
        preloader.preload({path});
        preloader.waitUntilIdle();
        bool decoded = true;
        eng::DecodedImage image;
        ASSERT_TRUE(preloader.take(path, decoded, image)) << "decoded on the preloader's thread";
        EXPECT_FALSE(decoded);
    }
    EXPECT_TRUE(
        platform_test::anyLineContains(log, "texture: " + path + ": cannot decode: JPEG loading error"))
        << joined(log);
}

} // namespace
