#pragma once
#include <string>

#include "engine/base/Geometry.h"

namespace eng {

enum class ResolutionPolicy { SHOW_ALL };

// The device frame (pixels) and the design resolution shown in it. Under show-all one uniform
// scale fits the whole design area into the window; the visible size is the design size and the
// design area is centred (letterboxed when the aspects differ). The frame is what the screens lay
// themselves out for; it is fixed when the view is made. The window is the surface the picture is
// shown on: a resized window shows the same layout scaled. Backends derive from it for a real
// window; the base class is the headless view.
class View {
public:
    // A headless view with the frame size given (the game's default when no window exists).
    static View* create(const std::string& title, const Size& frameSize = Size(800, 1280));
    virtual ~View();

    // Sets the frame, and the window to the same size.
    void setFrameSize(const Size& frameSize);
    const Size& getFrameSize() const { return m_frameSize; }
    // The window changed size (pixels): the picture and input follow; the frame stays.
    void setWindowSize(const Size& windowSize);
    const Size& getWindowSize() const { return m_windowSize; }
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    const Size& getDesignResolutionSize() const { return m_designSize; }
    Size getVisibleSize() const { return m_designSize; }
    Vec2 getVisibleOrigin() const { return Vec2(0, 0); }
    // Design pixels -> window pixels.
    float getScale() const { return m_scale; }
    // The window rectangle (pixels, origin top left) the design area is drawn into.
    Rect getViewportRect() const;
    // A point in window pixels (origin top left, y down) as design coordinates (origin bottom left).
    Vec2 frameToDesign(float px, float py) const;
    const std::string& getTitle() const { return m_title; }
    // The smallest side a button's touch target may have, in window pixels (a page: 44 CSS
    // pixels, a finger's width); 0, the default, leaves targets as large as their pictures.
    void setMinimumTouchTarget(float windowPixels) { m_minimumTouchTarget = windowPixels > 0 ? windowPixels : 0; }
    // The same in design pixels.
    float minimumTouchTargetInDesign() const { return m_scale > 0 ? m_minimumTouchTarget / m_scale : 0; }

    // Backends: a real window answers true and presents frames.
    virtual bool isOpenGLReady() const { return true; }
    virtual bool hasWindow() const { return false; }

protected:
    View() = default;
    void updateScale();
    std::string m_title;
    Size m_frameSize;
    Size m_windowSize;
    Size m_designSize{800, 1280};
    float m_scale = 1.0f;
    float m_minimumTouchTarget = 0;
};

} // namespace eng
