#pragma once
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/core/KeyCode.h"

namespace eng {

// One finger. Locations are design coordinates, origin at the bottom left. The first finger
// (and the mouse's first button) is id 0.
class Touch : public Ref {
public:
    static Touch* create(int id, const Vec2& location);
    int getID() const { return m_id; }
    Vec2 getLocation() const { return m_location; }
    Vec2 getPreviousLocation() const { return m_previous; }
    Vec2 getStartLocation() const { return m_start; }
    void moveTo(const Vec2& location);

private:
    Touch() = default;
    int m_id = 0;
    Vec2 m_location, m_previous, m_start;
};

} // namespace eng
