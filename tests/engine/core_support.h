/*
 * Lets tests inspect what the engine logs and draws without reading a console or a screen. One
 * helper takes over the log sink for its lifetime, the other stands in for the renderer and stores
 * quads and fills as data. A small function builds fixture paths.
 */
#pragma once
// Helpers shared by the engine core tests: a log capture and a renderer that records its calls.
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Texture2D.h"

namespace coretest {

// Collects log lines while alive.
class LogCapture {
public:
    // The sink keeps this object's address, so the capture must stay where it is. Nested captures
    // must end in reverse order, as each restores the sink it found.
    LogCapture() {
        m_previous = eng::setLogSink([this](const std::string& line) { m_lines.push_back(line); });
    }
    ~LogCapture() { eng::setLogSink(m_previous); }
    const std::vector<std::string>& lines() const { return m_lines; }
    // Looks within single lines; text spread over two lines is not found.
    bool contains(const std::string& text) const {
        for (const std::string& line : m_lines) {
            if (line.find(text) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

private:
    std::vector<std::string> m_lines;
    eng::LogSink m_previous;
};

// Keeps every quad and fill it is asked to draw, in order.
class RecordingRenderer : public eng::Renderer {
public:
    struct Drawn {
        eng::Texture2D* texture = nullptr; // null for a solid fill
        eng::Quad quad;
        eng::Color4B fill;
    };
    std::vector<Drawn> drawn;
    int frames = 0;

    void beginFrame(const eng::Size&) override {
        // Only the latest frame's drawing is kept, while the frame count goes on.
        drawn.clear();
        ++frames;
    }
    void endFrame() override {}
    void drawQuad(eng::Texture2D* texture, const eng::Quad& quad, const eng::BlendFunc&) override {
        drawn.push_back({texture, quad, {}});
    }
    void drawTriangles(eng::Texture2D*, const eng::Vertex*, int, const int*, int,
                       const eng::BlendFunc&) override {}
    void drawTargetTriangles(eng::RenderTarget*, const eng::Vertex*, int, const int*, int) override {}
    void fillQuad(const eng::Vec2 corners[4], const eng::Color4B& color) override {
        // The texture stays null and only corner positions are filled in.
        Drawn d;
        for (int i = 0; i < 4; ++i) {
            d.quad.corners[i].position = corners[i];
        }
        d.fill = color;
        drawn.push_back(d);
    }
    eng::RenderTarget* pushTarget(const eng::Size&) override { return nullptr; }
    void popTarget() override {}
    void setClip(const eng::Rect&) override {}
    void clearClip() override {}
};

// MATCH3_FIXTURES must be defined by the build as the fixture root.
inline std::string fixture(const std::string& name) {
    return std::string(MATCH3_FIXTURES) + "/engine/core/" + name;
}

} // namespace coretest
