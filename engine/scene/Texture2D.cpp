#include "engine/scene/Texture2D.h"

#include <SDL_image.h>

#include <cstring>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace eng {
namespace {

// Converts a decoded surface to RGBA bytes, rows top to bottom; frees the surface.
Texture2D* textureFromSurface(SDL_Surface* decoded, const std::string& name) {
    if (!decoded) {
        log("texture: %s: cannot decode: %s", name.c_str(), IMG_GetError());
        return nullptr;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(decoded);
    if (!rgba) {
        log("texture: %s: cannot convert to RGBA: %s", name.c_str(), SDL_GetError());
        return nullptr;
    }
    int width = rgba->w;
    int height = rgba->h;
    std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 4);
    SDL_LockSurface(rgba);
    for (int y = 0; y < height; ++y) {
        std::memcpy(pixels.data() + size_t(y) * size_t(width) * 4,
                    static_cast<const uint8_t*>(rgba->pixels) + size_t(y) * size_t(rgba->pitch),
                    size_t(width) * 4);
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return Texture2D::createWithPixels(std::move(pixels), width, height, name);
}

} // namespace

Texture2D* Texture2D::createWithFile(const std::string& fullPath) {
    SDL_RWops* file = SDL_RWFromFile(fullPath.c_str(), "rb");
    if (!file) {
        log("texture: %s: cannot open: %s", fullPath.c_str(), SDL_GetError());
        return nullptr;
    }
    return textureFromSurface(IMG_Load_RW(file, 1), fullPath);
}

Texture2D* Texture2D::createWithImageData(const std::vector<uint8_t>& encoded, const std::string& name) {
    if (encoded.empty()) {
        log("texture: %s: no image data", name.c_str());
        return nullptr;
    }
    SDL_RWops* memory = SDL_RWFromConstMem(encoded.data(), int(encoded.size()));
    if (!memory) {
        log("texture: %s: %s", name.c_str(), SDL_GetError());
        return nullptr;
    }
    return textureFromSurface(IMG_Load_RW(memory, 1), name);
}

Texture2D* Texture2D::createWithPixels(std::vector<uint8_t> rgba, int width, int height,
                                       const std::string& name) {
    if (width <= 0 || height <= 0 || rgba.size() != size_t(width) * size_t(height) * 4) {
        log("texture: %s: %zu bytes do not make a %dx%d RGBA image", name.c_str(), rgba.size(), width,
            height);
        return nullptr;
    }
    auto* texture = new Texture2D();
    texture->m_pixels = std::move(rgba);
    texture->m_width = width;
    texture->m_height = height;
    texture->m_path = name;
    texture->autorelease();
    return texture;
}

Texture2D::~Texture2D() {
    if (m_rendererHandle && m_releaseHandle) {
        m_releaseHandle(m_rendererHandle);
    }
}

void Texture2D::setRendererHandle(void* handle, void (*releaseFn)(void*)) {
    if (m_rendererHandle && m_releaseHandle && m_rendererHandle != handle) {
        m_releaseHandle(m_rendererHandle);
    }
    m_rendererHandle = handle;
    m_releaseHandle = releaseFn;
}

Texture2D* TextureCache::addImage(const std::string& path) {
    if (Texture2D* cached = getTextureForKey(path)) {
        return cached;
    }
    std::string fullPath = FileUtils::getInstance()->fullPathForFilename(path);
    if (fullPath.empty()) {
        log("texture: %s: not found", path.c_str());
        return nullptr;
    }
    auto found = m_textures.find(fullPath);
    if (found != m_textures.end()) {
        return found->second.get();
    }
    Texture2D* texture = Texture2D::createWithFile(fullPath);
    if (texture) {
        m_textures[fullPath] = texture;
    }
    return texture;
}

void TextureCache::addTexture(Texture2D* texture, const std::string& key) {
    if (!texture) {
        log("texture: no texture to keep under %s", key.c_str());
        return;
    }
    m_textures[key] = texture;
}

Texture2D* TextureCache::getTextureForKey(const std::string& key) const {
    auto found = m_textures.find(key);
    if (found != m_textures.end()) {
        return found->second.get();
    }
    std::string fullPath = FileUtils::getInstance()->fullPathForFilename(key);
    if (!fullPath.empty()) {
        found = m_textures.find(fullPath);
        if (found != m_textures.end()) {
            return found->second.get();
        }
    }
    return nullptr;
}

void TextureCache::removeTextureForKey(const std::string& key) {
    if (m_textures.erase(key) == 0) {
        std::string fullPath = FileUtils::getInstance()->fullPathForFilename(key);
        if (!fullPath.empty()) {
            m_textures.erase(fullPath);
        }
    }
}

void TextureCache::removeAllTextures() {
    // Textures may outlive the cache in sprites; only the cache's references go.
    std::unordered_map<std::string, RefPtr<Texture2D>> old;
    old.swap(m_textures);
}

size_t TextureCache::size() const {
    return m_textures.size();
}

} // namespace eng
