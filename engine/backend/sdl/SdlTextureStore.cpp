/*
 * Turns engine textures into SDL textures for one renderer. The first get() hangs an Entry on the
 * texture and notes it in the store's set; later calls return what that Entry holds. Only
 * releaseEntry() deletes an Entry, while the SDL texture in it goes with whichever ends first,
 * store or engine texture, and a null owner tells the two cases apart.
 */
#include "engine/backend/sdl/SdlTextureStore.h"

#include <SDL.h>

#include "engine/base/Log.h"
#include "engine/scene/Texture2D.h"

namespace eng {

struct SdlTextureStore::Entry {
    SdlTextureStore* owner = nullptr; // null once the store is gone
    SDL_Texture* texture = nullptr;   // null after a failed upload, which is not retried
};

void releaseEntry(void* handle) {
    auto* entry = static_cast<SdlTextureStore::Entry*>(handle);
    if (entry->owner) {
        SDL_DestroyTexture(entry->texture);
        entry->owner->m_entries.erase(entry);
    }
    delete entry;
}

SdlTextureStore::~SdlTextureStore() {
    releaseTemporaries();
    // The entries themselves stay allocated, since the engine textures still hold them as handles;
    // get() in another store can then adopt one.
    for (Entry* entry : m_entries) {
        SDL_DestroyTexture(entry->texture);
        entry->texture = nullptr;
        entry->owner = nullptr;
    }
}

SDL_Texture* SdlTextureStore::upload(Texture2D* texture) {
    // Pixels may be gone because get() released them after an earlier upload.
    if (texture->getPixels().empty() && !texture->restorePixels()) {
        return nullptr;
    }
    // A picture of one colour is uploaded as that one pixel and stretched.
    bool uniform = texture->isUniform();
    int width = uniform ? 1 : texture->getPixelsWide(), height = uniform ? 1 : texture->getPixelsHigh();
    const auto& pixels = texture->getPixels();
    // Four bytes a pixel: 100 x 50 needs 20000. The product is taken in size_t so that large sides
    // cannot overflow int.
    if (width <= 0 || height <= 0 || pixels.size() < size_t(width) * size_t(height) * 4) {
        warn("render: %s has no pixels to draw", texture->getPath().c_str());
        return nullptr;
    }
    SDL_Texture* uploaded =
        SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, width, height);
    if (!uploaded || SDL_UpdateTexture(uploaded, nullptr, pixels.data(), width * 4) != 0) {
        // Logged before the destroy call, which may replace SDL's error text.
        warn("render: cannot upload %s (%s)", texture->getPath().c_str(), SDL_GetError());
        SDL_DestroyTexture(uploaded);
        return nullptr;
    }
    SDL_SetTextureScaleMode(uploaded, uniform ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    return uploaded;
}

SDL_Texture* SdlTextureStore::get(Texture2D* texture) {
    auto* entry = static_cast<Entry*>(texture->getRendererHandle());
    if (entry && entry->owner == this) {
        return entry->texture;
    }
    if (entry && entry->owner) {
        // Drawn by two renderers at once (a screenshot beside the window): upload for this frame.
        SDL_Texture* temporary = upload(texture);
        if (temporary) {
            m_temporaries.insert(temporary);
        }
        return temporary;
    }
    if (!entry) {
        entry = new Entry();
        texture->setRendererHandle(entry, &releaseEntry);
    }
    // Reached with a new entry or one whose store has gone; the latter is already the texture's
    // handle.
    entry->owner = this;
    entry->texture = upload(texture);
    m_entries.insert(entry);
    if (entry->texture && m_takesPixels) {
        texture->releasePixels();
    }
    return entry->texture;
}

void SdlTextureStore::releaseTemporaries() {
    for (SDL_Texture* texture : m_temporaries) {
        SDL_DestroyTexture(texture);
    }
    m_temporaries.clear();
}

} // namespace eng
