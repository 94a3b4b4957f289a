#pragma once
#include <cstdint>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"

namespace eng {

class Texture2D;

// A vertex in design pixels (origin bottom left) with texture coordinates in 0..1 (origin top
// left of the image) and a colour that multiplies the texel (alpha carries opacity).
struct Vertex {
    Vec2 position;
    Vec2 texCoord;
    Color4B color;
};

// A textured quad: corners bottom-left, bottom-right, top-right, top-left.
struct Quad {
    Vertex corners[4];
};

// An offscreen picture that a grid node renders its children into.
class RenderTarget {
public:
    virtual ~RenderTarget() = default;
    virtual int width() const = 0;
    virtual int height() const = 0;
};

// What the scene walk draws with. Implementations: the SDL renderer (accelerated in a window,
// software for headless screenshots) and the null renderer, which draws nothing.
class Renderer {
public:
    virtual ~Renderer() = default;
    // Starts a frame of the design size given (design pixels), cleared to black.
    virtual void beginFrame(const Size& designSize) = 0;
    virtual void endFrame() = 0;
    // A textured quad. When it is axis-aligned and unscaled relative to its texture rectangle
    // the renderer may take a plain-copy path.
    virtual void drawQuad(Texture2D* texture, const Quad& quad, const BlendFunc& blend) = 0;
    // Textured triangles (mesh warps, particles in one batch). indices may be null.
    virtual void drawTriangles(Texture2D* texture, const Vertex* vertices, int vertexCount,
                               const int* indices, int indexCount, const BlendFunc& blend) = 0;
    // Same as drawTriangles with the vertices' texture being a render target.
    virtual void drawTargetTriangles(RenderTarget* target, const Vertex* vertices, int vertexCount,
                                     const int* indices, int indexCount) = 0;
    // A solid quad (fade transitions).
    virtual void fillQuad(const Vec2 corners[4], const Color4B& color) = 0;
    // Redirects drawing into an offscreen target of size (design pixels) until popTarget().
    // Returns null when targets are not supported (the caller then draws directly).
    virtual RenderTarget* pushTarget(const Size& size) = 0;
    virtual void popTarget() = 0;
    // Rectangle clip in design pixels for what follows until clearClip() (progress bars).
    virtual void setClip(const Rect& designRect) = 0;
    virtual void clearClip() = 0;
    // Gets texture ready to draw now rather than when it is first drawn (an upload to the
    // graphics device, which for a large picture takes longer than a frame).
    virtual void prepare(Texture2D* texture) { (void)texture; }
    // Whether it keeps what it needs of each picture it draws, reading a picture from its file
    // again if it is asked to draw one whose decoded pixels went (SDL's software window).
    virtual bool readsPicturesAgain() const { return false; }
};

} // namespace eng
