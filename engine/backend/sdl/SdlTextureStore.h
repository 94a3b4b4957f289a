#pragma once
// Uploads of engine textures to one SDL_Renderer, made on first use and kept through the
// texture's renderer handle. Either side may go first: a texture that dies frees its upload, a
// store that dies (its renderer closing) frees every upload and leaves the handles empty, so the
// texture uploads again to whichever renderer draws it next.
#include <string>
#include <unordered_set>

struct SDL_Renderer;
struct SDL_Texture;

namespace eng {

class Texture2D;

class SdlTextureStore {
public:
    explicit SdlTextureStore(SDL_Renderer* renderer) : m_renderer(renderer) {}
    ~SdlTextureStore();
    SdlTextureStore(const SdlTextureStore&) = delete;
    SdlTextureStore& operator=(const SdlTextureStore&) = delete;

    // The SDL texture of texture on this renderer, uploaded now if needed; null when the upload
    // failed (logged once per texture). A texture uploaded by another live renderer gets a
    // temporary upload that lasts until releaseTemporaries().
    SDL_Texture* get(Texture2D* texture);
    void releaseTemporaries();
    // The uploads are the only copy the program needs (a window's renderer): each texture lets
    // go of its own pixels once uploaded, and reads them again if another renderer needs them.
    void setTakesPixels(bool takes) { m_takesPixels = takes; }

    struct Entry;

private:
    SDL_Texture* upload(Texture2D* texture);
    friend void releaseEntry(void* handle);
    SDL_Renderer* m_renderer;
    bool m_takesPixels = false;
    std::unordered_set<Entry*> m_entries;
    std::unordered_set<SDL_Texture*> m_temporaries;
};

} // namespace eng
