/*
 * Passes the director's draw calls on to the target renderer while the gate is open and drops them
 * while it is closed. A dropped beginFrame leaves a mark, and drawMissedFrame uses that mark up to
 * have the whole scene drawn once more.
 */
#include "GatedRenderer.h"

#include "engine/core/Director.h"

namespace host {

bool GatedRenderer::drawMissedFrame() {
    // Asking also clears the mark, so a second call without a new dropped frame draws nothing.
    if (!takeMissedFrame()) {
        return false;
    }
    drawNow();
    return true;
}

void GatedRenderer::drawNow() {
    setOpen(true);
    // The director's drawing comes back through the overrides below, so this object must be its
    // renderer.
    eng::Director::getInstance()->drawScene();
    setOpen(false);
}

void GatedRenderer::beginFrame(const eng::Size& designSize) {
    if (m_open) {
        m_target.beginFrame(designSize);
    } else {
        // A flag, not a count: three dropped frames lead to one drawing.
        m_missed = true;
    }
}

void GatedRenderer::endFrame() {
    if (m_open) {
        m_target.endFrame();
    }
}

void GatedRenderer::drawQuad(eng::Texture2D* texture, const eng::Quad& quad, const eng::BlendFunc& blend) {
    if (m_open) {
        m_target.drawQuad(texture, quad, blend);
    }
}

void GatedRenderer::drawTriangles(eng::Texture2D* texture, const eng::Vertex* vertices, int vertexCount,
                                  const int* indices, int indexCount, const eng::BlendFunc& blend) {
    if (m_open) {
        m_target.drawTriangles(texture, vertices, vertexCount, indices, indexCount, blend);
    }
}

void GatedRenderer::drawTargetTriangles(eng::RenderTarget* target, const eng::Vertex* vertices,
                                        int vertexCount, const int* indices, int indexCount) {
    if (m_open) {
        m_target.drawTargetTriangles(target, vertices, vertexCount, indices, indexCount);
    }
}

void GatedRenderer::fillQuad(const eng::Vec2 corners[4], const eng::Color4B& color) {
    if (m_open) {
        m_target.fillQuad(corners, color);
    }
}

// Closed, targets are "not supported": the grid node then draws its children directly, into
// nothing.
eng::RenderTarget* GatedRenderer::pushTarget(const eng::Size& size) {
    return m_open ? m_target.pushTarget(size) : nullptr;
}

void GatedRenderer::popTarget() {
    // The gate must not change between pushTarget and its popTarget, or the target would see one
    // without the other.
    if (m_open) {
        m_target.popTarget();
    }
}

void GatedRenderer::setClip(const eng::Rect& designRect) {
    if (m_open) {
        m_target.setClip(designRect);
    }
}

void GatedRenderer::clearClip() {
    if (m_open) {
        m_target.clearClip();
    }
}

} // namespace host
