#pragma once
#include "Options.h"

namespace host {

struct WindowLayout {
    // The device frame the game lays itself out for (pixels).
    FrameSize frame;
    // The window that shows it (screen pixels), with the frame's aspect.
    FrameSize window;
};

// Without --frame: the largest window of the design aspect 800:1280 that fits 90% of the usable
// display, and a frame of the same size. With --frame: that frame, shown in a window of its
// size, or scaled down to fit 90% of the display with its aspect kept (exactly, where the
// aspect's reduced ratio allows).
WindowLayout chooseWindowLayout(int displayWidth, int displayHeight, const std::optional<FrameSize>& frame);

} // namespace host
