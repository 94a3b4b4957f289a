/*
 * Records a frame's drawing as calls whose geometry sits in shared vertex and index arrays, finds
 * the part of the output that differs from an earlier frame, and replays the calls inside that
 * part. Adding a call also stores the bounds it may touch; damageSince joins the bounds of calls
 * that differ, and draw uses them to skip calls. Bounds that are too small would leave stale
 * pixels on screen. SdlRenderer clears a list before recording, then compares, paints the damage
 * black and draws.
 */
#include "engine/backend/sdl/SdlFrameList.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace eng {
namespace {

// Linear filtering and rounding reach a pixel beyond a shape's edge.
constexpr int kMargin = 1;

// Rounds outwards, then adds the margin: 10.2 to 20.5 becomes 9 to 22, a width of 13. floor also
// takes negative positions outwards, where a plain cast would go towards zero.
SDL_Rect around(float left, float top, float right, float bottom) {
    int x0 = int(std::floor(left)) - kMargin, y0 = int(std::floor(top)) - kMargin;
    int x1 = int(std::ceil(right)) + kMargin, y1 = int(std::ceil(bottom)) + kMargin;
    return SDL_Rect{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

// An empty rectangle adds nothing, wherever it lies, so damageSince can start from {0, 0, 0, 0}
// without stretching the result to the output's corner.
SDL_Rect unite(const SDL_Rect& a, const SDL_Rect& b) {
    if (a.w <= 0 || a.h <= 0) {
        return b;
    }
    if (b.w <= 0 || b.h <= 0) {
        return a;
    }
    SDL_Rect out;
    SDL_UnionRect(&a, &b, &out);
    return out;
}

SDL_Rect intersect(const SDL_Rect& a, const SDL_Rect& b) {
    SDL_Rect out{0, 0, 0, 0};
    SDL_IntersectRect(&a, &b, &out);
    return out;
}

bool sameRect(const SDL_Rect& a, const SDL_Rect& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

bool sameColor(const Color4B& a, const Color4B& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

} // namespace

void SdlFrameList::clear() {
    m_calls.clear();
    m_vertices.clear();
    m_indices.clear();
    m_kept.clear();
}

// The reference is good only until the next add, which may move m_calls. The clip is copied, so
// the caller's pointer need not outlive the call.
SdlFrameList::Call& SdlFrameList::add(Texture2D* texture, SDL_Texture* uploaded, SDL_BlendMode blend,
                                      const SDL_Rect* clip) {
    Call& call = m_calls.emplace_back();
    call.texture = texture;
    call.uploaded = uploaded;
    call.blend = blend;
    call.clipped = clip != nullptr;
    call.clip = clip ? *clip : SDL_Rect{};
    return call;
}

void SdlFrameList::addGeometry(Texture2D* texture, SDL_Texture* uploaded, SDL_BlendMode blend,
                               const SDL_Vertex* vertices, int vertexCount, const int* indices,
                               int indexCount, const SDL_Rect* clip) {
    if (!vertices || vertexCount <= 0) {
        return;
    }
    Call& call = add(texture, uploaded, blend, clip);
    // Offsets, not pointers, as the arrays move when they grow. Indices stay relative to the
    // batch: a second quad starts at vertex 4 but still holds 0, 1, 2, 0, 2, 3, since draw passes
    // the address of its own first vertex.
    call.firstVertex = uint32_t(m_vertices.size());
    call.vertexCount = uint32_t(vertexCount);
    m_vertices.insert(m_vertices.end(), vertices, vertices + vertexCount);
    call.firstIndex = uint32_t(m_indices.size());
    call.indexCount = indices ? uint32_t(std::max(indexCount, 0)) : 0;
    if (indices) {
        m_indices.insert(m_indices.end(), indices, indices + call.indexCount);
    }
    float left = vertices[0].position.x, right = left, top = vertices[0].position.y, bottom = top;
    for (int i = 1; i < vertexCount; ++i) {
        left = std::min(left, vertices[i].position.x);
        right = std::max(right, vertices[i].position.x);
        top = std::min(top, vertices[i].position.y);
        bottom = std::max(bottom, vertices[i].position.y);
    }
    call.bounds = around(left, top, right, bottom);
    if (clip) {
        call.bounds = intersect(call.bounds, *clip);
    }
}

void SdlFrameList::addCopy(Texture2D* texture, SDL_Texture* uploaded, SDL_BlendMode blend,
                           const Color4B& tint, const SDL_Rect& from, const SDL_FRect& to,
                           const SDL_Rect* clip, uint64_t content, int quarterTurns) {
    Call& call = add(texture, uploaded, blend, clip);
    call.copy = true;
    call.content = content;
    call.tint = tint;
    call.from = from;
    call.to = to;
    call.quarterTurns = quarterTurns;
    // A copy turned a quarter covers its rectangle lying on its side, about the same middle.
    const float halfWidth = (quarterTurns % 2 ? to.h : to.w) / 2,
                halfHeight = (quarterTurns % 2 ? to.w : to.h) / 2;
    // For example, {100, 100, 40, 20} turned once has half sizes 10 and 20 about (120, 110). It
    // covers 110 to 130 by 90 to 130, and with the margin its bounds are {109, 89, 22, 42}.
    const float middleX = to.x + to.w / 2, middleY = to.y + to.h / 2;
    call.bounds =
        around(middleX - halfWidth, middleY - halfHeight, middleX + halfWidth, middleY + halfHeight);
    if (clip) {
        call.bounds = intersect(call.bounds, *clip);
    }
}

void SdlFrameList::addFill(SDL_BlendMode blend, const Color4B& color, const SDL_Rect& rect,
                           const SDL_Rect* clip) {
    Call& call = add(nullptr, nullptr, blend, clip);
    call.fill = true;
    call.tint = color;
    call.to = SDL_FRect{float(rect.x), float(rect.y), float(rect.w), float(rect.h)};
    call.bounds = rect;
    if (clip) {
        call.bounds = intersect(call.bounds, *clip);
    }
}

bool SdlFrameList::same(size_t mine, const SdlFrameList& other, size_t theirs) const {
    const Call& a = m_calls[mine];
    const Call& b = other.m_calls[theirs];
    if (a.texture.get() != b.texture.get() || a.uploaded != b.uploaded || a.content != b.content ||
        a.blend != b.blend || a.copy != b.copy || a.fill != b.fill || a.clipped != b.clipped ||
        (a.clipped && !sameRect(a.clip, b.clip)) || a.vertexCount != b.vertexCount ||
        a.indexCount != b.indexCount) {
        return false;
    }
    // Copies and fills own no vertices, so they must return before the array addressing below.
    if (a.copy || a.fill) {
        return sameColor(a.tint, b.tint) && sameRect(a.from, b.from) && a.quarterTurns == b.quarterTurns &&
               a.to.x == b.to.x && a.to.y == b.to.y && a.to.w == b.to.w && a.to.h == b.to.h;
    }
    // The counts are known to match here. firstVertex and firstIndex are left out of the
    // comparison, as a batch added earlier shifts them without changing this drawing.
    return std::memcmp(&m_vertices[a.firstVertex], &other.m_vertices[b.firstVertex],
                       a.vertexCount * sizeof(SDL_Vertex)) == 0 &&
           (a.indexCount == 0 || std::memcmp(&m_indices[a.firstIndex], &other.m_indices[b.firstIndex],
                                             a.indexCount * sizeof(int)) == 0);
}

SDL_Rect SdlFrameList::damageSince(const SdlFrameList& previous, int width, int height) const {
    size_t mine = size(), theirs = previous.size();
    // What stayed the same at the start and at the end of the list (a picture added or removed in
    // between shifts the rest).
    size_t head = 0;
    while (head < mine && head < theirs && same(head, previous, head)) {
        ++head;
    }
    size_t tail = 0;
    // Stopping at head keeps a call from being counted at both ends: [A, A] against [A] gives head
    // 1 and tail 0, so the second A is damage.
    while (tail < mine - head && tail < theirs - head && same(mine - 1 - tail, previous, theirs - 1 - tail)) {
        ++tail;
    }
    SDL_Rect damage{0, 0, 0, 0};
    if (mine == theirs) {
        for (size_t i = head; i < mine - tail; ++i) {
            if (!same(i, previous, i)) {
                // A moved picture uncovers its old place as well as filling a new one, so both
                // bounds count.
                damage = unite(damage, unite(m_calls[i].bounds, previous.m_calls[i].bounds));
            }
        }
    } else {
        // With unequal lengths the middle calls cannot be paired. [A, B, C] becoming [A, X, B, C]
        // gives head 1 and tail 2, so just X's bounds are damaged; the second loop adds what was
        // removed.
        for (size_t i = head; i < mine - tail; ++i) {
            damage = unite(damage, m_calls[i].bounds);
        }
        for (size_t i = head; i < theirs - tail; ++i) {
            damage = unite(damage, previous.m_calls[i].bounds);
        }
    }
    return intersect(damage, SDL_Rect{0, 0, width, height});
}

void SdlFrameList::draw(SDL_Renderer* renderer, const SDL_Rect& area) const {
    for (const Call& call : m_calls) {
        SDL_Rect clip = call.clipped ? intersect(call.clip, area) : area;
        // An empty clip has to be skipped here, as SDL would read it as no clip at all.
        if (clip.w <= 0 || clip.h <= 0 || !SDL_HasIntersection(&call.bounds, &clip)) {
            continue;
        }
        SDL_RenderSetClipRect(renderer, &clip);
        // Blend and tint are state of the texture, which several calls may share with different
        // values, so they are set again before each draw.
        if (call.uploaded) {
            SDL_SetTextureBlendMode(call.uploaded, call.blend);
            SDL_SetTextureColorMod(call.uploaded, call.tint.r, call.tint.g, call.tint.b);
            SDL_SetTextureAlphaMod(call.uploaded, call.tint.a);
        } else {
            SDL_SetRenderDrawBlendMode(renderer, call.blend);
        }
        if (call.fill) {
            SDL_SetRenderDrawColor(renderer, call.tint.r, call.tint.g, call.tint.b, call.tint.a);
            SDL_RenderFillRectF(renderer, &call.to);
        } else if (call.copy && call.quarterTurns) {
            SDL_RenderCopyExF(renderer, call.uploaded, &call.from, &call.to, 90.0 * call.quarterTurns,
                              nullptr, SDL_FLIP_NONE);
        } else if (call.copy) {
            SDL_RenderCopyF(renderer, call.uploaded, &call.from, &call.to);
        } else {
            SDL_RenderGeometry(renderer, call.uploaded, &m_vertices[call.firstVertex], int(call.vertexCount),
                               call.indexCount ? &m_indices[call.firstIndex] : nullptr, int(call.indexCount));
        }
    }
    SDL_RenderSetClipRect(renderer, nullptr);
}

} // namespace eng
