// The window's size on a display, with and without an emulated device frame.
#include <gtest/gtest.h>

#include "WindowSize.h"

namespace {

struct Case {
    int displayWidth, displayHeight;
    std::optional<host::FrameSize> frame;
    int frameWidth, frameHeight, windowWidth, windowHeight;
};

TEST(HostWindowSize, FitsNinetyPercentOfTheDisplayWithTheRightAspect) {
    const Case cases[] = {
        // 1080p landscape: 90% of 1080 is 972 = 121.5 units of 8 -> 121 units: 605 x 968.
        {1920, 1080, std::nullopt, 605, 968, 605, 968},
        // A tall 4K display: limited by width 3456 / 5 = 691 and height 1944 / 8 = 243 units.
        {3840, 2160, std::nullopt, 1215, 1944, 1215, 1944},
        // A portrait phone-like display: width limits.
        {800, 1280, std::nullopt, 720, 1152, 720, 1152},
        // An emulated frame that fits is shown at its own size.
        {1920, 1080, host::FrameSize{540, 960}, 540, 960, 540, 960},
        // A bigger one is scaled down by whole units of its aspect (9:16, 3:4, 5:8).
        {1920, 1080, host::FrameSize{1080, 1920}, 1080, 1920, 540, 960},
        {1920, 1080, host::FrameSize{1536, 2048}, 1536, 2048, 729, 972},
        {1024, 768, host::FrameSize{800, 1280}, 800, 1280, 430, 688},
        // An aspect without a usable unit (1081:1920) is rounded.
        {1920, 1080, host::FrameSize{1081, 1920}, 1081, 1920, 547, 972},
        // A display that reports nothing usable still gives a window.
        {0, 0, std::nullopt, 5, 8, 5, 8},
    };
    for (const Case& c : cases) {
        host::WindowLayout layout = host::chooseWindowLayout(c.displayWidth, c.displayHeight, c.frame);
        EXPECT_EQ(layout.frame.width, c.frameWidth) << c.displayWidth << "x" << c.displayHeight;
        EXPECT_EQ(layout.frame.height, c.frameHeight) << c.displayWidth << "x" << c.displayHeight;
        EXPECT_EQ(layout.window.width, c.windowWidth) << c.displayWidth << "x" << c.displayHeight;
        EXPECT_EQ(layout.window.height, c.windowHeight) << c.displayWidth << "x" << c.displayHeight;
    }
}

} // namespace
