#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace eng {

// A decoded picture: RGBA bytes (straight alpha, rows top to bottom) and its size.
struct DecodedImage {
    std::vector<uint8_t> pixels;
    int width = 0;
    int height = 0;
};

// Decodes an image file: PNG through libpng straight into the RGBA bytes, anything else SDL_image
// reads (JPEG) through an SDL surface. Safe on any thread (it touches no engine object). False,
// with a log line naming name, when the file cannot be read or decoded.
bool decodeImageFile(const std::string& fullPath, DecodedImage& out);
bool decodeImageData(const uint8_t* data, size_t size, const std::string& name, DecodedImage& out);

} // namespace eng
