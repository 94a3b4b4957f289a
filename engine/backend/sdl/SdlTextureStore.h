#pragma once
// Uploads of engine textures to one SDL_Renderer, made on first use and kept through the
// texture's renderer handle. Either side may go first: a texture that dies frees its uploads, a
// store that dies (its renderer closing) frees every upload and leaves the handles empty, so the
// texture uploads again to whichever renderer draws it next.
//
// At a scale other than 1 (SDL's software renderer in a window of another size than the design)
// each part of a picture (Texture2D::parts(): a sheet's frames, a tile set's tiles, or the whole
// picture) is made again at that scale when it is uploaded, filtered, so that a picture shown at
// the window's scale is drawn as a plain copy; a change of scale makes them again.
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/render/PictureScaler.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace eng {

class Texture2D;

// One SDL texture holding a part of a picture, and where the picture's texels lie in it.
struct SdlUpload {
    SDL_Texture* texture = nullptr; // null when the upload failed (not tried again)
    PixelRect part;                 // the picture's texels it holds
    float scaleX = 1, scaleY = 1;   // texels -> pixels of texture (one pixel for a picture of one colour)
    int width = 0, height = 0;      // pixels of texture
    // A picture's texel coordinates (x, y: texels from the top left) as coordinates of texture
    // in 0..1.
    float u(float x) const { return (x - float(part.x)) * scaleX / float(width); }
    float v(float y) const { return (y - float(part.y)) * scaleY / float(height); }
};

class SdlTextureStore {
public:
    explicit SdlTextureStore(SDL_Renderer* renderer);
    ~SdlTextureStore();
    SdlTextureStore(const SdlTextureStore&) = delete;
    SdlTextureStore& operator=(const SdlTextureStore&) = delete;

    // The upload of texture that holds texels (a rectangle in the picture's texels: what a draw
    // reads), uploaded now if needed: the smallest part that holds them, or the whole picture.
    // Null when the upload failed (logged once per texture). A texture uploaded by another live
    // renderer gets temporary uploads that last until releaseTemporaries().
    const SdlUpload* get(Texture2D* texture, const Rect& texels);
    // Every part of texture uploaded now, not when it is first drawn.
    void prepare(Texture2D* texture);
    void releaseTemporaries();
    // The uploads are the only copy the program needs (a window's renderer): each texture lets
    // go of its own pixels once uploaded when it can read them again, which it does if another
    // renderer or a new scale needs them.
    void setTakesPixels(bool takes) { m_takesPixels = takes; }
    bool takesPixels() const { return m_takesPixels; }
    // Opaque pictures are uploaded in the pixel format of SDL's software window (no alpha, its
    // order of colours): it copies them twice as fast and fades them ten times as fast.
    void setOpaqueInWindowFormat(bool inWindowFormat) { m_opaqueInWindowFormat = inWindowFormat; }
    // Pictures are kept at scale from now on; a new scale drops every upload, and each is made
    // again when next drawn. 0: not known yet (prepare() waits for the first draw).
    void setScale(float scale);
    float scale() const { return m_scale; }

    struct Entry;

private:
    // Uploads what entry lacks of texture: every part not uploaded yet, or with whole the
    // whole picture. False when the pixels cannot be had.
    bool fill(Entry& entry, Texture2D* texture, bool whole);
    SdlUpload upload(Texture2D* texture, const PixelRect& part) const;
    const SdlUpload* find(Entry& entry, Texture2D* texture, const Rect& texels);
    friend void releaseEntry(void* handle);
    SDL_Renderer* m_renderer;
    bool m_takesPixels = false;
    bool m_opaqueInWindowFormat = false;
    float m_scale = 1;
    std::unordered_set<Entry*> m_entries;
    std::unordered_map<Texture2D*, std::unique_ptr<Entry>> m_temporaries;
};

} // namespace eng
