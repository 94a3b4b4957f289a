#include "WindowSize.h"

#include <algorithm>
#include <cmath>
#include <numeric>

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
    if (frame->width <= roomWidth && frame->height <= roomHeight) {
        layout.window = *frame;
        return layout;
    }
    // Scaled down by whole multiples of the frame's reduced aspect, the window keeps the aspect
    // exactly (the layout depends on it); a frame whose aspect has no small enough unit is rounded.
    int divisor = std::gcd(frame->width, frame->height);
    int unitWidth = frame->width / divisor, unitHeight = frame->height / divisor;
    int units = static_cast<int>(std::min(roomWidth / unitWidth, roomHeight / unitHeight));
    if (units >= 1 && units * unitHeight >= roomHeight / 2) {
        layout.window = {units * unitWidth, units * unitHeight};
        return layout;
    }
    double scale = std::min(roomWidth / frame->width, roomHeight / frame->height);
    layout.window = {std::max(1, static_cast<int>(std::lround(frame->width * scale))),
                     std::max(1, static_cast<int>(std::lround(frame->height * scale)))};
    return layout;
}

} // namespace host
