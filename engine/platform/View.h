#pragma once
#include <string>

#include "engine/base/Geometry.h"

namespace eng {

enum class ResolutionPolicy { SHOW_ALL };

// The device frame (pixels) and the design resolution shown in it. Under show-all one uniform
// scale fits the whole design area into the frame; the visible size is the design size and the
// design area is centred (letterboxed when the aspects differ). Backends derive from it for a
// real window; the base class is the headless view.
class View {
public:
    // A headless view with the frame size given (the game's default when no window exists).
    static View* create(const std::string& title, const Size& frameSize = Size(800, 1280));
    virtual ~View();

    void setFrameSize(const Size& frameSize);
    const Size& getFrameSize() const { return m_frameSize; }
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    const Size& getDesignResolutionSize() const { return m_designSize; }
    Size getVisibleSize() const { return m_designSize; }
    Vec2 getVisibleOrigin() const { return Vec2(0, 0); }
    // Design pixels -> frame pixels.
    float getScale() const { return m_scale; }
    // The frame rectangle (pixels, origin top left) the design area is drawn into.
    Rect getViewportRect() const;
    // A point in frame pixels (origin top left, y down) as design coordinates (origin bottom left).
    Vec2 frameToDesign(float px, float py) const;
    const std::string& getTitle() const { return m_title; }

    // Backends: a real window answers true and presents frames.
    virtual bool isOpenGLReady() const { return true; }
    virtual bool hasWindow() const { return false; }

protected:
    View() = default;
    void updateScale();
    std::string m_title;
    Size m_frameSize;
    Size m_designSize{800, 1280};
    float m_scale = 1.0f;
};

} // namespace eng
