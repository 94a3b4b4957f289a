#pragma once
// Null renderer: draws nothing.
// Implements: the whole Renderer interface, counting every call, and offscreen targets as
//   size-only objects so grid nodes take their full path headless.
// Does not: keep pixels, clip, or blend. Screenshots need the software SDL renderer.
#include <memory>
#include <vector>

#include "engine/render/Renderer.h"

namespace eng {

class NullRenderer : public Renderer {
public:
    // Calls since creation (triangles counts indices / 3, or vertices / 3 without indices).
    struct Counts {
        int frames = 0, quads = 0, triangleBatches = 0, triangles = 0, targetBatches = 0, fills = 0,
            targets = 0, clips = 0;
    };
    const Counts& counts() const { return m_counts; }

    void beginFrame(const Size& designSize) override;
    void endFrame() override {}
    void drawQuad(Texture2D* texture, const Quad& quad, const BlendFunc& blend) override;
    void drawTriangles(Texture2D* texture, const Vertex* vertices, int vertexCount, const int* indices,
                       int indexCount, const BlendFunc& blend) override;
    void drawTargetTriangles(RenderTarget* target, const Vertex* vertices, int vertexCount,
                             const int* indices, int indexCount) override;
    void fillQuad(const Vec2 corners[4], const Color4B& color) override;
    // The target stays valid until the next beginFrame().
    RenderTarget* pushTarget(const Size& size) override;
    void popTarget() override {}
    void setClip(const Rect& designRect) override;
    void clearClip() override {}

private:
    Counts m_counts;
    std::vector<std::unique_ptr<RenderTarget>> m_targets;
};

} // namespace eng
