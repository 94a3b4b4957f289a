// A windowed session records what the window queues: mouse input becomes design-coordinate
// touches and key releases in the recording, exactly as the game receives them.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>

#include "GameInput.h"
#include "Recorder.h"
#include "engine/backend/sdl/SdlView.h"
#include "engine/core/Director.h"
#include "support/host_process.h"

namespace {

SDL_Event mouseButton(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.which = 0;
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event mouseMotion(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.which = 0;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

SDL_Event key(Uint32 type, SDL_Keycode code) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = code;
    return e;
}

TEST(HostWindowInput, TheWindowsInputIsRecordedInDesignCoordinates) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    std::string error;
    // A window of half the design size: window pixels are design pixels times 0.5.
    eng::SdlView* view = eng::SdlView::create("test", 400, 640, false, error);
    ASSERT_NE(view, nullptr) << error;
    eng::Director* director = eng::Director::getInstance();
    director->setOpenGLView(view);
    view->setDesignResolutionSize(800, 1280, eng::ResolutionPolicy::SHOW_ALL);

    hostproc::TempFolder folder;
    host::Recorder recorder;
    host::RecordingStart start;
    start.frame = {400, 640};
    ASSERT_TRUE(recorder.open(folder.file("rec.txt"), start, error)) << error;
    host::GameInput input;
    input.setObserver(&recorder);
    view->onTouchQueued = [&input](eng::TouchPhase phase, const eng::Vec2& at) {
        input.windowTouchQueued(phase, at);
    };
    view->onKeyQueued = [&input](int code, bool pressed) { input.windowKeyQueued(code, pressed); };

    view->handleEvent(mouseButton(SDL_MOUSEBUTTONDOWN, 100, 540));
    recorder.stepDone();
    view->handleEvent(mouseMotion(145, 540));
    view->handleEvent(mouseButton(SDL_MOUSEBUTTONUP, 145, 540));
    recorder.stepDone();
    recorder.stepDone();
    view->handleEvent(key(SDL_KEYDOWN, SDLK_ESCAPE));
    recorder.stepDone();
    view->handleEvent(key(SDL_KEYUP, SDLK_ESCAPE));
    recorder.stepDone();
    recorder.close();
    eng::Director::destroyInstance();

    std::string text = folder.read("rec.txt");
    std::string session = text.substr(text.find("# the session\n") + 14);
    EXPECT_EQ(session, "down 200 200\n"
                       "queue move 290 200\n"
                       "up 290 200\n"
                       "frames 2\n"
                       "key back\n"
                       "# end of the session\n");
}

} // namespace
