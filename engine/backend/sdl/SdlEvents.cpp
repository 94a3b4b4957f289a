// Turning SDL's window, mouse, finger, key and controller events into the engine's queued input.
#include <SDL.h>

#include "engine/backend/sdl/SdlView.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Touch.h"

namespace eng {
namespace {

// The engine's code for an SDL key, or -1 for keys the game has no use for.
int engineKey(SDL_Keycode key) {
    // SDL gives the letters consecutive codes, so the distance from SDLK_a carries over to KEY_A:
    // SDLK_c is 2 past SDLK_a and becomes KEY_A + 2. This needs the engine's letter codes to run
    // in the same unbroken order.
    if (key >= SDLK_a && key <= SDLK_z) {
        return KEY_A + int(key - SDLK_a);
    }
    if (key >= SDLK_0 && key <= SDLK_9) {
        return KEY_0 + int(key - SDLK_0);
    }
    switch (key) {
    case SDLK_BACKSPACE:
    case SDLK_AC_BACK:
        return KEY_BACK;
    case SDLK_ESCAPE:
        return KEY_ESCAPE;
    case SDLK_SPACE:
        return KEY_SPACE;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return KEY_ENTER;
    case SDLK_LEFT:
        return KEY_LEFT;
    case SDLK_RIGHT:
        return KEY_RIGHT;
    case SDLK_UP:
        return KEY_UP;
    case SDLK_DOWN:
        return KEY_DOWN;
    case SDLK_TAB:
        return KEY_TAB;
    // Left and right share one code, so letting go of one while the other is still held queues a
    // release of KEY_SHIFT.
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
        return KEY_SHIFT;
    case SDLK_LCTRL:
    case SDLK_RCTRL:
        return KEY_CTRL;
    case SDLK_DELETE:
        return KEY_DELETE;
    case SDLK_INSERT:
        return KEY_INSERT;
    case SDLK_HOME:
        return KEY_HOME;
    case SDLK_END:
        return KEY_END;
    case SDLK_PAGEUP:
        return KEY_PAGE_UP;
    case SDLK_PAGEDOWN:
        return KEY_PAGE_DOWN;
    default:
        // handleEvent drops negative results, so no engine code may be below zero.
        return -1;
    }
}

} // namespace

// Takes window coordinates and queues design coordinates. The touch id is always 0, so handleEvent
// has to let one press end before another begins. The hook gets the same converted location, after
// the dispatcher has it.
void SdlView::queueTouch(TouchPhase phase, float x, float y) {
    Vec2 location = frameToDesign(x, y);
    Director::getInstance()->getEventDispatcher()->queueTouch(phase, 0, location);
    if (onTouchQueued) {
        onTouchQueued(phase, location);
    }
}

void SdlView::queueKey(int keyCode, bool pressed) {
    Director::getInstance()->getEventDispatcher()->queueKey(keyCode, pressed);
    if (onKeyQueued) {
        onKeyQueued(keyCode, pressed);
    }
}

// Asks SDL each time instead of keeping a flag, so the answer stays right when the window's mode
// changes by another way than toggleFullscreen.
bool SdlView::isFullscreen() const {
    return (SDL_GetWindowFlags(m_window) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP)) != 0;
}

