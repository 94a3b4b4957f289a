/*
 * Feeds SDL events into a view and listens at the far end, in the director's event dispatcher, so
 * the path from an SDL event to the game's touches and key codes is checked without a screen. The
 * window tests share a fixture that builds a scene with listeners and records what they hear: a
 * test hands events to the view, runs a step and compares the records. The sound tests create the
 * audio engine on SDL's dummy driver or on one that does not exist. Drivers are picked through
 * environment variables, which have to be set before the view or the audio engine is created.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/backend/null/NullAudio.h"
#include "engine/backend/sdl/SdlAudio.h"
#include "engine/backend/sdl/SdlView.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Touch.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "support/headless.h"
#include "support/platform_support.h"

namespace {

// Sets an environment variable for the life of the object.
class ScopedEnv {
public:
    // The old value is copied into a string because setenv may overwrite or free the memory that
    // getenv points to. m_had tells a variable that was unset from one set to an empty text: the
    // first is removed again at the end, the second is put back.
    ScopedEnv(const char* name, const char* value) : m_name(name) {
        if (const char* old = std::getenv(name)) {
            m_old = old;
            m_had = true;
        }
        // The last argument lets setenv replace an existing value; with 0, a driver already chosen
        // in the environment would stay in force.
        setenv(name, value, 1);
    }
    // Locals go in reverse order, so whatever a test declares after its ScopedEnv is destroyed
    // while the variable still has the test's value.
    ~ScopedEnv() {
        if (m_had) {
            setenv(m_name, m_old.c_str(), 1);
        } else {
            unsetenv(m_name);
        }
    }

private:
    // Kept as a pointer and not copied, so the name has to outlive the object; a string literal
    // does.
    const char* m_name;
    std::string m_old;
    bool m_had = false;
};

// SDL cannot start its video with a driver name it does not know, so this failure does not depend
// on the machine running the test. Creation answers with null and fills error.
TEST(SdlWindow, WithoutADisplayCreationFailsWithSdlsReason) {
    ScopedEnv driver("SDL_VIDEODRIVER", "no-such-display");
    std::string error;
    EXPECT_EQ(eng::SdlView::create("match3", 400, 640, false, error), nullptr);
    EXPECT_FALSE(error.empty());
    int w = 0, h = 0;
    // Asking for the display size needs SDL's video as well, so it fails under the same driver;
    // the return value is what tells, not w and h.
    EXPECT_FALSE(eng::SdlView::usableDisplaySize(w, h, error));
}

// The 400x640 asked for gives way to the display's own size when the fourth argument is true. The
// display is queried after the view is created, since SDL knows its displays only once its video
// is running.
TEST(SdlWindow, AFullScreenWindowCoversTheScreenAndDrawsAllOfIt) {
    ScopedEnv driver("SDL_VIDEODRIVER", "dummy");
    std::string error;
    eng::SdlView* view = eng::SdlView::create("match3", 400, 640, true, error);
    ASSERT_NE(view, nullptr) << error;
    SDL_Rect screen{};
    ASSERT_EQ(SDL_GetDisplayBounds(0, &screen), 0) << SDL_GetError();
    int x = -1, y = -1;
    SDL_GetWindowPosition(view->getWindow(), &x, &y);
    EXPECT_EQ(x, screen.x);
    EXPECT_EQ(y, screen.y);
    EXPECT_EQ(view->getWindowSize(), eng::Size(float(screen.w), float(screen.h)));
    // The drawing area is checked apart from the window: a renderer still at 400x640 would fill
    // just a part of the screen.
    EXPECT_EQ(view->getRenderer()->outputWidth(), screen.w);
    EXPECT_EQ(view->getRenderer()->outputHeight(), screen.h);
    // This view was never handed to a director, so the test deletes it itself; the fixture below
    // leaves that to the director.
    delete view;
}

// A window on SDL's display-less video driver, so events can be fed through it.
class SdlWindowEvents : public headless::HeadlessTest {
protected:
    // The dummy driver is in force here already, because m_driver is a member and is set when the
    // fixture is constructed. A 400x640 window shows an 800x1280 design at exactly half scale, so
    // there are no bars and window distances double in design units.
    void SetUp() override {
        HeadlessTest::SetUp();
        std::string error;
        m_view = eng::SdlView::create("match3", 400, 640, false, error);
        ASSERT_NE(m_view, nullptr) << error;
        director()->setOpenGLView(m_view);
        m_view->setDesignResolutionSize(800, 1280, eng::ResolutionPolicy::SHOW_ALL);
        director()->setRenderer(m_view->getRenderer());

        eng::Scene* scene = eng::Scene::create();
        eng::Layer* layer = eng::Layer::create();
        scene->addChild(layer);
        auto* touches = eng::EventListenerTouchOneByOne::create();
        // Returning true claims the touch, and the tests count on the moved and ended records that
        // follow. The location is stored as it is at the moment of the call, since the touch moves
        // on afterwards.
        touches->onTouchBegan = [this](eng::Touch* t, eng::Event*) {
            m_seen.push_back({"began", t->getID(), t->getLocation()});
            return true;
        };
        touches->onTouchMoved = [this](eng::Touch* t, eng::Event*) {
            m_seen.push_back({"moved", t->getID(), t->getLocation()});
        };
        touches->onTouchEnded = [this](eng::Touch* t, eng::Event*) {
            m_seen.push_back({"ended", t->getID(), t->getLocation()});
        };
        // Both listeners are tied to the layer, which is in the scene that runWithScene starts;
        // the step after it brings the scene up before a test sends its first event.
        director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touches, layer);
        auto* keys = eng::EventListenerKeyboard::create();
        keys->onKeyReleased = [this](int code, eng::Event*) { m_released.push_back(code); };
        keys->onKeyPressed = [this](int code, eng::Event*) { m_pressed.push_back(code); };
        director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, layer);
        director()->runWithScene(scene);
        step(1);
    }
    void TearDown() override {
        // The renderer was taken from the view, so the director has to let go of it before the
        // view is closed, or it would keep a pointer to something gone.
        director()->setRenderer(nullptr);
        HeadlessTest::TearDown(); // the director closes the view
    }

    // SDL_Event is a union, so the fields written have to be those that belong to the type: motion
    // has its own member, presses and releases use the button one. Coordinates are window pixels
    // with y going down; button is ignored for motion.
    static SDL_Event mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x, e.motion.y = y;
        } else {
            e.button.x = x, e.button.y = y, e.button.button = button;
        }
        return e;
    }
    // SDL gives finger positions as fractions of the window, not pixels: 0.5, 0.5 is the middle,
    // which is 200, 320 in this window.
    static SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id, e.tfinger.x = x, e.tfinger.y = y;
        return e;
    }
    // The modifiers stay zero here; a test that needs Alt held sets them on the result.
    static SDL_Event key(Uint32 type, SDL_Keycode code, bool repeat = false) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = code;
        e.key.repeat = repeat;
        return e;
    }
    // What a and b mean depends on the event: for a size change they are the new width and height,
    // for the others used here they stay 0.
    static SDL_Event window(Uint8 what, int a = 0, int b = 0) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what, e.window.data1 = a, e.window.data2 = b;
        return e;
    }

    // No window shows up on a desktop while the tests run.
    ScopedEnv m_driver{"SDL_VIDEODRIVER", "dummy"};
    // One touch callback as it was heard, with the place in design coordinates, y going up.
    struct Seen {
        std::string phase;
        int id;
        eng::Vec2 at;
    };
    eng::SdlView* m_view = nullptr;
    std::vector<Seen> m_seen;
    std::vector<int> m_released, m_pressed;
};

// Design x is twice the window's x and design y is 1280 minus twice the window's y. The press at
// 200, 320 becomes 400, 640, the move to 100, 640 becomes 200, 0, and the release at 0, 0 becomes
// 0, 1280. The right button adds nothing, so three records remain of five events.
TEST_F(SdlWindowEvents, TheMouseIsTouchZeroInDesignCoordinates) {
    EXPECT_EQ(m_view->getFrameSize(), eng::Size(400, 640));
    m_view->handleEvent(mouse(SDL_MOUSEMOTION, 10, 10)); // no button held: nothing
    m_view->handleEvent(mouse(SDL_MOUSEBUTTONDOWN, 200, 320));
    m_view->handleEvent(mouse(SDL_MOUSEMOTION, 100, 640));
    m_view->handleEvent(mouse(SDL_MOUSEBUTTONUP, 0, 0));
    m_view->handleEvent(mouse(SDL_MOUSEBUTTONDOWN, 5, 5, SDL_BUTTON_RIGHT));
    step(1);
    ASSERT_EQ(m_seen.size(), 3u);
    EXPECT_EQ(m_seen[0].phase, "began");
    EXPECT_EQ(m_seen[0].id, 0);
    EXPECT_EQ(m_seen[0].at, eng::Vec2(400, 640));
    EXPECT_EQ(m_seen[1].at, eng::Vec2(200, 0));
    EXPECT_EQ(m_seen[2].phase, "ended");
    EXPECT_EQ(m_seen[2].at, eng::Vec2(0, 1280));
}

// The first finger is known by its SDL id, 7, yet reaches the game as touch 0, as the mouse does.
// Finger 8 comes down and moves in between without leaving a record. The release at 0.25, 0.75 is
// window 100, 480, thus design 200, 1280 - 960 = 320.
TEST_F(SdlWindowEvents, OnlyTheFirstFingerTouches) {
    m_view->handleEvent(finger(SDL_FINGERDOWN, 7, 0.5f, 0.5f));
    m_view->handleEvent(finger(SDL_FINGERDOWN, 8, 0.1f, 0.1f)); // a second finger: ignored
    m_view->handleEvent(finger(SDL_FINGERMOTION, 8, 0.2f, 0.2f));
    m_view->handleEvent(finger(SDL_FINGERMOTION, 7, 0.25f, 0.5f));
    m_view->handleEvent(finger(SDL_FINGERUP, 7, 0.25f, 0.75f));
    step(1);
    ASSERT_EQ(m_seen.size(), 3u);
    EXPECT_EQ(m_seen[0].at, eng::Vec2(400, 640));
    EXPECT_EQ(m_seen[1].at, eng::Vec2(200, 640));
    EXPECT_EQ(m_seen[2].phase, "ended");
    EXPECT_EQ(m_seen[2].at, eng::Vec2(200, 320));
    for (const Seen& s : m_seen) {
        EXPECT_EQ(s.id, 0);
    }
}

// Backspace and the Back key share code 6, Space gives 59, and Escape keeps its own. F5 has no
// code in the game, so five keys leave four entries in each list.
TEST_F(SdlWindowEvents, BackKeysAndSpaceBecomeTheGamesKeyCodes) {
    // Escape is a key of its own, which the game takes as Back unless the player chose another.
    for (SDL_Keycode code : {SDLK_BACKSPACE, SDLK_AC_BACK, SDLK_SPACE, SDLK_ESCAPE, SDLK_F5}) {
        m_view->handleEvent(key(SDL_KEYDOWN, code));
        m_view->handleEvent(key(SDL_KEYDOWN, code, true)); // auto-repeat is not a new press
        m_view->handleEvent(key(SDL_KEYUP, code));
    }
    step(1);
    EXPECT_EQ(m_released, (std::vector<int>{6, 6, 59, eng::KEY_ESCAPE}));
    EXPECT_EQ(m_pressed, (std::vector<int>{6, 6, 59, eng::KEY_ESCAPE}));
}

// Several SDL keys may share one code: Return and the keypad's Enter both give KEY_ENTER. Each key
// is sent down, repeated and up, but is expected once in both lists, so a repeat that slipped
// through would make the pressed list too long.
TEST_F(SdlWindowEvents, ArrowsEnterLettersDigitsAndTheEditingKeysBecomeTheGamesKeyCodes) {
    const std::pair<SDL_Keycode, int> keys[] = {
        {SDLK_RETURN, eng::KEY_ENTER}, {SDLK_KP_ENTER, eng::KEY_ENTER}, {SDLK_UP, eng::KEY_UP},
        {SDLK_DOWN, eng::KEY_DOWN},    {SDLK_LEFT, eng::KEY_LEFT},      {SDLK_RIGHT, eng::KEY_RIGHT},
        {SDLK_p, eng::KEY_P},          {SDLK_a, eng::KEY_A},            {SDLK_z, eng::KEY_Z},
        {SDLK_0, eng::KEY_0},          {SDLK_9, eng::KEY_9},            {SDLK_TAB, eng::KEY_TAB},
        {SDLK_RSHIFT, eng::KEY_SHIFT}, {SDLK_LCTRL, eng::KEY_CTRL},     {SDLK_PAGEDOWN, eng::KEY_PAGE_DOWN},
    };
    std::vector<int> expected;
    for (const auto& [sdl, engine] : keys) {
        m_view->handleEvent(key(SDL_KEYDOWN, sdl));
        m_view->handleEvent(key(SDL_KEYDOWN, sdl, true));
        m_view->handleEvent(key(SDL_KEYUP, sdl));
        expected.push_back(engine);
    }
    step(1);
    EXPECT_EQ(m_released, expected);
    EXPECT_EQ(m_pressed, expected);
}

// A controller SDL knows, plugged in while the game runs: SDL's virtual joystick stands in for one.
TEST_F(SdlWindowEvents, AControllerPluggedInPressesItsButtonsAndTheStickIsTheDPad) {
    // The display-less driver has no focused window; the events would otherwise count as
    // arriving in the background.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    const int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                 SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(device, 0) << SDL_GetError();
    // This poll lets the view take in SDL's device-added event before the first button goes down.
    // The joystick opened next is the test's own handle, needed to set the virtual device's state.
    m_view->pollEvents();
    SDL_Joystick* joystick = SDL_JoystickOpen(device);
    ASSERT_NE(joystick, nullptr) << SDL_GetError();
    // A virtual joystick's new state turns into events at SDL's next update, so each change is
    // polled at once. Two changes without a poll between them could cancel out and never be seen.
    auto button = [&](SDL_GameControllerButton b, bool down) {
        SDL_JoystickSetVirtualButton(joystick, b, down ? 1 : 0);
        m_view->pollEvents();
    };
    auto axis = [&](SDL_GameControllerAxis a, Sint16 value) {
        SDL_JoystickSetVirtualAxis(joystick, a, value);
        m_view->pollEvents();
    };
    // X is among the buttons but not in the expected list: the game has no code for it here, so
    // its press and release are dropped.
    for (SDL_GameControllerButton b :
         {SDL_CONTROLLER_BUTTON_A, SDL_CONTROLLER_BUTTON_B, SDL_CONTROLLER_BUTTON_START,
          SDL_CONTROLLER_BUTTON_X, SDL_CONTROLLER_BUTTON_DPAD_UP, SDL_CONTROLLER_BUTTON_DPAD_RIGHT}) {
        button(b, true);
        button(b, false);
    }
    // Half way over presses, a little back holds, under a quarter lets go; up is negative.
    axis(SDL_CONTROLLER_AXIS_LEFTX, 20000);
    // Of a full 32767, 20000 is about 0.61 and presses right, 12000 is about 0.37 and keeps it
    // held, and 3000 is about 0.09 and releases it. The gap between the two limits keeps a
    // trembling stick from pressing again and again.
    axis(SDL_CONTROLLER_AXIS_LEFTX, 12000);
    axis(SDL_CONTROLLER_AXIS_LEFTX, 3000);
    axis(SDL_CONTROLLER_AXIS_LEFTY, -30000);
    // One movement has to give two changes, up released and down pressed; otherwise up would stay
    // held.
    axis(SDL_CONTROLLER_AXIS_LEFTY, 32767); // straight over to down
    axis(SDL_CONTROLLER_AXIS_LEFTY, 0);
    axis(SDL_CONTROLLER_AXIS_RIGHTX, 32767); // the right stick does nothing
    step(1);
    const std::vector<int> expected = {eng::KEY_PAD_A,  eng::KEY_PAD_B,     eng::KEY_PAD_START,
                                       eng::KEY_PAD_UP, eng::KEY_PAD_RIGHT, eng::KEY_PAD_RIGHT,
                                       eng::KEY_PAD_UP, eng::KEY_PAD_DOWN};
    EXPECT_EQ(m_pressed, expected);
    EXPECT_EQ(m_released, expected);

    // Pulled out while a button is down: SDL lets the button go, and nothing comes after.
    button(SDL_CONTROLLER_BUTTON_A, true);
    // The press is stepped through and cleared from the lists first, so what they hold after the
    // detach comes from the detach alone.
    step(1);
    m_pressed.clear();
    m_released.clear();
    SDL_JoystickClose(joystick);
    ASSERT_EQ(SDL_JoystickDetachVirtual(device), 0) << SDL_GetError();
    m_view->pollEvents();
    step(1);
    EXPECT_EQ(m_released, std::vector<int>{eng::KEY_PAD_A});
    EXPECT_TRUE(m_pressed.empty());
}

// The first two events both mean background but are told once, as the game is already there. Focus
// gained while minimised changes nothing, and restoring together with the focus after it gives a
// single foreground call. Repeated calls would pause or resume the game twice.
TEST_F(SdlWindowEvents, FocusAndMinimisingMoveTheGameToTheBackgroundAndBack) {
    std::vector<std::string> calls;
    m_view->onEnterBackground = [&] { calls.push_back("background"); };
    m_view->onEnterForeground = [&] { calls.push_back("foreground"); };
    m_view->handleEvent(window(SDL_WINDOWEVENT_FOCUS_LOST));
    m_view->handleEvent(window(SDL_WINDOWEVENT_MINIMIZED));
    m_view->handleEvent(window(SDL_WINDOWEVENT_FOCUS_GAINED)); // still minimised
    m_view->handleEvent(window(SDL_WINDOWEVENT_RESTORED));
    m_view->handleEvent(window(SDL_WINDOWEVENT_FOCUS_GAINED));
    EXPECT_EQ(calls, (std::vector<std::string>{"background", "foreground"}));
    EXPECT_FALSE(m_view->isInBackground());
    EXPECT_FALSE(m_view->isCloseRequested());
    // Closing is reported as a flag to be asked for; the view itself is still there to answer.
    m_view->handleEvent(window(SDL_WINDOWEVENT_CLOSE));
    EXPECT_TRUE(m_view->isCloseRequested());
}

// The frame size stays at the 400x640 of creation, while the window size follows the event. The
// scale is the smaller of 1000/800 and 640/1280, so 0.5: the design is 400 wide, and the 600 left
// over is split into bars of 300.
TEST_F(SdlWindowEvents, AResizedWindowKeepsTheDesignLetterboxed) {
    eng::Size frame = m_view->getFrameSize();
    m_view->handleEvent(window(SDL_WINDOWEVENT_SIZE_CHANGED, 1000, 640));
    // Screens built later lay themselves out for the same device frame.
    EXPECT_EQ(m_view->getFrameSize(), frame);
    EXPECT_EQ(m_view->getWindowSize(), eng::Size(1000, 640));
    EXPECT_EQ(director()->getVisibleSize(), eng::Size(800, 1280));
    // Half scale, centred: the design spans x 300..700 of the window.
    EXPECT_EQ(m_view->getViewportRect(), eng::Rect(300, 0, 400, 640));
    // The window's bottom left corner of the design, just past the left bar, has to be 0, 0;
    // without taking off the bar, x would come out as 600.
    m_view->handleEvent(mouse(SDL_MOUSEBUTTONDOWN, 300, 640));
    step(1);
    ASSERT_EQ(m_seen.size(), 1u);
    EXPECT_EQ(m_seen[0].at, eng::Vec2(0, 0));
}

// A missing device is not an error for the caller: create gives a silent engine instead of null.
// The capture starts before create because the line is written there.
TEST(SdlSound, NoSoundDeviceMeansOneLineAndSilence) {
    ScopedEnv driver("SDL_AUDIODRIVER", "no-such-device");
    platform_test::LogCapture log;
    std::unique_ptr<eng::AudioEngine> audio = eng::SdlAudio::create();
    ASSERT_NE(audio, nullptr);
    EXPECT_NE(dynamic_cast<eng::NullAudio*>(audio.get()), nullptr);
    ASSERT_EQ(log.lines().size(), 1u) << platform_test::joined(log);
    EXPECT_TRUE(log.hasPrefix("audio: no sound device ("));
    EXPECT_NE(log.lines()[0].find("); running silent"), std::string::npos);
    // The silent engine still keeps track of what would be playing, so code that asks gets the
    // same answer as with a device.
    audio->playBackgroundMusic("music/background.mp3", true);
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
}

// Preloading must not start the music, and pausing counts as not playing, just as stopping does.
// The files in the first part have to play without a log line, which is why the missing file comes
// after the check for an empty log.
TEST(SdlSound, PlaysTheGamesMp3AndWavFilesOnADevice) {
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    headless::start();
    platform_test::LogCapture log;
    std::unique_ptr<eng::AudioEngine> audio = eng::SdlAudio::create();
    ASSERT_EQ(dynamic_cast<eng::NullAudio*>(audio.get()), nullptr) << platform_test::joined(log);
    audio->preloadBackgroundMusic("music/background.mp3");
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    audio->playBackgroundMusic("music/background.mp3", true);
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    audio->pauseBackgroundMusic();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    audio->resumeBackgroundMusic();
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    audio->stopBackgroundMusic();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());

    audio->preloadEffect("music/san.wav");
    EXPECT_NE(audio->playEffect("music/point.mp3", false, 1, 0, 1), 0u);
    EXPECT_NE(audio->playEffect("music/san.wav", true, 1, -0.5f, 0.5f), 0u);
    audio->stopAllEffects();
    EXPECT_TRUE(log.lines().empty()) << platform_test::joined(log);

    // A sound that cannot be played gives id 0. Asking again gives 0 again but no second line, so
    // an effect played often cannot flood the log.
    EXPECT_EQ(audio->playEffect("music/none.mp3", false, 1, 0, 1), 0u);
    EXPECT_EQ(audio->playEffect("music/none.mp3", false, 1, 0, 1), 0u);
    EXPECT_EQ(log.count("audio: music/none.mp3 not found"), 1u) << platform_test::joined(log);
    // Reset by hand, because the engine would otherwise live to the end of the scope, after
    // headless::stop().
    audio.reset();
    headless::stop();
}

// Preloading puts paths in a queue, and decodeNextPreloaded takes one piece of work from it per
// call, returning false when none is left. Even the missing file logs nothing until its turn.
TEST(SdlSound, PreloadedEffectsAreDecodedWhenTheHostHasTimeOrWhenFirstPlayed) {
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    headless::start();
    platform_test::LogCapture log;
    std::unique_ptr<eng::AudioEngine> audio = eng::SdlAudio::create();
    ASSERT_EQ(dynamic_cast<eng::NullAudio*>(audio.get()), nullptr) << platform_test::joined(log);
    for (const char* path : {"music/point.mp3", "music/san.wav", "music/none.mp3", "music/point.mp3"}) {
        audio->preloadEffect(path);
    }
    EXPECT_TRUE(log.lines().empty()) << "nothing is decoded yet: " << platform_test::joined(log);
    // Playing a queued effect decodes it there and then, so the queue later passes over san.wav.
    // That leaves point.mp3 and none.mp3 as work for two calls; the missing file counts as a turn
    // too.
    EXPECT_NE(audio->playEffect("music/san.wav", false, 1, 0, 1), 0u) << "played before its turn";
    EXPECT_TRUE(audio->decodeNextPreloaded()); // point.mp3
    EXPECT_TRUE(audio->decodeNextPreloaded()); // none.mp3, logged as missing
    EXPECT_FALSE(audio->decodeNextPreloaded()) << "san.wav and the second point.mp3 are done";
    EXPECT_EQ(log.count("audio: music/none.mp3 not found"), 1u) << platform_test::joined(log);
    EXPECT_NE(audio->playEffect("music/point.mp3", false, 1, 0, 1), 0u);
    audio.reset();
    headless::stop();
}

} // namespace

namespace {

// The view keeps these keys for itself, so the test watches both sides: the full-screen state and
// the screenshot count change, while the key lists stay empty until the plain Enter at the end.
TEST_F(SdlWindowEvents, F11AndAltEnterSwitchFullScreenAndF12AsksForAScreenshot) {
    int screenshots = 0;
    m_view->onScreenshotKey = [&] { ++screenshots; };
    // Return with the left Alt held, as SDL reports it in the event's own modifiers.
    auto altEnter = [](Uint32 type, bool repeat = false) {
        SDL_Event e = key(type, SDLK_RETURN, repeat);
        e.key.keysym.mod = KMOD_LALT;
        return e;
    };
    ASSERT_FALSE(m_view->isFullscreen());
    m_view->handleEvent(key(SDL_KEYDOWN, SDLK_F11));
    m_view->handleEvent(key(SDL_KEYUP, SDLK_F11));
    EXPECT_TRUE(m_view->isFullscreen());
    m_view->handleEvent(altEnter(SDL_KEYDOWN));
    m_view->handleEvent(altEnter(SDL_KEYDOWN, true)); // held: no second switch
    m_view->handleEvent(altEnter(SDL_KEYUP));
    EXPECT_FALSE(m_view->isFullscreen());
    m_view->handleEvent(key(SDL_KEYDOWN, SDLK_F12));
    m_view->handleEvent(key(SDL_KEYUP, SDLK_F12));
    EXPECT_EQ(screenshots, 1);
    // Alt let go before Enter: Enter's release still belongs to the switch (it would press the
    // focused button); the Enter after it is the game's again.
    m_view->handleEvent(altEnter(SDL_KEYDOWN));
    // This release carries no Alt, so the view has to remember that it took the press; judged by
    // its modifiers alone it would reach the game.
    m_view->handleEvent(key(SDL_KEYUP, SDLK_RETURN));
    EXPECT_TRUE(m_view->isFullscreen());
    step(1);
    EXPECT_TRUE(m_released.empty()) << "the window's keys never reach the game";
    EXPECT_TRUE(m_pressed.empty());
    m_view->handleEvent(key(SDL_KEYDOWN, SDLK_RETURN));
    m_view->handleEvent(key(SDL_KEYUP, SDLK_RETURN));
    step(1);
    EXPECT_EQ(m_released, (std::vector<int>{eng::KEY_ENTER}));
}

} // namespace
