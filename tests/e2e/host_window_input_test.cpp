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

// A window on SDL's display-less driver whose queued input goes into a recording.
class RecordedWindow : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        // The display-less driver has no focused window; controller events would otherwise count
        // as arriving in the background.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        std::string error;
        // A window of half the design size: window pixels are design pixels times 0.5.
        view = eng::SdlView::create("test", 400, 640, false, error);
        ASSERT_NE(view, nullptr) << error;
        eng::Director::getInstance()->setOpenGLView(view);
        view->setDesignResolutionSize(800, 1280, eng::ResolutionPolicy::SHOW_ALL);
        host::RecordingStart start;
        start.frame = {400, 640};
        ASSERT_TRUE(recorder.open(folder.file("rec.txt"), start, error)) << error;
        input.setObserver(&recorder);
        view->onTouchQueued = [this](eng::TouchPhase phase, const eng::Vec2& at) {
            input.windowTouchQueued(phase, at);
        };
        view->onKeyQueued = [this](int code, bool pressed) { input.windowKeyQueued(code, pressed); };
    }
    void TearDown() override { eng::Director::destroyInstance(); }
    // Closes the recording and returns what it holds after its head.
    std::string session() {
        recorder.close();
        std::string text = folder.read("rec.txt");
        return text.substr(text.find("# the session\n") + 14);
    }

    hostproc::TempFolder folder;
    host::Recorder recorder;
    host::GameInput input;
    eng::SdlView* view = nullptr;
};

TEST_F(RecordedWindow, TheWindowsInputIsRecordedInDesignCoordinates) {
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
    EXPECT_EQ(session(), "down 200 200\n"
                         "queue move 290 200\n"
                         "up 290 200\n"
                         "frames 2\n"
                         "key escape\n"
                         "# end of the session\n");
}

// Keys and a controller's buttons go into the recording under the driver's names for them.
TEST_F(RecordedWindow, KeysAndControllerButtonsAreRecordedByName) {
    for (SDL_Keycode code : {SDLK_UP, SDLK_RETURN, SDLK_p}) {
        view->handleEvent(key(SDL_KEYDOWN, code));
        view->handleEvent(key(SDL_KEYUP, code));
        recorder.stepDone();
    }
    const int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                 SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(device, 0) << SDL_GetError();
    view->pollEvents();
    SDL_Joystick* joystick = SDL_JoystickOpen(device);
    for (SDL_GameControllerButton button : {SDL_CONTROLLER_BUTTON_A, SDL_CONTROLLER_BUTTON_START}) {
        SDL_JoystickSetVirtualButton(joystick, button, 1);
        view->pollEvents();
        SDL_JoystickSetVirtualButton(joystick, button, 0);
        view->pollEvents();
        recorder.stepDone();
    }
    SDL_JoystickClose(joystick);
    SDL_JoystickDetachVirtual(device);
    EXPECT_EQ(session(), "key up\n"
                         "key enter\n"
                         "key p\n"
                         "pad a\n"
                         "pad start\n"
                         "# end of the session\n");
}

} // namespace
