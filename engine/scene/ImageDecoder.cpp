#include "engine/scene/ImageDecoder.h"

#include <SDL_image.h>
#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "engine/base/Log.h"

namespace eng {
namespace {

// Larger pictures are refused before they are decoded: a header can declare any size, and the
// game's biggest sheet is 1444 x 1452.
constexpr int MAX_SIDE = 4096;
// No PNG or JPEG of that size comes near this; a bigger file is not read at all.
constexpr long MAX_FILE_BYTES = 64L << 20;

bool isPng(const uint8_t* data, size_t size) {
    return size >= 8 && png_sig_cmp(data, 0, 8) == 0;
}

bool isJpeg(const uint8_t* data, size_t size) {
    return size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
}

// The size in a JPEG's frame header: the first SOFn segment, which must come before the scan.
bool jpegSize(const uint8_t* data, size_t size, int& width, int& height) {
    size_t at = 2;
    while (at + 4 <= size) {
        if (data[at] != 0xFF) {
            return false;
        }
        uint8_t marker = data[at + 1];
        if (marker == 0xFF) { // fill byte
            ++at;
            continue;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) { // no length follows
            at += 2;
            continue;
        }
        if (marker == 0xD9 || marker == 0xDA) { // the end or the scan before any frame header
            return false;
        }
        size_t length = size_t(data[at + 2]) << 8 | data[at + 3];
        bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            if (length < 7 || at + 9 > size) {
                return false;
            }
            height = int(data[at + 5]) << 8 | data[at + 6];
            width = int(data[at + 7]) << 8 | data[at + 8];
            return true;
        }
        if (length < 2) {
            return false;
        }
        at += 2 + length;
    }
    return false;
}

bool withinSizeLimit(long long width, long long height, const std::string& name) {
    if (width > MAX_SIDE || height > MAX_SIDE) {
        warn("texture: %s: refused: it declares %lldx%lld pixels, more than %dx%d", name.c_str(), width,
             height, MAX_SIDE, MAX_SIDE);
        return false;
    }
    return true;
}

// Straight into the picture's bytes: the sweep sheets are 8 MB each, and an SDL surface on the
// way would hold a second copy of them at the peak.
bool decodePng(const uint8_t* data, size_t size, const std::string& name, DecodedImage& out) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data, size)) {
        warn("texture: %s: cannot decode: %s", name.c_str(), image.message);
        return false;
    }
    if (!withinSizeLimit(image.width, image.height, name)) {
        png_image_free(&image);
        return false;
    }
    image.format = PNG_FORMAT_RGBA;
    out.pixels.assign(PNG_IMAGE_SIZE(image), 0);
    if (!png_image_finish_read(&image, nullptr, out.pixels.data(), 0, nullptr)) {
        warn("texture: %s: cannot decode: %s", name.c_str(), image.message);
        png_image_free(&image);
        out.pixels.clear();
        return false;
    }
    out.width = int(image.width);
    out.height = int(image.height);
    return true;
}

// Converts a decoded surface to RGBA bytes, rows top to bottom, straight into out; frees it.
bool fromSurface(SDL_Surface* decoded, const std::string& name, DecodedImage& out) {
    if (!decoded) {
        warn("texture: %s: cannot decode: %s", name.c_str(), IMG_GetError());
        return false;
    }
    if (SDL_ISPIXELFORMAT_INDEXED(decoded->format->format)) {
        // Palette pictures (grey JPEGs, GIFs) need the surface conversion, which knows palettes.
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(decoded);
        if (!rgba) {
            warn("texture: %s: cannot convert to RGBA: %s", name.c_str(), SDL_GetError());
            return false;
        }
        decoded = rgba;
    }
    out.width = decoded->w;
    out.height = decoded->h;
    out.pixels.assign(size_t(out.width) * size_t(out.height) * 4, 0);
    SDL_LockSurface(decoded);
    int converted =
        SDL_ConvertPixels(out.width, out.height, decoded->format->format, decoded->pixels, decoded->pitch,
                          SDL_PIXELFORMAT_RGBA32, out.pixels.data(), out.width * 4);
    SDL_UnlockSurface(decoded);
    SDL_FreeSurface(decoded);
    if (converted != 0) {
        warn("texture: %s: cannot convert to RGBA: %s", name.c_str(), SDL_GetError());
        out.pixels.clear();
        return false;
    }
    return true;
}

// Logs why when it cannot.
bool readWhole(const std::string& path, std::vector<uint8_t>& out) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
    long size = -1;
    if (file && std::fseek(file.get(), 0, SEEK_END) == 0) {
        size = std::ftell(file.get());
    }
    if (size < 0 || std::fseek(file.get(), 0, SEEK_SET) != 0) {
        warn("texture: %s: cannot open: %s", path.c_str(), std::strerror(errno));
        return false;
    }
    if (size > MAX_FILE_BYTES) {
        warn("texture: %s: refused: %ld bytes, more than a picture file may have (%ld)", path.c_str(), size,
             MAX_FILE_BYTES);
        return false;
    }
    out.resize(size_t(size));
    if (std::fread(out.data(), 1, out.size(), file.get()) != out.size()) {
        warn("texture: %s: cannot read: %s", path.c_str(), std::strerror(errno));
        return false;
    }
    return true;
}

} // namespace

bool decodeImageFile(const std::string& fullPath, DecodedImage& out) {
    std::vector<uint8_t> encoded;
    if (!readWhole(fullPath, encoded)) {
        return false;
    }
    return decodeImageData(encoded.data(), encoded.size(), fullPath, out);
}

bool decodeImageData(const uint8_t* data, size_t size, const std::string& name, DecodedImage& out) {
    if (!data || size == 0) {
        warn("texture: %s: no image data", name.c_str());
        return false;
    }
    if (isPng(data, size)) {
        return decodePng(data, size, name, out);
    }
    if (!isJpeg(data, size)) {
        warn("texture: %s: cannot decode: not a PNG or JPEG picture", name.c_str());
        return false;
    }
    int width = 0, height = 0;
    if (!jpegSize(data, size, width, height)) {
        warn("texture: %s: cannot decode: its JPEG header gives no size", name.c_str());
        return false;
    }
    if (!withinSizeLimit(width, height, name)) {
        return false;
    }
    SDL_RWops* memory = SDL_RWFromConstMem(data, int(size));
    if (!memory) {
        warn("texture: %s: %s", name.c_str(), SDL_GetError());
        return false;
    }
    return fromSurface(IMG_Load_RW(memory, 1), name, out);
}

void releaseImageThreadState() {
    SDL_TLSCleanup();
}

} // namespace eng
