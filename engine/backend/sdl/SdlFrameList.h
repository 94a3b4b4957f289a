#pragma once
// A frame's drawing kept as a list of SDL calls in output pixels, so that the next frame can be
// compared with it and redrawn only where it differs (the software renderer's window picture
// keeps what was drawn before). Part of the SDL renderer backend.
#include <SDL.h>

#include <cstdint>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Texture2D.h"

namespace eng {

class SdlFrameList {
public:
    void clear();
    // A triangle batch (indices may be null) with the blend and clip in force. texture may be
    // null (a solid fill, colour in the vertices).
    void addGeometry(Texture2D* texture, SDL_Texture* uploaded, SDL_BlendMode blend,
                     const SDL_Vertex* vertices, int vertexCount, const int* indices, int indexCount,
                     const SDL_Rect* clip);
    // A plain copy of from (texture pixels) to to (output pixels), tinted, and turned clockwise
    // about the middle of to by quarterTurns. texture is null for an offscreen picture, whose
    // content (a digest of what was drawn into it) then tells two copies apart.
    void addCopy(Texture2D* texture, SDL_Texture* uploaded, SDL_BlendMode blend, const Color4B& tint,
                 const SDL_Rect& from, const SDL_FRect& to, const SDL_Rect* clip, uint64_t content = 0,
                 int quarterTurns = 0);
    // A rectangle of one colour on whole pixels. SDL's software renderer blends a triangle of
    // colour through a scratch picture the size of the triangle: two for a fade over the whole
    // window, 4 MB each, every frame; a rectangle it blends in place.
    void addFill(SDL_BlendMode blend, const Color4B& color, const SDL_Rect& rect, const SDL_Rect* clip);
    // Keeps a picture drawn into an offscreen picture of this frame alive as long as the frame
    // (its address is part of that picture's content digest).
    void keep(Texture2D* texture) { m_kept.emplace_back(texture); }

    // The smallest rectangle of an output of width x height outside which this frame draws just
    // what previous drew; empty (w = 0) when they draw the same.
    SDL_Rect damageSince(const SdlFrameList& previous, int width, int height) const;
    // Draws, clipped to area, every call that reaches into it.
    void draw(SDL_Renderer* renderer, const SDL_Rect& area) const;
    size_t size() const { return m_calls.size(); }

private:
    struct Call {
        RefPtr<Texture2D> texture; // kept alive, so no other picture comes to share its address
        SDL_Texture* uploaded = nullptr;
        SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
        Color4B tint;
        bool copy = false;
        bool fill = false; // colour in tint, rectangle in to
        int quarterTurns = 0;
        SDL_Rect from{};
        SDL_FRect to{};
        uint32_t firstVertex = 0, vertexCount = 0, firstIndex = 0, indexCount = 0;
        bool clipped = false;
        SDL_Rect clip{};
        SDL_Rect bounds{}; // the output pixels it may touch
        uint64_t content = 0;
    };
    Call& add(Texture2D* texture, SDL_Texture* uploaded, SDL_BlendMode blend, const SDL_Rect* clip);
    bool same(size_t mine, const SdlFrameList& other, size_t theirs) const;
    std::vector<Call> m_calls;
    std::vector<SDL_Vertex> m_vertices;
    std::vector<int> m_indices;
    std::vector<RefPtr<Texture2D>> m_kept;
};

} // namespace eng
