#pragma once
// Pictures made again at the size a window shows them, so that a renderer without filtering
// hardware can copy them pixel for pixel instead of scaling them at every frame.
#include <cstdint>
#include <vector>

namespace eng {

// A rectangle of a picture in whole pixels.
struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const PixelRect&) const = default;
};

// The pixels a rectangle of length texels takes at scale: the last one may be covered only in
// part (a length whose product is within a thousandth of a whole number is that number).
int scaledLength(int length, float scale);

// Scales the rectangle part of an RGBA picture (straight alpha, rows top to bottom, width pixels a
// row) by scale into out: scaledLength(part.width) x scaledLength(part.height) pixels, RGBA. Each
// pixel of out covers 1 / scale texels of part from its corner on. Made smaller, a pixel is the
// average of the texels it covers, each by the area it covers and its colour by its alpha (so
// that transparent texels lend no colour); made larger, the texels are mixed linearly. Only the
// part's own texels are read: a sheet's frames take no colour from their neighbours. False
// (out untouched) for a part outside the picture, a size over 16384 or a scale that is not
// positive and finite.
bool scalePicturePart(const uint8_t* rgba, int width, int height, const PixelRect& part, float scale,
                      std::vector<uint8_t>& out);

} // namespace eng
