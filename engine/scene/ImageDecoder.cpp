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

bool isPng(const uint8_t* data, size_t size) {
    return size >= 8 && png_sig_cmp(data, 0, 8) == 0;
}

// Straight into the picture's bytes: the sweep sheets are 8 MB each, and an SDL surface on the
// way would hold a second copy of them at the peak.
bool decodePng(const uint8_t* data, size_t size, const std::string& name, DecodedImage& out) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data, size)) {
        log("texture: %s: cannot decode: %s", name.c_str(), image.message);
        return false;
    }
    image.format = PNG_FORMAT_RGBA;
    out.pixels.assign(PNG_IMAGE_SIZE(image), 0);
    if (!png_image_finish_read(&image, nullptr, out.pixels.data(), 0, nullptr)) {
        log("texture: %s: cannot decode: %s", name.c_str(), image.message);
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
        log("texture: %s: cannot decode: %s", name.c_str(), IMG_GetError());
        return false;
    }
    if (SDL_ISPIXELFORMAT_INDEXED(decoded->format->format)) {
        // Palette pictures (grey JPEGs, GIFs) need the surface conversion, which knows palettes.
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(decoded);
        if (!rgba) {
            log("texture: %s: cannot convert to RGBA: %s", name.c_str(), SDL_GetError());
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
        log("texture: %s: cannot convert to RGBA: %s", name.c_str(), SDL_GetError());
        out.pixels.clear();
        return false;
    }
    return true;
}

bool readWhole(const std::string& path, std::vector<uint8_t>& out) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
    if (!file || std::fseek(file.get(), 0, SEEK_END) != 0) {
        return false;
    }
    long size = std::ftell(file.get());
    if (size < 0 || std::fseek(file.get(), 0, SEEK_SET) != 0) {
        return false;
    }
    out.resize(size_t(size));
    return std::fread(out.data(), 1, out.size(), file.get()) == out.size();
}

} // namespace

bool decodeImageFile(const std::string& fullPath, DecodedImage& out) {
    std::vector<uint8_t> encoded;
    if (!readWhole(fullPath, encoded)) {
        log("texture: %s: cannot open: %s", fullPath.c_str(), std::strerror(errno));
        return false;
    }
    return decodeImageData(encoded.data(), encoded.size(), fullPath, out);
}

bool decodeImageData(const uint8_t* data, size_t size, const std::string& name, DecodedImage& out) {
    if (!data || size == 0) {
        log("texture: %s: no image data", name.c_str());
        return false;
    }
    if (isPng(data, size)) {
        return decodePng(data, size, name, out);
    }
    SDL_RWops* memory = SDL_RWFromConstMem(data, int(size));
    if (!memory) {
        log("texture: %s: %s", name.c_str(), SDL_GetError());
        return false;
    }
    return fromSurface(IMG_Load_RW(memory, 1), name, out);
}

} // namespace eng
