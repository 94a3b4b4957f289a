#pragma once
#include "engine/render/Renderer.h"

namespace host {

// Lets the window decide when a frame is drawn. The director draws at the end of every
// simulation step that changed something; several steps can fall into one display refresh. While
// the gate is closed, drawing is dropped and only remembered, so the window draws the last state
// once, through the open gate, when the steps of a refresh are done.
class GatedRenderer : public eng::Renderer {
public:
    explicit GatedRenderer(eng::Renderer& target) : m_target(target) {}

    void setOpen(bool open) { m_open = open; }
    // A frame was dropped since the last call.
    bool takeMissedFrame() {
        bool missed = m_missed;
        m_missed = false;
        return missed;
    }
    // When a frame was dropped, the director draws its last state now, through the open gate.
    // True when it did.
    bool drawMissedFrame();
    // The director draws its current state now, through the open gate.
    void drawNow();

    void beginFrame(const eng::Size& designSize) override;
    void endFrame() override;
    void drawQuad(eng::Texture2D* texture, const eng::Quad& quad, const eng::BlendFunc& blend) override;
    void drawTriangles(eng::Texture2D* texture, const eng::Vertex* vertices, int vertexCount,
                       const int* indices, int indexCount, const eng::BlendFunc& blend) override;
    void drawTargetTriangles(eng::RenderTarget* target, const eng::Vertex* vertices, int vertexCount,
                             const int* indices, int indexCount) override;
    void fillQuad(const eng::Vec2 corners[4], const eng::Color4B& color) override;
    eng::RenderTarget* pushTarget(const eng::Size& size) override;
    void popTarget() override;
    void setClip(const eng::Rect& designRect) override;
    void clearClip() override;
    void prepare(eng::Texture2D* texture) override { m_target.prepare(texture); }
    bool readsPicturesAgain() const override { return m_target.readsPicturesAgain(); }

private:
    eng::Renderer& m_target;
    bool m_open = false;
    bool m_missed = false;
};

} // namespace host