bool SdlView::toggleFullscreen() {
    const bool full = !isFullscreen();
    if (SDL_SetWindowFullscreen(m_window, full ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        log("window: cannot switch %s full screen (%s)", full ? "to" : "from", SDL_GetError());
        return false;
    }
    log("window: %s", full ? "full screen" : "back in its window");
    // After a switch the picture drawn before cannot be built upon: the renderer is told so, and
    // the director is asked for a frame even if the scene has not changed.
    m_renderer->invalidate();
    Director::getInstance()->setNeedsRedraw();
    return true;
}

// Minimising can bring both a focus loss and a minimise event; comparing with the current state
// runs the hook once per change.
void SdlView::setBackground(bool background) {
    if (background == m_inBackground) {
        return;
    }
    m_inBackground = background;
    log(background ? "window: to the background (focus lost or minimised)" : "window: back in the foreground");
    const std::function<void()>& hook = background ? onEnterBackground : onEnterForeground;
    if (hook) {
        hook();
    }
}

void SdlView::windowEvent(const SDL_WindowEvent& event) {
    switch (event.event) {
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        setWindowSize(Size(float(event.data1), float(event.data2)));
        m_renderer->invalidate();
        Director::getInstance()->setNeedsRedraw();
        break;
    case SDL_WINDOWEVENT_EXPOSED:
        // The window system may have lost the picture: it is drawn whole again.
        m_renderer->invalidate();
        Director::getInstance()->setNeedsRedraw();
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        setBackground(true);
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
        m_minimised = true;
        setBackground(true);
        break;
    case SDL_WINDOWEVENT_RESTORED:
        m_minimised = false;
        setBackground(false);
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        // Focus gained while the window is still marked minimised does not count as a return;
        // SDL_WINDOWEVENT_RESTORED clears the mark and brings the game back itself.
        if (!m_minimised) {
            setBackground(false);
        }
        break;
    case SDL_WINDOWEVENT_CLOSE:
        m_closeRequested = true;
        break;
    default:
        break;
    }
}

void SdlView::handleEvent(const SDL_Event& event) {
    switch (event.type) {
    case SDL_QUIT:
        m_closeRequested = true;
        break;
    case SDL_WINDOWEVENT:
        windowEvent(event.window);
        break;
    case SDL_MOUSEBUTTONDOWN:
        // Touches also arrive as mouse events; the finger events handle those.
        if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == SDL_BUTTON_LEFT &&
            !m_fingerDown) {
            // The mouse now owns the single touch: until its button comes up, SDL_FINGERDOWN is
            // turned away, just as a finger that is down turns away the mouse.
            m_mouseDown = true;
            queueTouch(TouchPhase::Began, float(event.button.x), float(event.button.y));
        }
        break;
    case SDL_MOUSEMOTION:
        if (event.motion.which != SDL_TOUCH_MOUSEID && m_mouseDown) {
            queueTouch(TouchPhase::Moved, float(event.motion.x), float(event.motion.y));
        }
        break;
    case SDL_MOUSEBUTTONUP:
        if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == SDL_BUTTON_LEFT &&
            m_mouseDown) {
            // A press that was turned away left m_mouseDown false, so its release is skipped too
            // and no Ended is queued without its Began.
            m_mouseDown = false;
            queueTouch(TouchPhase::Ended, float(event.button.x), float(event.button.y));
        }
        break;
    case SDL_FINGERDOWN:
        if (!m_fingerDown && !m_mouseDown) {
            m_fingerDown = true;
            // Later fingers fail the id test in the motion and up cases. One still resting on the
            // screen when this finger lifts does not take over; it must be lifted and put down
            // again.
            m_finger = event.tfinger.fingerId;
            // SDL gives finger positions as fractions of the window: 0.25 across a window 800 wide
            // is 200, the same units as the mouse.
            queueTouch(TouchPhase::Began, event.tfinger.x * m_windowSize.width,
                       event.tfinger.y * m_windowSize.height);
        }
        break;
    case SDL_FINGERMOTION:
        if (m_fingerDown && event.tfinger.fingerId == m_finger) {
            queueTouch(TouchPhase::Moved, event.tfinger.x * m_windowSize.width,
                       event.tfinger.y * m_windowSize.height);
        }
        break;
    case SDL_FINGERUP:
        if (m_fingerDown && event.tfinger.fingerId == m_finger) {
            m_fingerDown = false;
            queueTouch(TouchPhase::Ended, event.tfinger.x * m_windowSize.width,
                       event.tfinger.y * m_windowSize.height);
        }
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        // The window's own keys: F11 and Alt+Enter switch full screen, F12 takes a picture.
        const SDL_Keycode sym = event.key.keysym.sym;
        const bool alt = (event.key.keysym.mod & KMOD_ALT) != 0;
        const bool enter = sym == SDLK_RETURN || sym == SDLK_KP_ENTER;
        // Enter let go after Alt still ends the Alt+Enter that switched (released, it would press
        // the focused button).
        const bool endsSwitch = enter && event.type == SDL_KEYUP && m_enterSwitched;
        // endsSwitch has to be worked out before this, as the release that it detects also clears
        // the flag.
        if (enter && (event.type == SDL_KEYUP || !alt)) {
            m_enterSwitched = false;
        }
        if (sym == SDLK_F11 || sym == SDLK_F12 || (alt && enter) || endsSwitch) {
            // Repeats and releases of these keys are swallowed without acting, so holding F11
            // switches once.
            if (event.type == SDL_KEYDOWN && !event.key.repeat) {
                m_enterSwitched = enter;
                if (sym == SDLK_F12) {
                    if (onScreenshotKey) {
                        onScreenshotKey();
                    }
                } else {
                    toggleFullscreen();
                }
            }
            break;
        }
        int key = engineKey(sym);
        if (key >= 0 && !event.key.repeat) {
            queueKey(key, event.type == SDL_KEYDOWN);
        }
        break;
    }
    default:
        if (m_gamepads) {
            m_gamepads->handleEvent(event);
        }
        break;
    }
}

} // namespace eng
