/*
 * Holds decoded pictures in memory and shares them by path. A texture starts with its RGBA pixels,
 * may hand them to a renderer and drop them, and can read them again if it came from a file; it
 * may also be packed, keeping only chosen parts in a smaller picture together with the plan for
 * doing so again. The cache returns one texture per full path, taking a picture decoded ahead when
 * there is one and decoding on the spot otherwise. Its clean-up methods tell textures in use from
 * idle ones by their reference count and upload handle.
 */
#include "engine/scene/Texture2D.h"

#include <algorithm>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/ImageDecoder.h"
#include "engine/scene/TexturePreloader.h"

namespace eng {
namespace {

// Alpha is the fourth byte of each pixel, so the scan starts at 3 and steps by 4. Pixels without
// any byte count as opaque.
bool everyPixelOpaque(const std::vector<uint8_t>& rgba) {
    for (size_t alpha = 3; alpha < rgba.size(); alpha += 4) {
        if (rgba[alpha] != 255) {
            return false;
        }
    }
    return true;
}

// Every pixel is the first one (a dimming mask, a plain panel).
bool everyPixelAlike(const std::vector<uint8_t>& rgba) {
    for (size_t at = 4; at < rgba.size(); at += 4) {
        if (std::memcmp(&rgba[at], rgba.data(), 4) != 0) {
            return false;
        }
    }
    // A single pixel answers false, since there would be nothing to save.
    return rgba.size() > 4;
}

} // namespace

Texture2D* Texture2D::createWithFile(const std::string& fullPath) {
    DecodedImage image;
    if (!decodeImageFile(fullPath, image)) {
        return nullptr;
    }
    Texture2D* texture = createWithPixels(std::move(image.pixels), image.width, image.height, fullPath);
    if (texture) {
        // Marks the path as one that restorePixels may decode again; textures made from memory
        // keep only a name there.
        texture->m_fromFile = true;
    }
    return texture;
}

Texture2D* Texture2D::createWithImageData(const std::vector<uint8_t>& encoded, const std::string& name) {
    DecodedImage image;
    if (!decodeImageData(encoded.data(), encoded.size(), name, image)) {
        return nullptr;
    }
    return createWithPixels(std::move(image.pixels), image.width, image.height, name);
}

Texture2D* Texture2D::createWithPixels(std::vector<uint8_t> rgba, int width, int height,
                                       const std::string& name) {
    // The sides are tested first so that no negative number reaches the unsigned product. A 2 by 3
    // picture must bring exactly 24 bytes.
    if (width <= 0 || height <= 0 || rgba.size() != size_t(width) * size_t(height) * 4) {
        warn("texture: %s: %zu bytes do not make a %dx%d RGBA image", name.c_str(), rgba.size(), width,
             height);
        return nullptr;
    }
    auto* texture = new Texture2D();
    texture->keepPixels(std::move(rgba));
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

void Texture2D::releasePixels() {
    // Swapping with an empty vector gives the memory back, which clear would not do. The size,
    // path and flags stay.
    std::vector<uint8_t>().swap(m_pixels);
}

// The one place where pixels and the two flags derived from them are set together. For a uniform
// texture m_pixels then holds 4 bytes whatever its width and height, so code reading pixels has to
// ask for that case first.
void Texture2D::keepPixels(std::vector<uint8_t> rgba) {
    m_opaque = everyPixelOpaque(rgba);
    // A picture of one colour is kept as that colour (the dimming mask: 4 MB of one grey).
    m_uniform = everyPixelAlike(rgba);
    if (m_uniform) {
        rgba.resize(4);
        rgba.shrink_to_fit();
    }
    m_pixels = std::move(rgba);
}

bool Texture2D::restorePixels() {
    if (!m_pixels.empty()) {
        return true;
    }
    DecodedImage image;
    // A packed texture's width and height are those of the packed picture, so the file must be
    // compared with the size noted before packing. A file whose size has changed meanwhile is
    // refused, because the stored plan and rectangles would no longer fit it.
    const int width = m_packing.empty() ? m_width : m_fileWidth,
              height = m_packing.empty() ? m_height : m_fileHeight;
    if (!m_fromFile || !decodeImageFile(m_path, image) || image.width != width || image.height != height) {
        log("texture: %s: its pixels were handed to a renderer and cannot be read again", m_path.c_str());
        return false;
    }
    if (!m_packing.empty()) {
        // Repeats the stored plan instead of making a new one, so that the parts land where they
        // were before.
        image.pixels = applyPacking(image.pixels.data(), image.width, m_packing, m_width, m_height);
    }
    keepPixels(std::move(image.pixels));
    return true;
}

bool Texture2D::packParts(const std::vector<PixelRect>& parts) {
    // Packing is done once, on full pixels still in memory, before any upload. A uniform texture
    // is already down to one pixel, and one that has parts recorded is left as it is.
    if (!m_parts.empty() || m_rendererHandle || !m_packing.empty() || m_uniform ||
        m_pixels.size() != size_t(m_width) * size_t(m_height) * 4) {
        return false;
    }
    std::vector<uint8_t> pixels = std::move(m_pixels);
    int width = m_width, height = m_height;
    std::vector<PackedPart> plan = packPicture(pixels, width, height, parts);
    if (plan.empty()) {
        m_pixels = std::move(pixels);
        return false;
    }
    // Has to come before the new size is stored, because it records the present width and height
    // as those of the file.
    adoptPacking(std::move(plan), m_width, m_height);
    m_width = width;
    m_height = height;
    keepPixels(std::move(pixels));
    return true;
}

void Texture2D::adoptPacking(std::vector<PackedPart> plan, int fileWidth, int fileHeight) {
    m_packing = std::move(plan);
    m_fileWidth = fileWidth;
    m_fileHeight = fileHeight;
}

void Texture2D::addPart(const PixelRect& part) {
    // Cut to the picture; a part it holds already is not added again.
    int x0 = std::clamp(part.x, 0, m_width), y0 = std::clamp(part.y, 0, m_height);
    // The lower bound x0 keeps the width from going negative for a part wholly outside. In a
    // picture 100 wide, a part at -10 with width 30 is cut to 0..20.
    int x1 = std::clamp(part.x + part.width, x0, m_width),
        y1 = std::clamp(part.y + part.height, y0, m_height);
    PixelRect cut{x0, y0, x1 - x0, y1 - y0};
    if (cut.width > 0 && cut.height > 0 && std::find(m_parts.begin(), m_parts.end(), cut) == m_parts.end()) {
        m_parts.push_back(cut);
    }
}

void Texture2D::setRendererHandle(void* handle, void (*releaseFn)(void*)) {
    // The old upload is freed with the function that came with it, before both are replaced.
    // Setting the same handle again frees nothing, and a null handle just drops the upload.
    if (m_rendererHandle && m_releaseHandle && m_rendererHandle != handle) {
        m_releaseHandle(m_rendererHandle);
    }
    m_rendererHandle = handle;
    m_releaseHandle = releaseFn;
}

TextureCache::TextureCache() = default;

TextureCache::~TextureCache() = default;

void TextureCache::preloadImages(const std::vector<std::string>& paths,
                                 const std::vector<std::vector<PixelRect>>* parts) {
    std::vector<std::string> fullPaths;
    std::vector<std::vector<PixelRect>> partsOfThem;
    for (size_t i = 0; i < paths.size(); ++i) {
        std::string fullPath = FileUtils::getInstance()->fullPathForFilename(paths[i]);
        if (!fullPath.empty() && m_textures.count(fullPath) == 0) {
            fullPaths.push_back(fullPath);
            // Added in step with fullPaths, so the two lists still match after skipped names. A
            // parts list shorter than paths gives an empty entry for the rest.
            partsOfThem.push_back(parts && i < parts->size() ? (*parts)[i] : std::vector<PixelRect>{});
        }
    }
    if (fullPaths.empty()) {
        return;
    }
    if (!m_preloader) {
        m_preloader = std::make_unique<TexturePreloader>(m_preloadMode);
    }
    m_preloader->preload(fullPaths, &partsOfThem);
}

void TextureCache::decodeAheadBetweenFrames() {
    if (m_preloader) {
        m_preloader->step(PRELOAD_BUDGET_SECONDS, PRELOAD_PICTURES_PER_FRAME);
    }
}

void TextureCache::setPreloadMode(TexturePreloader::Mode mode) {
    m_preloadMode = mode;
    // The next preloadImages makes a preloader in the new mode; until then addImage decodes
    // pictures itself.
    m_preloader.reset();
}

// Different spellings of a name that lead to the same full path share one texture. A failure is
// not remembered, so a later call tries again.
Texture2D* TextureCache::addImage(const std::string& path) {
    if (Texture2D* cached = getTextureForKey(path)) {
        return cached;
    }
    std::string fullPath = FileUtils::getInstance()->fullPathForFilename(path);
    if (fullPath.empty()) {
        warn("texture: %s: not found", path.c_str());
        return nullptr;
    }
    auto found = m_textures.find(fullPath);
    if (found != m_textures.end()) {
        return found->second.get();
    }
    Texture2D* texture = nullptr;
    bool decoded = false;
    DecodedImage image;
    if (m_preloader && m_preloader->take(fullPath, decoded, image)) {
        // Decoded ahead (a failure was logged by the worker).
        texture = decoded ? Texture2D::createWithPixels(std::move(image.pixels), image.width, image.height,
                                                        fullPath)
                          : nullptr;
        if (texture && !image.packing.empty()) {
            // The preloader may deliver a picture already packed. The texture then needs the plan
            // and the file's size, or restorePixels could not rebuild the same layout.
            texture->adoptPacking(std::move(image.packing), image.fileWidth, image.fileHeight);
        }
    } else {
        texture = Texture2D::createWithFile(fullPath);
    }
    if (texture) {
        // Needed for the pictures decoded ahead, which createWithPixels does not mark as coming
        // from a file.
        texture->m_fromFile = true;
        m_textures[fullPath] = texture;
    }
    return texture;
}

void TextureCache::addTexture(Texture2D* texture, const std::string& key) {
    if (!texture) {
        warn("texture: no texture to keep under %s", key.c_str());
        return;
    }
    m_textures[key] = texture;
}

Texture2D* TextureCache::getTextureForKey(const std::string& key) const {
    // The key is tried as given first, so textures stored by addTexture under a made-up name are
    // found without a file of that name. Nothing is loaded here.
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

size_t TextureCache::removeUnusedTextures() {
    // Detached first: a texture's destructor frees its upload, which must not find the map
    // half-changed.
    std::vector<RefPtr<Texture2D>> unused;
    for (auto it = m_textures.begin(); it != m_textures.end();) {
        // A count of 1 means that only the cache's own reference is left.
        if (it->second->getReferenceCount() == 1) {
            unused.push_back(std::move(it->second));
            it = m_textures.erase(it);
        } else {
            ++it;
        }
    }
    return unused.size();
}

size_t TextureCache::removeTexturesShownNoMore() {
    std::vector<RefPtr<Texture2D>> unused;
    for (auto it = m_textures.begin(); it != m_textures.end();) {
        // Asking for an upload as well spares textures that were loaded but have not been shown
        // yet.
        if (it->second->getReferenceCount() == 1 && it->second->getRendererHandle()) {
            unused.push_back(std::move(it->second));
            it = m_textures.erase(it);
        } else {
            ++it;
        }
    }
    return unused.size();
}

size_t TextureCache::releasePixelsNotShownYet() {
    size_t released = 0;
    for (auto& [key, texture] : m_textures) {
        // Only pixels that can be decoded again from their file are dropped, and those of an
        // uploaded texture are not touched. Uniform textures are passed over, as they hold just 4
        // bytes. The textures themselves stay in the cache, and restorePixels brings the pixels
        // back.
        if (texture->m_fromFile && !texture->getRendererHandle() && !texture->isUniform() &&
            !texture->getPixels().empty()) {
            texture->releasePixels();
            ++released;
        }
    }
    return released;
}

void TextureCache::removeAllTextures() {
    // Textures may outlive the cache in sprites; only the cache's references go.
    std::unordered_map<std::string, RefPtr<Texture2D>> old;
    // After the swap the cache is already empty when the old map is destroyed at the end of the
    // function, so destructors that run then do not meet a map being cleared.
    old.swap(m_textures);
}

size_t TextureCache::size() const {
    return m_textures.size();
}

} // namespace eng
