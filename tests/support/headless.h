#pragma once
// A headless director for tests: a window-less view of a device frame with the game's show-all
// design size, the assets folder on the search path, English, fixed 1/60 s frames, and a complete
// tear-down so the next test starts afresh. Nothing else (renderer, audio, store) is installed.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Translation.h"
#include "engine/platform/View.h"

namespace headless {

constexpr float kFrameSeconds = 1.0f / 60.0f;

// The design size the game asks for on a frame: 800 x 1280 with one side shrunk so that its
// aspect equals the frame's (1080x1920 -> 720x1280, 1536x2048 -> 800x1066.67).
inline eng::Size designSizeForFrame(const eng::Size& frame) {
    float sx = frame.width / 800.0f;
    float sy = frame.height / 1280.0f;
    return sx > sy ? eng::Size(800.0f, 1280.0f * sy / sx) : eng::Size(800.0f * sx / sy, 1280.0f);
}

// Starts a fresh director with a headless view of the frame given. Returns it.
inline eng::Director* start(const eng::Size& frame = eng::Size(800, 1280)) {
    eng::Director::destroyInstance();
    eng::Director* director = eng::Director::getInstance();
    eng::View* view = eng::View::create("headless", frame);
    eng::Size design = designSizeForFrame(frame);
    view->setDesignResolutionSize(design.width, design.height, eng::ResolutionPolicy::SHOW_ALL);
    director->setOpenGLView(view);
    director->setAnimationInterval(kFrameSeconds);
#ifdef MATCH3_ASSETS
    eng::FileUtils::getInstance()->setSearchPaths({MATCH3_ASSETS});
#endif
    // Every test starts in English, whatever the one before chose.
    eng::FileUtils::getInstance()->setLanguageFolder("");
    eng::useCatalogue(nullptr);
    return director;
}

// Runs n frames of exactly 1/60 s.
inline void stepFrames(int frames) {
    for (int i = 0; i < frames; ++i) {
        eng::Director::getInstance()->mainLoop(kFrameSeconds);
    }
}

// Runs as many whole frames as the seconds given take (0.4 s -> 24 frames).
inline void stepSeconds(double seconds) {
    stepFrames(int(std::lround(seconds * 60.0)));
}

// Destroys the director with its scene, caches, timers and actions.
inline void stop() {
    eng::Director::destroyInstance();
}

// GoogleTest fixture: a fresh headless director per test, destroyed afterwards.
class HeadlessTest : public ::testing::Test {
protected:
    // Override to emulate another device frame.
    virtual eng::Size frameSize() const { return eng::Size(800, 1280); }

    void SetUp() override { m_director = start(frameSize()); }
    void TearDown() override {
        stop();
        m_director = nullptr;
    }

    eng::Director* director() const { return m_director; }
    void step(int frames = 1) { stepFrames(frames); }
    void stepFor(double seconds) { stepSeconds(seconds); }

private:
    eng::Director* m_director = nullptr;
};

} // namespace headless
