// A sheet's frames packed tightly: each part's visible texels, whole and unchanged, two transparent
// texels clear of every other, in a picture that saves at least a fifth; or nothing at all.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/scene/PicturePacking.h"

namespace {

using eng::PackedPart;
using eng::PixelRect;

// A picture of width x height, transparent but for the blocks given, each texel of a block a
// colour of its own.
std::vector<uint8_t> sheetWith(int width, int height, const std::vector<PixelRect>& blocks) {
    // Zeroed bytes leave every texel outside the blocks with alpha 0, which is what makes it count
    // as invisible.
    std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 4, 0);
    for (const PixelRect& b : blocks) {
        for (int y = b.y; y < b.y + b.height; ++y) {
            for (int x = b.x; x < b.x + b.width; ++x) {
                // Rows follow one another without padding, four bytes a texel: in a picture 400
                // wide, texel (10, 80) starts at byte (80 * 400 + 10) * 4 = 128040. Blocks must
                // lie inside the picture, as nothing clips them here.
                uint8_t* p = &pixels[(size_t(y) * size_t(width) + size_t(x)) * 4];
                p[0] = uint8_t(x * 7 + y);
                p[1] = uint8_t(y * 11);
                p[2] = uint8_t(x + y * 3);
                // Alpha runs from 1 to 255 and is never 0, so a block's edges are exactly the
                // edges of what is visible.
                p[3] = uint8_t(1 + (x + y) % 255);
            }
        }
    }
    return pixels;
}

// Being clear along one axis is enough. With a gap of 2, a part at x 0 that is 10 wide allows a
// neighbour at x 12 but not at x 11.
bool apart(const PixelRect& a, const PixelRect& b, int gap) {
    return a.x + a.width + gap <= b.x || b.x + b.width + gap <= a.x || a.y + a.height + gap <= b.y ||
           b.y + b.height + gap <= a.y;
}

TEST(PicturePacking, EachPartKeepsItsVisibleTexelsClearOfTheOthers) {
    struct Case {
        const char* what;
        int width, height;
        std::vector<PixelRect> parts;
        std::vector<PixelRect> visible; // what each part shows
    } cases[] = {
        {"tall and wide frames as the line sweeps have them", 400, 300,
         {{0, 0, 30, 200}, {32, 0, 30, 200}, {64, 0, 30, 200}, {0, 202, 180, 30}, {182, 202, 180, 30}},
         {{10, 80, 10, 40}, {32, 0, 30, 200}, {70, 20, 5, 150}, {40, 205, 60, 20}, {182, 202, 180, 30}}},
        {"tiles packed without a gap, one of them empty", 270, 90,
         {{0, 0, 90, 90}, {90, 0, 90, 90}, {180, 0, 90, 90}},
         {{20, 20, 50, 50}, {90, 0, 90, 90}, {0, 0, 0, 0}}},
    };
    for (const Case& c : cases) {
        std::vector<PixelRect> blocks;
        for (const PixelRect& v : c.visible) {
            if (v.width > 0) {
                blocks.push_back(v);
            }
        }
        std::vector<uint8_t> pixels = sheetWith(c.width, c.height, blocks);
        std::vector<PixelRect> parts = c.parts;
        // The plan must keep the order of first appearance, since plan[i] is matched with
        // c.parts[i] below.
        parts.push_back(c.parts.front()); // a part listed twice is packed once
        int packedWidth = 0, packedHeight = 0;
        std::vector<PackedPart> plan =
            eng::planPacking(pixels.data(), c.width, c.height, parts, packedWidth, packedHeight);
        ASSERT_EQ(plan.size(), c.parts.size()) << c.what;
        // Four fifths of the sheet at most, in whole numbers: 400 x 300 is 120000 texels, so the
        // packed picture may have up to 96000.
        EXPECT_LE(long(packedWidth) * packedHeight * 5, long(c.width) * c.height * 4) << c.what;
        std::vector<uint8_t> packed = eng::applyPacking(pixels.data(), c.width, plan, packedWidth, packedHeight);
        for (size_t i = 0; i < plan.size(); ++i) {
            const PackedPart& p = plan[i];
            EXPECT_EQ(p.part, c.parts[i]) << c.what;
            // A part that shows nothing still gets a place, one texel cut from its own corner: the
            // empty tile at (180, 0) expects the cut {180, 0, 1, 1}.
            const PixelRect want = c.visible[i].width > 0 ? c.visible[i] : PixelRect{p.part.x, p.part.y, 1, 1};
            EXPECT_EQ(p.cut, want) << c.what << ", part " << i;
            // These stop the test on failure, because the row comparison below reads both pictures
            // using these sizes.
            ASSERT_EQ(p.placed.width, p.cut.width);
            ASSERT_EQ(p.placed.height, p.cut.height);
            ASSERT_LE(p.placed.x + p.placed.width, packedWidth);
            ASSERT_LE(p.placed.y + p.placed.height, packedHeight);
            for (int y = 0; y < p.cut.height; ++y) {
                // Compared row by row, as the two pictures differ in width; alpha is compared
                // along with the colours.
                EXPECT_EQ(std::memcmp(&packed[(size_t(p.placed.y + y) * size_t(packedWidth) + size_t(p.placed.x)) * 4],
                                      &pixels[(size_t(p.cut.y + y) * size_t(c.width) + size_t(p.cut.x)) * 4],
                                      size_t(p.cut.width) * 4),
                          0)
                    << c.what << ", part " << i << ", row " << y;
            }
            for (size_t j = i + 1; j < plan.size(); ++j) {
                EXPECT_TRUE(apart(p.placed, plan[j].placed, 2)) << c.what << ", parts " << i << " and " << j;
            }
        }
    }
}

TEST(PicturePacking, NothingIsPackedWhenItWouldNotSaveAFifthOrAPartLiesOutside) {
    // Frames that show all they hold.
    std::vector<uint8_t> full = sheetWith(100, 50, {{0, 0, 100, 50}});
    int w = 0, h = 0;
    // The two halves show all 5000 texels, while a saving of a fifth would allow only 4000.
    EXPECT_TRUE(eng::planPacking(full.data(), 100, 50, {{0, 0, 50, 50}, {50, 0, 50, 50}}, w, h).empty());
    std::vector<uint8_t> sparse = sheetWith(100, 50, {{5, 5, 4, 4}});
    // Past the right edge (60 + 50 > 100), left of the picture, and without width. One such part
    // empties the whole plan, even beside a good one.
    for (const PixelRect& outside : {PixelRect{60, 0, 50, 50}, PixelRect{-1, 0, 10, 10}, PixelRect{0, 0, 0, 10}}) {
        EXPECT_TRUE(eng::planPacking(sparse.data(), 100, 50, {{0, 0, 50, 50}, outside}, w, h).empty());
    }
    EXPECT_TRUE(eng::planPacking(sparse.data(), 100, 50, {}, w, h).empty());
    EXPECT_TRUE(eng::planPacking(nullptr, 100, 50, {{0, 0, 50, 50}}, w, h).empty());
}

} // namespace
