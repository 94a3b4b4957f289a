#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene/PicturePacking.h"

namespace eng {

// A decoded picture: RGBA bytes (straight alpha, rows top to bottom) and its size; when it was
// packed as it was decoded (a sheet decoded ahead), the plan and the size in its file.
struct DecodedImage {
    std::vector<uint8_t> pixels;
    int width = 0;
    int height = 0;
    std::vector<PackedPart> packing;
    int fileWidth = 0, fileHeight = 0;
};

// Decodes an image file: PNG through libpng straight into the RGBA bytes, JPEG through SDL_image
// and an SDL surface. A picture that declares more than 4096 pixels a side is refused before it is
// decoded, and so is any other format. Safe on any thread (it touches no engine object). False,
// with a log line naming name, when the file cannot be read or decoded.
bool decodeImageFile(const std::string& fullPath, DecodedImage& out);
bool decodeImageData(const uint8_t* data, size_t size, const std::string& name, DecodedImage& out);

// Frees what SDL keeps for the calling thread (the text of its last error). SDL frees it only
// for threads it started itself, so any other thread that decoded or wrote a picture calls this
// before it ends.
void releaseImageThreadState();

} // namespace eng
