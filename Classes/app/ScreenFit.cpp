/*
 * Compares the frame with the 800 x 1280 design and never scales above 1.
 */
#include "app/ScreenFit.h"

#include "engine/core/Director.h"
#include "engine/platform/View.h"

float screenFitScale(float frameWidth, float frameHeight) {
    float a = frameWidth / 800.0f;
    float b = frameHeight / 1280.0f;
    // A 1080 x 1920 frame gives 1.35 / 1.5 = 0.9.
    return a > b ? 1.0f : a / b;
}

float screenFitScale() {
    eng::View* view = eng::Director::getInstance()->getOpenGLView();
    if (!view) {
        return 1.0f;
    }
    eng::Size frame = view->getFrameSize();
    return screenFitScale(frame.width, frame.height);
}
