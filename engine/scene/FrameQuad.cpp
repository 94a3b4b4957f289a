/*
 * Works out the textured quad that shows one rectangle of a texture, from its place in a cell to
 * its tint. Positions and texture coordinates share one corner order, bottom-left, bottom-right,
 * top-right, top-left. Rotation and flips only change which texture coordinate goes with which
 * corner, so the quad's outline stays the same.
 */
#include "engine/scene/FrameQuad.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/scene/Texture2D.h"

namespace eng {

Vec2 pictureOrigin(const Vec2& cellOrigin, const Size& cell, const Rect& rect, const Vec2& offset) {
    // A 60-wide picture in a 100-wide cell starts 20 in; an offset of 5 makes that 25.
    return Vec2(cellOrigin.x + (cell.width - rect.size.width) / 2 + offset.x,
                cellOrigin.y + (cell.height - rect.size.height) / 2 + offset.y);
}

Quad frameQuad(const Texture2D& texture, const FramePlacement& placement, const AffineTransform& world,
               const Color4B& color) {
    float texW = float(texture.getPixelsWide());
    float texH = float(texture.getPixelsHigh());
    const Rect& rect = placement.rect;
    float w = rect.size.width;
    float h = rect.size.height;
    float x0 = placement.origin.x;
    float y0 = placement.origin.y;
    Vec2 local[4] = {{x0, y0}, {x0 + w, y0}, {x0 + w, y0 + h}, {x0, y0 + h}};

    // Texture coordinates of the picture's bottom-left, bottom-right, top-right, top-left.
    Vec2 uv[4];
    float left = rect.origin.x / texW;
    float top = rect.origin.y / texH;
    if (placement.rotated) {
        // Stored turned clockwise: the picture's top edge runs down the right side of the cell.
        float right = (rect.origin.x + h) / texW;
        // w and h are those of the upright picture, so they trade places in the texture: a 30x50
        // picture covers 50 across and 30 down.
        float bottom = (rect.origin.y + w) / texH;
        uv[0] = {left, top};
        uv[1] = {left, bottom};
        uv[2] = {right, bottom};
        uv[3] = {right, top};
    } else {
        float right = (rect.origin.x + w) / texW;
        float bottom = (rect.origin.y + h) / texH;
        uv[0] = {left, bottom};
        uv[1] = {right, bottom};
        uv[2] = {right, top};
        uv[3] = {left, top};
    }
    // Flips come after the rotation mapping, so they mirror the upright picture whichever way it
    // is stored.
    if (placement.flippedX) {
        std::swap(uv[0], uv[1]);
        std::swap(uv[2], uv[3]);
    }
    if (placement.flippedY) {
        std::swap(uv[0], uv[3]);
        std::swap(uv[1], uv[2]);
    }
    Quad quad;
    for (int i = 0; i < 4; ++i) {
        quad.corners[i].position = world.apply(local[i]);
        quad.corners[i].texCoord = uv[i];
        quad.corners[i].color = color;
    }
    return quad;
}

Color4B drawColor(const Color3B& color, float opacity) {
    // Clamping first keeps the result within a byte; an opacity of 0.5 gives 127.5, rounded to
    // 128.
    return Color4B{color.r, color.g, color.b, uint8_t(std::lround(std::clamp(opacity, 0.0f, 1.0f) * 255))};
}

} // namespace eng
