// Pictures made again at a window's scale: their size, colours that stay what they were, no colour
// from transparent texels or from a neighbouring frame, and inputs that cannot be scaled.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/render/PictureScaler.h"

namespace {

using eng::PixelRect;

struct Rgba {
    uint8_t r, g, b, a;
};

std::vector<uint8_t> picture(int width, int height, Rgba (*colour)(int x, int y)) {
    std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            Rgba c = colour(x, y);
            uint8_t* p = &pixels[(size_t(y) * size_t(width) + size_t(x)) * 4];
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = c.a;
        }
    }
    return pixels;
}

Rgba at(const std::vector<uint8_t>& pixels, int width, int x, int y) {
    const uint8_t* p = &pixels[(size_t(y) * size_t(width) + size_t(x)) * 4];
    return Rgba{p[0], p[1], p[2], p[3]};
}

TEST(PictureScaler, ScaledLengthsCoverThePartWithTheLastPixelInPart) {
    struct Case {
        int length;
        float scale;
        int expected;
    } cases[] = {
        {800, 0.75625f, 605},   // the design's width in the window of a 1080-pixel screen
        {1280, 0.98125f, 1256}, // its height on a 1400-pixel screen
        {90, 0.75625f, 69},     // a cell: 68.06 pixels, the last covered in part
        {90, 1.0f, 90},
        {10, 1.2f, 12},
        {3, 0.1f, 1}, // never less than one pixel
    };
    for (const Case& c : cases) {
        EXPECT_EQ(eng::scaledLength(c.length, c.scale), c.expected) << c.length << " at " << c.scale;
    }
}

TEST(PictureScaler, OneColourStaysThatColourAtEveryScale) {
    std::vector<uint8_t> plain = picture(90, 60, [](int, int) { return Rgba{200, 120, 40, 255}; });
    std::vector<uint8_t> faint = picture(90, 60, [](int, int) { return Rgba{10, 250, 90, 77}; });
    for (float scale : {0.5f, 0.75625f, 0.98125f, 1.2f, 2.0f}) {
        for (const auto* source : {&plain, &faint}) {
            std::vector<uint8_t> out;
            ASSERT_TRUE(eng::scalePicturePart(source->data(), 90, 60, PixelRect{0, 0, 90, 60}, scale, out));
            int width = eng::scaledLength(90, scale), height = eng::scaledLength(60, scale);
            ASSERT_EQ(out.size(), size_t(width) * size_t(height) * 4);
            Rgba want = at(*source, 90, 0, 0);
            for (int y = 0; y < height; ++y) {
                for (int x = 0; x < width; ++x) {
                    Rgba got = at(out, width, x, y);
                    ASSERT_TRUE(std::abs(got.r - want.r) <= 1 && std::abs(got.g - want.g) <= 1 &&
                                std::abs(got.b - want.b) <= 1 && got.a == want.a)
                        << "scale " << scale << " at " << x << "," << y << ": " << int(got.r) << " "
                        << int(got.g) << " " << int(got.b) << " " << int(got.a);
                }
            }
        }
    }
}

TEST(PictureScaler, MadeSmallerAPixelIsTheAverageOfWhatItCovers) {
    // Black and white columns by turns, halved: grey; a ramp keeps rising evenly.
    std::vector<uint8_t> stripes =
        picture(8, 2, [](int x, int) { return x % 2 ? Rgba{255, 255, 255, 255} : Rgba{0, 0, 0, 255}; });
    std::vector<uint8_t> out;
    ASSERT_TRUE(eng::scalePicturePart(stripes.data(), 8, 2, PixelRect{0, 0, 8, 2}, 0.5f, out));
    for (int x = 0; x < 4; ++x) {
        EXPECT_NEAR(at(out, 4, x, 0).r, 128, 1);
    }
    std::vector<uint8_t> ramp = picture(200, 1, [](int x, int) { return Rgba{uint8_t(x), 0, 0, 255}; });
    ASSERT_TRUE(eng::scalePicturePart(ramp.data(), 200, 1, PixelRect{0, 0, 200, 1}, 0.75f, out));
    for (int x = 0; x + 1 < 150; ++x) {
        // Pixel x covers texels [x / 0.75, (x + 1) / 0.75): its average is at its middle.
        EXPECT_NEAR(at(out, 150, x, 0).r, (x + 0.5) / 0.75 - 0.5, 0.6) << x;
    }
}

