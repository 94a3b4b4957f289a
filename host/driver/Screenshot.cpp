/*
 * Draws the current scene once through a software renderer and writes the picture to a file,
 * lending that renderer to the director for a single draw.
 */
#include "driver/Screenshot.h"

#include "engine/backend/sdl/SdlRenderer.h"
#include "engine/core/Director.h"
#include "engine/platform/OutputFile.h"

namespace host::driver {

Screenshot::Screenshot(FrameSize frame) : m_frame(frame) {}

// Defined here because destroying the unique_ptr needs the complete SdlRenderer, which the header
// only declares.
Screenshot::~Screenshot() = default;

std::string Screenshot::take(const std::string& path) {
    // A failed creation leaves the pointer empty, so the next screenshot tries again.
    if (!m_renderer) {
        std::string error;
        m_renderer = eng::SdlRenderer::createSoftware(m_frame.width, m_frame.height, error);
        if (!m_renderer) {
            return "screenshot: no software renderer (" + error + ")";
        }
    }
    // The frames keep their own renderer; only this one picture goes through the software one.
    eng::Director* director = eng::Director::getInstance();
    eng::Renderer* frames = director->getRenderer();
    director->setRenderer(m_renderer.get());
    director->drawScene();
    // Restored before encoding, so a failure below cannot leave the director on the software
    // renderer.
    director->setRenderer(frames);
    std::string png;
    if (!m_renderer->encodeScreenshot(png, path)) {
        return "screenshot: cannot make " + path + " (see the log above)";
    }
    std::string reason = eng::writeOutputFile(path, png);
    return reason.empty() ? "" : "screenshot: cannot write " + path + ": " + reason;
}

} // namespace host::driver
