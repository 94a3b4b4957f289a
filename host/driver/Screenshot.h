#pragma once
#include <memory>
#include <string>

#include "Options.h"

namespace eng {
class SdlRenderer;
}

namespace host::driver {

// Draws the running scene with the software SDL renderer at the device frame's size and saves it
// as a PNG; needs no display. The renderer is made on the first screenshot and kept.
class Screenshot {
public:
    explicit Screenshot(FrameSize frame);
    ~Screenshot();
    Screenshot(const Screenshot&) = delete;
    Screenshot& operator=(const Screenshot&) = delete;

    // Returns "" or what went wrong ("screenshot: ...").
    std::string take(const std::string& path);

private:
    FrameSize m_frame;
    std::unique_ptr<eng::SdlRenderer> m_renderer;
};

} // namespace host::driver
