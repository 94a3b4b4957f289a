/*
 * Fits a design area into a window with one uniform scale and maps window pixels back to design
 * coordinates. The setters store a size and then call updateScale(); the viewport and the input
 * mapping are worked out from the stored sizes and scale on request, so a size changed without
 * that call would leave them out of step. Setters log and drop zero or negative sizes, keeping the
 * previous state.
 */
#include "engine/platform/View.h"

#include <algorithm>

#include "engine/base/Log.h"

namespace eng {

View* View::create(const std::string& title, const Size& frameSize) {
    View* view = new View();
    view->m_title = title;
    view->m_frameSize = frameSize;
    view->m_windowSize = frameSize;
    view->updateScale();
    return view;
}

View::~View() = default;

void View::setFrameSize(const Size& frameSize) {
    if (frameSize.width <= 0 || frameSize.height <= 0) {
        warn("view: ignoring frame size %gx%g", frameSize.width, frameSize.height);
        return;
    }
    m_frameSize = frameSize;
    m_windowSize = frameSize;
    updateScale();
}

void View::setWindowSize(const Size& windowSize) {
    if (windowSize.width <= 0 || windowSize.height <= 0) {
        warn("view: ignoring window size %gx%g", windowSize.width, windowSize.height);
        return;
    }
    m_windowSize = windowSize;
    updateScale();
}

void View::setDesignResolutionSize(float width, float height, ResolutionPolicy) {
    if (width <= 0 || height <= 0) {
        warn("view: ignoring design resolution %gx%g", width, height);
        return;
    }
    m_designSize = Size(width, height);
    updateScale();
}

void View::updateScale() {
    if (m_designSize.width <= 0 || m_designSize.height <= 0 || m_windowSize.width <= 0 ||
        m_windowSize.height <= 0) {
        m_scale = 1.0f;
        return;
    }
    // The smaller ratio lets both sides fit: a 1000x1280 window with an 800x1280 design gives
    // min(1.25, 1) = 1.
    m_scale = std::min(m_windowSize.width / m_designSize.width, m_windowSize.height / m_designSize.height);
}

Rect View::getViewportRect() const {
    float w = m_designSize.width * m_scale;
    float h = m_designSize.height * m_scale;
    // Half the leftover goes to each side: in a 1000-wide window an 800-wide picture starts at x
    // 100.
    return Rect((m_windowSize.width - w) / 2, (m_windowSize.height - h) / 2, w, h);
}

Vec2 View::frameToDesign(float px, float py) const {
    Rect viewport = getViewportRect();
    float scale = m_scale > 0 ? m_scale : 1.0f;
    // Subtracting from the design height flips y. Points in the bars are not clamped, so they land
    // outside the design area.
    return Vec2((px - viewport.origin.x) / scale, m_designSize.height - (py - viewport.origin.y) / scale);
}

} // namespace eng
