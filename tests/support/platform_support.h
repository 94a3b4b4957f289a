/*
 * Gives tests text helpers over captured log lines, plain file helpers, and a way to check what a
 * scene draws. DrawRecorder overrides the null renderer's calls and copies their arguments into
 * lists that beginFrame empties, so a test runs a frame and then reads the lists before the next
 * one begins. RecordedSceneTest installs such a recorder in a fresh headless director and runs an
 * empty scene, to which a test adds nodes, for example with pictureGrid.
 */
#pragma once
// Test helpers of the platform layer, on top of the shared log capture and temporary folder.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/backend/null/NullRenderer.h"
#include "engine/scene/NodeGrid.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Texture2D.h"
#include "support/bridge_support.h"
#include "support/headless.h"

namespace platform_test {

using bridgetest::LogCapture;
using bridgetest::TempFolder;

// Every captured line, one per line, for failure messages.
inline std::string joined(const LogCapture& log) {
    // Works on the copy that lines() makes under its lock, so lines logged meanwhile by other
    // threads are not in the result.
    std::string out;
    for (const std::string& line : log.lines()) {
        out += line + "\n";
    }
    return out;
}

// Matches text anywhere within a single line, unlike LogCapture::has, which needs the whole line.
// Text that spans two lines is not found.
inline bool anyLineContains(const LogCapture& log, const std::string& text) {
    for (const std::string& line : log.lines()) {
        if (line.find(text) != std::string::npos) {
            return true;
        }
    }
    return false;
}

// The lines that start with prefix.
inline std::vector<std::string> linesStartingWith(const LogCapture& log, const std::string& prefix) {
    std::vector<std::string> out;
    for (const std::string& line : log.lines()) {
        // Searching backwards from position 0 can match only at the start of the line, so "ab" is
        // found in "abc" but not in "cab". An empty prefix keeps every line.
        if (line.rfind(prefix, 0) == 0) {
            out.push_back(line);
        }
    }
    return out;
}

// Names only, without the folder, and not recursive, though subfolders are listed by name. The
// iterator's order is unspecified, so sort before comparing with a fixed list; it throws if the
// folder cannot be opened.
inline std::vector<std::string> filesIn(const std::string& folder) {
    std::vector<std::string> out;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        out.push_back(entry.path().filename().string());
    }
    return out;
}

// Binary mode keeps the bytes as they are. A file that cannot be opened reads as an empty string,
// just like an empty file.
inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Replaces earlier contents. The parent folder must exist already, since an ofstream creates no
// folders.
inline void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

// A null renderer that also keeps what it is asked to draw, for one frame at a time.
class DrawRecorder : public eng::NullRenderer {
public:
    // Vertices and indices are copies, but the texture and target pointers are borrowed and say
    // nothing about how long their objects live.
    struct Batch {
        eng::Texture2D* texture = nullptr;   // null for a render target
        eng::RenderTarget* target = nullptr; // set for drawTargetTriangles
        std::vector<eng::Vertex> vertices;
        std::vector<int> indices;
        eng::BlendFunc blend;
    };
    struct DrawnQuad {
        eng::Texture2D* texture = nullptr;
        eng::Quad quad;
        bool clipped = false;
        eng::Rect clip;
    };
    std::vector<Batch> batches;
    std::vector<DrawnQuad> quads;
    std::vector<eng::Size> targetSizes;
    // Unlike the lists, this is not reset by beginFrame, so an unmatched push still shows after
    // later frames; balanced pushes and pops bring it back to 0.
    int depth = 0; // targets pushed and not yet popped

    void beginFrame(const eng::Size& size) override {
        NullRenderer::beginFrame(size);
        batches.clear();
        quads.clear();
        targetSizes.clear();
        // Only the flag is reset: m_clip keeps its last rectangle, so a recorded clip means
        // something only where clipped is true.
        m_clipped = false;
    }
    void drawQuad(eng::Texture2D* texture, const eng::Quad& quad, const eng::BlendFunc& blend) override {
        NullRenderer::drawQuad(texture, quad, blend);
        // Stores the clip in force at this call, so later setClip or clearClip calls do not alter
        // quads already recorded.
        quads.push_back({texture, quad, m_clipped, m_clip});
    }
    void drawTriangles(eng::Texture2D* texture, const eng::Vertex* vertices, int vertexCount,
                       const int* indices, int indexCount, const eng::BlendFunc& blend) override {
        NullRenderer::drawTriangles(texture, vertices, vertexCount, indices, indexCount, blend);
        // The arrays belong to the caller, so they are copied here. A null index pointer is
        // recorded as an empty list, whatever indexCount says.
        batches.push_back({texture, nullptr, std::vector<eng::Vertex>(vertices, vertices + vertexCount),
                           indices ? std::vector<int>(indices, indices + indexCount) : std::vector<int>(),
                           blend});
    }
    void drawTargetTriangles(eng::RenderTarget* target, const eng::Vertex* vertices, int vertexCount,
                             const int* indices, int indexCount) override {
        NullRenderer::drawTargetTriangles(target, vertices, vertexCount, indices, indexCount);
        batches.push_back({nullptr,
                           target,
                           std::vector<eng::Vertex>(vertices, vertices + vertexCount),
                           indices ? std::vector<int>(indices, indices + indexCount) : std::vector<int>(),
                           {}});
    }
    eng::RenderTarget* pushTarget(const eng::Size& size) override {
        ++depth;
        targetSizes.push_back(size);
        return NullRenderer::pushTarget(size);
    }
    void popTarget() override { --depth; }
    void setClip(const eng::Rect& rect) override {
        NullRenderer::setClip(rect);
        m_clipped = true;
        m_clip = rect;
    }
    void clearClip() override { m_clipped = false; }

private:
    bool m_clipped = false;
    eng::Rect m_clip;
};

// A headless director running an empty scene, drawing each frame into a DrawRecorder.
// A 100 x 50 grid node holding one white picture of its size, at (200, 300) in parent.
inline eng::NodeGrid* pictureGrid(eng::Node* parent) {
    eng::NodeGrid* grid = eng::NodeGrid::create();
    eng::Texture2D* texture =
        eng::Texture2D::createWithPixels(std::vector<uint8_t>(100 * 50 * 4, 255), 100, 50, "picture");
    eng::Sprite* picture = eng::Sprite::createWithTexture(texture);
    // Half of 100 x 50, so a sprite anchored at its middle covers the grid's content exactly, from
    // (0, 0) to (100, 50).
    picture->setPosition(50, 25);
    grid->addChild(picture);
    grid->setContentSize(eng::Size(100, 50));
    grid->setPosition(200, 300);
    parent->addChild(grid);
    return grid;
}

class RecordedSceneTest : public headless::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        // The base SetUp must have run, as it creates the director; the renderer goes in before
        // the scene starts, so no frame goes unrecorded.
        director()->setRenderer(&m_renderer);
        m_scene = eng::Scene::create();
        director()->runWithScene(m_scene);
    }
    void TearDown() override {
        // Must precede the base TearDown, which destroys the director and leaves director() null.
        // Detaching first also keeps the recorder, a member of this fixture, out of the director's
        // destruction.
        director()->setRenderer(nullptr);
        HeadlessTest::TearDown();
    }

    DrawRecorder m_renderer;
    // Not owned here: the scene goes with the director, so the pointer must not be used after
    // TearDown.
    eng::Scene* m_scene = nullptr;
};

} // namespace platform_test
