#include "WindowSize.h"

#include <algorithm>
#include <cmath>

namespace host {

WindowLayout chooseWindowLayout(int displayWidth, int displayHeight, const std::optional<FrameSize>& frame) {
    double roomWidth = std::max(1.0, displayWidth * 0.9);
    double roomHeight = std::max(1.0, displayHeight * 0.9);
    WindowLayout layout;
    if (!frame) {
        // 800:1280 is 5:8; whole multiples of it keep the aspect exact.
        int unit = std::max(1, static_cast<int>(std::min(roomWidth / 5, roomHeight / 8)));
        layout.window = {unit * 5, unit * 8};
        layout.frame = layout.window;
        return layout;
    }
    layout.frame = *frame;
    double scale = std::min({1.0, roomWidth / frame->width, roomHeight / frame->height});
    layout.window = {std::max(1, static_cast<int>(std::lround(frame->width * scale))),
                     std::max(1, static_cast<int>(std::lround(frame->height * scale)))};
    return layout;
}

} // namespace host
