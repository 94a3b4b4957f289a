#pragma once
// A sheet's frames packed tightly: each cut to the texels that are not wholly transparent and laid
// in rows of a picture of their own, so that a sheet with wide transparent borders round its
// frames (the line sweeps: 8.4 MB decoded) keeps only what its frames show.
#include <cstdint>
#include <vector>

#include "engine/render/PictureScaler.h"

namespace eng {

// Where one part of a picture went: cut, the texels of it kept (in the old picture), and placed,
// where they lie now (in the packed picture); both the same size.
struct PackedPart {
    PixelRect part;
    PixelRect cut;
    PixelRect placed;
};

// Plans the packing of parts (rectangles of an RGBA picture of width x height; parts alike are
// packed once) into a picture of packedWidth x packedHeight, with two transparent texels between
// packed parts so that filtering takes nothing from a neighbour. A part with no visible texel keeps
// one. Empty (nothing to gain) when packing would not save a fifth of the picture, or when a part
// lies outside it.
std::vector<PackedPart> planPacking(const uint8_t* rgba, int width, int height,
                                    const std::vector<PixelRect>& parts, int& packedWidth, int& packedHeight);

// The packed picture (packedWidth x packedHeight RGBA, transparent between the parts).
std::vector<uint8_t> applyPacking(const uint8_t* rgba, int width, const std::vector<PackedPart>& plan,
                                  int packedWidth, int packedHeight);

// Plans and applies the packing of an RGBA picture in place: rgba, width and height become the
// packed picture's. The plan, or empty (the picture left as it was) when packing gains nothing.
std::vector<PackedPart> packPicture(std::vector<uint8_t>& rgba, int& width, int& height,
                                    const std::vector<PixelRect>& parts);

} // namespace eng