TEST(PictureScaler, MadeLargerTexelsAreMixedLinearly) {
    std::vector<uint8_t> two = picture(2, 1, [](int x, int) { return Rgba{uint8_t(x ? 200 : 0), 0, 0, 255}; });
    std::vector<uint8_t> out;
    ASSERT_TRUE(eng::scalePicturePart(two.data(), 2, 1, PixelRect{0, 0, 2, 1}, 4.0f, out));
    // Centres at 0.125, 0.375, ... texels: held at the edges, even steps between the centres.
    const int expected[8] = {0, 0, 25, 75, 125, 175, 200, 200};
    for (int x = 0; x < 8; ++x) {
        EXPECT_NEAR(at(out, 8, x, 0).r, expected[x], 1) << x;
    }
}

TEST(PictureScaler, TransparentTexelsLendNoColour) {
    // Red and opaque on the left, green and fully transparent on the right: the edge fades out,
    // and stays red.
    std::vector<uint8_t> half =
        picture(10, 4, [](int x, int) { return x < 5 ? Rgba{255, 0, 0, 255} : Rgba{0, 255, 0, 0}; });
    for (float scale : {0.75f, 1.5f}) {
        std::vector<uint8_t> out;
        ASSERT_TRUE(eng::scalePicturePart(half.data(), 10, 4, PixelRect{0, 0, 10, 4}, scale, out));
        int width = eng::scaledLength(10, scale);
        bool faded = false;
        for (int x = 0; x < width; ++x) {
            Rgba got = at(out, width, x, 1);
            if (got.a > 0) {
                EXPECT_EQ(got.r, 255) << x;
                EXPECT_EQ(got.g, 0) << x;
            }
            faded = faded || (got.a > 0 && got.a < 255);
        }
        EXPECT_TRUE(faded) << "the edge between them is mixed at scale " << scale;
    }
}

TEST(PictureScaler, APartTakesNoColourFromItsNeighbours) {
    // Three frames of a tile set side by side without a gap: red, green, blue.
    std::vector<uint8_t> set = picture(270, 90, [](int x, int) {
        return x < 90 ? Rgba{255, 0, 0, 255} : x < 180 ? Rgba{0, 255, 0, 255} : Rgba{0, 0, 255, 255};
    });
    for (float scale : {0.75625f, 0.98125f, 1.2f}) {
        std::vector<uint8_t> out;
        ASSERT_TRUE(eng::scalePicturePart(set.data(), 270, 90, PixelRect{90, 0, 90, 90}, scale, out));
        int side = eng::scaledLength(90, scale);
        ASSERT_EQ(out.size(), size_t(side) * size_t(side) * 4);
        for (int y = 0; y < side; ++y) {
            for (int x = 0; x < side; ++x) {
                Rgba got = at(out, side, x, y);
                ASSERT_TRUE(got.r == 0 && got.g == 255 && got.b == 0 && got.a == 255)
                    << "scale " << scale << " at " << x << "," << y;
            }
        }
    }
}

TEST(PictureScaler, WhatCannotBeScaledIsRefused) {
    std::vector<uint8_t> small = picture(4, 4, [](int, int) { return Rgba{1, 2, 3, 255}; });
    const PixelRect whole{0, 0, 4, 4};
    struct Case {
        const char* what;
        PixelRect part;
        float scale;
    } cases[] = {
        {"a part beyond the right edge", PixelRect{2, 0, 3, 4}, 0.5f},
        {"a part above the top", PixelRect{0, -1, 4, 4}, 0.5f},
        {"an empty part", PixelRect{0, 0, 0, 4}, 0.5f},
        {"no scale", whole, 0.0f},
        {"a negative scale", whole, -1.0f},
        {"an endless scale", whole, INFINITY},
        {"not a number", whole, NAN},
        {"a picture too large to hold", whole, 5000.0f},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> out{9};
        EXPECT_FALSE(eng::scalePicturePart(small.data(), 4, 4, c.part, c.scale, out)) << c.what;
        EXPECT_EQ(out.size(), 1u) << c.what << ": out untouched";
    }
    std::vector<uint8_t> out;
    EXPECT_FALSE(eng::scalePicturePart(nullptr, 4, 4, whole, 0.5f, out)) << "no pixels";
}

} // namespace
