#pragma once
// SDL window backend.
// Implements: a resizable, high-DPI aware window (or desktop full screen) with its renderer; the
//   frame size follows the window's size in points, so the design area stays letterboxed
//   uniformly after a resize; mouse button 1 and the first finger as touch 0; Backspace and the
//   Android back key as key 6 (Back), Space as key 59, Return and the keypad's Enter as
//   KEY_ENTER, the arrow keys, Escape, the letters and digits, Tab, Shift, Ctrl and the editing
//   keys (KeyCode.h), presses and releases; game controllers' buttons as the
//   KEY_PAD_* keys (SdlGamepads.h); focus loss or minimising as "background", their end as
//   "foreground"; closing the window as a quit request; F11 and Alt+Enter switch between window
//   and full screen (Enter with Alt does not reach the game), F12 asks for a screenshot
//   (onScreenshotKey). Input is queued on the director's event dispatcher for the next frame.
// Does not: report more than one finger, other keys, key repeats, or text input.
#include <SDL_events.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/backend/sdl/SdlGamepads.h"
#include "engine/backend/sdl/SdlRenderer.h"
#include "engine/platform/View.h"

struct SDL_Window;

namespace eng {

enum class TouchPhase;

class SdlView : public View {
public:
    // Opens a window of width x height points titled title (desktop full screen when asked) and
    // its renderer. Null when it cannot, with error saying which failed and SDL's reason: "no
    // display (...)" or "no renderer for the window (...)"; the caller can then suggest a
    // headless run.
    static SdlView* create(const std::string& title, int width, int height, bool fullscreen,
                           std::string& error);
    // Names the program to the window system before its windows open: the class (X11) or app id
    // (Wayland) by which a desktop matches them to the program's menu entry. A value already set
    // in the environment wins.
    static void setApplicationId(const std::string& id);
    // The usable area of the main display in points; false with SDL's reason when there is none.
    static bool usableDisplaySize(int& width, int& height, std::string& error);
    // Closes the renderer and the window. The director owns the view: it must not draw with the
    // renderer after the view is gone.
    ~SdlView() override;

    bool hasWindow() const override { return true; }
    SDL_Window* getWindow() const { return m_window; }
    // Shows an image of the search path as the window's icon. False, logged, when it cannot be
    // decoded.
    bool setIcon(const std::string& imageName);
    // Draws the director's frames into the window; owned by the view.
    SdlRenderer* getRenderer() const { return m_renderer.get(); }

    // Called when the window loses focus or is minimised, and when that ends.
    std::function<void()> onEnterBackground;
    std::function<void()> onEnterForeground;
    // See every touch (design coordinates) and key (a controller's buttons too) the view queues,
    // as it queues them (the host records sessions with them).
    std::function<void(TouchPhase phase, const Vec2& location)> onTouchQueued;
    std::function<void(int keyCode, bool pressed)> onKeyQueued;

    // F12 was pressed: the host saves a screenshot.
    std::function<void()> onScreenshotKey;
    // Switches between the window and desktop full screen; false, logged, when SDL cannot.
    bool toggleFullscreen();
    bool isFullscreen() const;

    // Handles every pending event.
    void pollEvents();
    // Sleeps until an event arrives or timeoutMs have passed, then handles what is pending.
    void waitEvents(int timeoutMs);
    // Handles one event (the two calls above use it; tests may feed events directly).
    void handleEvent(const SDL_Event& event);
    // True once the window was closed or the program was asked to quit.
    bool isCloseRequested() const { return m_closeRequested; }
    bool isInBackground() const { return m_inBackground; }
    // Shows what has been drawn (the renderer already does so at the end of each frame).
    void present();

private:
    SdlView() = default;
    void queueTouch(TouchPhase phase, float x, float y);
    void queueKey(int keyCode, bool pressed);
    void setBackground(bool background);
    void windowEvent(const SDL_WindowEvent& event);

    SDL_Window* m_window = nullptr;
    std::unique_ptr<SdlRenderer> m_renderer;
    std::unique_ptr<SdlGamepads> m_gamepads;
    bool m_closeRequested = false;
    bool m_inBackground = false;
    bool m_minimised = false;
    bool m_mouseDown = false;
    bool m_fingerDown = false;
    // Enter went down with Alt (full screen): its release is the window's too.
    bool m_enterSwitched = false;
    SDL_FingerID m_finger = 0;
};

} // namespace eng
