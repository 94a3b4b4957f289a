/*
 * Counts drawing calls without producing any picture. Both triangle methods feed one shared
 * triangle total through triangleCount(), while their batches are counted apart. Offscreen targets
 * are the only objects created, and beginFrame() frees those of the frame before.
 */
#include "engine/backend/null/NullRenderer.h"

#include <cmath>

namespace eng {
namespace {

class NullTarget : public RenderTarget {
public:
    NullTarget(int width, int height) : m_width(width), m_height(height) {}
    int width() const override { return m_width; }
    int height() const override { return m_height; }

private:
    int m_width, m_height;
};

// Without indices each three vertices form a triangle, so 6 vertices count as 2; with indices the
// vertex count is ignored.
int triangleCount(int vertexCount, const int* indices, int indexCount) {
    return (indices ? indexCount : vertexCount) / 3;
}

} // namespace

void NullRenderer::beginFrame(const Size&) {
    ++m_counts.frames;
    // Pointers handed out by pushTarget() dangle from here on.
    m_targets.clear();
}

void NullRenderer::drawQuad(Texture2D*, const Quad&, const BlendFunc&) {
    ++m_counts.quads;
}

void NullRenderer::drawTriangles(Texture2D*, const Vertex*, int vertexCount, const int* indices,
                                 int indexCount, const BlendFunc&) {
    ++m_counts.triangleBatches;
    m_counts.triangles += triangleCount(vertexCount, indices, indexCount);
}

void NullRenderer::drawTargetTriangles(RenderTarget*, const Vertex*, int vertexCount, const int* indices,
                                       int indexCount) {
    ++m_counts.targetBatches;
    m_counts.triangles += triangleCount(vertexCount, indices, indexCount);
}

void NullRenderer::fillQuad(const Vec2*, const Color4B&) {
    ++m_counts.fills;
}

RenderTarget* NullRenderer::pushTarget(const Size& size) {
    ++m_counts.targets;
    // Fractional sizes round up, so 100.2 becomes 101. The vector holds pointers, so its growth
    // does not move targets already handed out.
    m_targets.push_back(
        std::make_unique<NullTarget>(int(std::ceil(size.width)), int(std::ceil(size.height))));
    return m_targets.back().get();
}

void NullRenderer::setClip(const Rect&) {
    ++m_counts.clips;
}

} // namespace eng
