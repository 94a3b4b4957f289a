#pragma once
#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/render/Renderer.h"

namespace eng {

class Texture2D;

// How one rectangle of a texture is shown: rect in texture pixels (origin top left), stored
// turned clockwise when rotated, its picture's lower-left corner at origin in the node's space.
struct FramePlacement {
    Rect rect;
    bool rotated = false;
    Vec2 origin;
    bool flippedX = false;
    bool flippedY = false;
};

// Where the picture of a frame lies in a cell of the frame's untrimmed size whose lower-left corner
// is at cellOrigin: centred, moved by the frame's offset (y up).
Vec2 pictureOrigin(const Vec2& cellOrigin, const Size& cell, const Rect& rect, const Vec2& offset);

// The quad that draws placement of texture through the node-to-design transform world, every
// corner in color. Sprites and text both draw their pictures through it.
Quad frameQuad(const Texture2D& texture, const FramePlacement& placement, const AffineTransform& world,
               const Color4B& color);

// The colour of a node's pictures: its colour with the cascaded opacity (0..1) as alpha.
Color4B drawColor(const Color3B& color, float opacity);

} // namespace eng
