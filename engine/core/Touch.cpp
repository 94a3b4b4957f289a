/*
 * Builds autoreleased touches whose three locations start out equal; each move shifts the current
 * location into the previous one.
 */
#include "engine/core/Touch.h"

namespace eng {

Touch* Touch::create(int id, const Vec2& location) {
    Touch* touch = new Touch();
    touch->m_id = id;
    touch->m_location = touch->m_previous = touch->m_start = location;
    touch->autorelease();
    return touch;
}

void Touch::moveTo(const Vec2& location) {
    m_previous = m_location;
    m_location = location;
}

} // namespace eng
