/*
 * Keeps SDL copies of pictures, hung on each picture's renderer handle, and finds the one a draw
 * should read. get() and prepare() claim the handle, fill() makes the uploads still lacking
 * through upload(), and find() chooses among them by the texels asked for. The texture owns the
 * entry behind its handle and frees it through releaseEntry(), while the store lists it in
 * m_entries so that setScale() and the destructor can drop its uploads. The pointer get() returns
 * points into the entry's list, so it holds only until that list grows or is cleared.
 */
#include "engine/backend/sdl/SdlTextureStore.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/scene/Texture2D.h"

namespace eng {

// Reached through a texture's handle, or held in m_temporaries, where owner stays null and
// releaseEntry() is not involved.
struct SdlTextureStore::Entry {
    SdlTextureStore* owner = nullptr; // null once the store is gone
    std::vector<SdlUpload> uploads;
    size_t partsDone = 0;   // how many of the texture's parts have an upload
    bool wholeDone = false; // the whole picture has one
    bool failed = false;    // its pixels could not be had: not tried again at this scale

    // Resets the progress marks with the list, so the next fill() starts afresh and a failed
    // picture gets another try.
    void destroyUploads() {
        for (SdlUpload& upload : uploads) {
            SDL_DestroyTexture(upload.texture);
        }
        uploads.clear();
        partsDone = 0;
        wholeDone = false;
        failed = false;
    }
};

void releaseEntry(void* handle) {
    auto* entry = static_cast<SdlTextureStore::Entry*>(handle);
    // Without an owner the uploads were already destroyed with their store; with one, the entry
    // must leave m_entries before the delete, or the store would later visit freed memory.
    if (entry->owner) {
        entry->destroyUploads();
        entry->owner->m_entries.erase(entry);
    }
    delete entry;
}

namespace {

// Hands RGBA pixels to texture, converted into the window's own pixel format for an opaque one: a
// band of rows at a time, so that no second copy of a whole backdrop is made on the way.
bool fillTexture(SDL_Texture* texture, const uint8_t* rgba, int width, int height, bool opaque) {
    if (!opaque) {
        return SDL_UpdateTexture(texture, nullptr, rgba, width * 4) == 0;
    }
    constexpr int kBand = 64;
    std::vector<uint8_t> band(size_t(width) * 4 * kBand);
    for (int top = 0; top < height; top += kBand) {
        // The last band may be shorter: 1296 rows make 20 bands of 64 and one of 16.
        int rows = std::min(kBand, height - top);
        SDL_Rect area{0, top, width, rows};
        if (SDL_ConvertPixels(width, rows, SDL_PIXELFORMAT_RGBA32, rgba + size_t(top) * size_t(width) * 4, width * 4,
                              SDL_PIXELFORMAT_RGB888, band.data(), width * 4) != 0 ||
            SDL_UpdateTexture(texture, &area, band.data(), width * 4) != 0) {
            return false;
        }
    }
    return true;
}

// The texels lie inside the part (up to rounding).
bool holds(const PixelRect& part, const Rect& texels) {
    // Slack in texels, for coordinates that rounding has put just outside the part's edge.
    constexpr float kSlack = 0.01f;
    return texels.getMinX() >= float(part.x) - kSlack && texels.getMinY() >= float(part.y) - kSlack &&
           texels.getMaxX() <= float(part.x + part.width) + kSlack &&
           texels.getMaxY() <= float(part.y + part.height) + kSlack;
}

} // namespace

SdlTextureStore::SdlTextureStore(SDL_Renderer* renderer) : m_renderer(renderer) {}

// Must run while the renderer is alive, since SDL frees a renderer's textures along with it.
// Entries are orphaned, not deleted: their textures still hold them.
SdlTextureStore::~SdlTextureStore() {
    releaseTemporaries();
    for (Entry* entry : m_entries) {
        entry->destroyUploads();
        entry->owner = nullptr;
    }
}

void SdlTextureStore::setScale(float scale) {
    // Rounding noise in the scale must not throw away every upload.
    if (std::fabs(scale - m_scale) < 1e-6f) {
        return;
    }
    m_scale = scale;
    for (Entry* entry : m_entries) {
        entry->destroyUploads();
    }
    releaseTemporaries();
}

SdlUpload SdlTextureStore::upload(Texture2D* texture, const PixelRect& part) const {
    SdlUpload out;
    const int pictureWidth = texture->getPixelsWide(), pictureHeight = texture->getPixelsHigh();
    const std::vector<uint8_t>& pixels = texture->getPixels();
    const uint8_t* data = pixels.data();
    std::vector<uint8_t> scaled;
    if (texture->isUniform()) {
        // A picture of one colour is uploaded as that one pixel and stretched.
        out.part = PixelRect{0, 0, pictureWidth, pictureHeight};
        out.width = out.height = 1;
        // Maps the full width onto the single pixel: for a picture 200 wide scaleX is 0.005, so
        // u(100) gives 0.5.
        out.scaleX = 1.0f / float(std::max(pictureWidth, 1));
        out.scaleY = 1.0f / float(std::max(pictureHeight, 1));
    } else if (m_scale == 1 || m_scale == 0) {
        out.part = PixelRect{0, 0, pictureWidth, pictureHeight};
        out.width = pictureWidth;
        out.height = pictureHeight;
    } else {
        if (!scalePicturePart(data, pictureWidth, pictureHeight, part, m_scale, scaled)) {
            warn("render: cannot scale %s by %g", texture->getPath().c_str(), double(m_scale));
            return out;
        }
        out.part = part;
        out.scaleX = out.scaleY = m_scale;
        out.width = scaledLength(part.width, m_scale);
        out.height = scaledLength(part.height, m_scale);
        data = scaled.data();
    }
    // The byte count is checked only when data is the picture's own buffer; scaled pixels lie in
    // another one.
    if (out.width <= 0 || out.height <= 0 ||
        (data == pixels.data() && pixels.size() < size_t(out.width) * size_t(out.height) * 4)) {
        warn("render: %s has no pixels to draw", texture->getPath().c_str());
        return out;
    }
    const bool opaque = m_opaqueInWindowFormat && texture->isOpaque() && !texture->isUniform();
    out.texture = SDL_CreateTexture(m_renderer, opaque ? SDL_PIXELFORMAT_RGB888 : SDL_PIXELFORMAT_RGBA32,
                                    SDL_TEXTUREACCESS_STATIC, out.width, out.height);
    if (!out.texture || !fillTexture(out.texture, data, out.width, out.height, opaque)) {
        // Logged before the destroy call, which could replace SDL's error text.
        warn("render: cannot upload %s (%s)", texture->getPath().c_str(), SDL_GetError());
        SDL_DestroyTexture(out.texture);
        out.texture = nullptr;
        return out;
    }
    SDL_SetTextureScaleMode(out.texture, texture->isUniform() ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    return out;
}

// True means the pixels were available, not that each upload succeeded: a failed one stays in the
// list with a null texture and counts as done, so it is not retried at this scale.
bool SdlTextureStore::fill(Entry& entry, Texture2D* texture, bool whole) {
    const bool scaled = m_scale != 1 && m_scale != 0 && !texture->isUniform();
    // Unscaled, one upload of the whole picture serves every part.
    whole = whole || !scaled || texture->parts().empty();
    bool partsLacking = scaled && entry.partsDone < texture->parts().size();
    if (entry.failed || (!partsLacking && (!whole || entry.wholeDone))) {
        return !entry.failed;
    }
    // An earlier fill() may have released the pixels, so they are read again before more uploads
    // are made.
    if (texture->getPixels().empty() && !texture->restorePixels()) {
        entry.failed = true;
        return false;
    }
    if (partsLacking) {
        const std::vector<PixelRect>& parts = texture->parts();
        // Resumes after the parts already done: with 3 uploaded and 5 now listed, only the last 2
        // are made.
        for (size_t i = entry.partsDone; i < parts.size(); ++i) {
            entry.uploads.push_back(upload(texture, parts[i]));
        }
        entry.partsDone = parts.size();
    }
    if (whole && !entry.wholeDone) {
        entry.uploads.push_back(upload(texture, PixelRect{0, 0, texture->getPixelsWide(), texture->getPixelsHigh()}));
        entry.wholeDone = true;
    }
    // Released only after both steps above, which read the same pixels.
    if (m_takesPixels && texture->canRestorePixels()) {
        texture->releasePixels();
    }
    return true;
}

const SdlUpload* SdlTextureStore::find(Entry& entry, Texture2D* texture, const Rect& texels) {
    const bool scaled = m_scale != 1 && m_scale != 0 && !texture->isUniform();
    if (!scaled) {
        fill(entry, texture, true);
        // Unscaled, the list holds just the whole picture, because setScale() empties it when the
        // scale changes.
        return !entry.uploads.empty() && entry.uploads.front().texture ? &entry.uploads.front() : nullptr;
    }
    // The result is ignored because uploads made before a failure can still serve.
    fill(entry, texture, false);
    // The first pass looks among the parts; if none holds the texels, the whole picture is added
    // and the second pass searches again from scratch, since growing the list may move its
    // elements.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const SdlUpload* best = nullptr;
        for (const SdlUpload& upload : entry.uploads) {
            // Of parts 64 x 64 and 256 x 256 that both hold the texels, the first wins with 4096
            // against 65536; on a tie the earlier one stays.
            if (holds(upload.part, texels) &&
                (!best || upload.part.width * upload.part.height < best->part.width * best->part.height)) {
                best = &upload;
            }
        }
        if (best || entry.wholeDone || !fill(entry, texture, true)) {
            // Drawn from no part of its own: from the whole picture made at this scale.
            return best && best->texture ? best : nullptr;
        }
    }
    return nullptr;
}

const SdlUpload* SdlTextureStore::get(Texture2D* texture, const Rect& texels) {
    auto* entry = static_cast<Entry*>(texture->getRendererHandle());
    if (entry && entry->owner == this) {
        return find(*entry, texture, texels);
    }
    if (entry && entry->owner) {
        // Drawn by two renderers at once (a screenshot beside the window): uploads for this frame.
        std::unique_ptr<Entry>& temporary = m_temporaries[texture];
        if (!temporary) {
            temporary = std::make_unique<Entry>();
        }
        return find(*temporary, texture, texels);
    }
    if (!entry) {
        entry = new Entry();
        texture->setRendererHandle(entry, &releaseEntry);
    }
    // Also adopts an entry left by a destroyed store, whose uploads are already gone.
    entry->owner = this;
    m_entries.insert(entry);
    return find(*entry, texture, texels);
}

void SdlTextureStore::prepare(Texture2D* texture) {
    auto* entry = texture ? static_cast<Entry*>(texture->getRendererHandle()) : nullptr;
    // At scale 0 uploads would be dropped once the real scale is set. A texture owned by another
    // live store is left alone, as temporaries are made only for actual draws.
    if (m_scale == 0 || !texture || (entry && entry->owner && entry->owner != this)) {
        return;
    }
    if (!entry) {
        entry = new Entry();
        texture->setRendererHandle(entry, &releaseEntry);
    }
    entry->owner = this;
    m_entries.insert(entry);
    fill(*entry, texture, false);
}

void SdlTextureStore::releaseTemporaries() {
    for (auto& [texture, entry] : m_temporaries) {
        entry->destroyUploads();
    }
    m_temporaries.clear();
}

} // namespace eng
