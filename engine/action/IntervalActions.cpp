/*
 * Actions that blend one property of a node from a start value to an end value. The factories
 * store only the goal; startWithTarget() reads the start value from the node, and update() writes
 * the blend for progress t. Because the start value is read late, an action queued behind another
 * picks up where that one left the node. A clone copies the goal and duration, not the progress.
 */
#include "engine/action/IntervalActions.h"

#include <cmath>

#include "engine/scene/Node.h"

namespace eng {
namespace {

// Shared last step of the factories here. The goal fields are set before or after construction
// without regard to the duration, which is stored here.
template <class T> T* autoreleased(T* action, float duration) {
    action->initWithDuration(duration);
    action->autorelease();
    return action;
}

} // namespace

MoveTo* MoveTo::create(float duration, const Vec2& position) {
    auto* action = new MoveTo();
    action->m_end = position;
    return autoreleased(action, duration);
}

MoveTo* MoveTo::clone() const {
    return create(m_duration, m_end);
}

// The target must not be null, since its position is read at once; the same holds for the other
// starts below.
void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_start = target->getPosition();
}

void MoveTo::update(float t) {
    if (m_target) {
        // At the end the goal is set directly, so rounding in the blend cannot leave the node
        // slightly off it.
        m_target->setPosition(t >= 1.0f ? m_end : m_start + (m_end - m_start) * t);
    }
}

MoveBy* MoveBy::create(float duration, const Vec2& delta) {
    auto* action = new MoveBy();
    action->m_delta = delta;
    return autoreleased(action, duration);
}

MoveBy* MoveBy::clone() const {
    return create(m_duration, m_delta);
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_start = target->getPosition();
}

void MoveBy::update(float t) {
    if (m_target) {
        // The position is computed from the start, not added to the current one, so steps build up
        // no error, but moves made by other code meanwhile are overwritten.
        m_target->setPosition(m_start + m_delta * t);
    }
}

ScaleTo* ScaleTo::create(float duration, float scale) {
    return create(duration, scale, scale);
}

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    auto* action = new ScaleTo();
    action->m_endX = scaleX;
    action->m_endY = scaleY;
    return autoreleased(action, duration);
}

ScaleTo* ScaleTo::clone() const {
    return create(m_duration, m_endX, m_endY);
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_startX = target->getScaleX();
    m_startY = target->getScaleY();
}

void ScaleTo::update(float t) {
    if (!m_target) {
        return;
    }
    if (t >= 1.0f) {
        m_target->setScale(m_endX, m_endY);
        return;
    }
    m_target->setScale(m_startX + (m_endX - m_startX) * t, m_startY + (m_endY - m_startY) * t);
}

RotateTo* RotateTo::create(float duration, float degrees) {
    auto* action = new RotateTo();
    action->m_end = degrees;
    return autoreleased(action, duration);
}

RotateTo* RotateTo::clone() const {
    return create(m_duration, m_end);
}

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // From 350 to 10 degrees the difference is -340, which becomes +20, so the node turns through
    // 360 and ends at 370, the same direction as 10. A difference of exactly 180 either way is
    // kept as it is.
    m_start = std::fmod(target->getRotation(), 360.0f);
    m_delta = m_end - m_start;
    // The shorter way round.
    m_delta = std::fmod(m_delta, 360.0f);
    if (m_delta > 180.0f) {
        m_delta -= 360.0f;
    } else if (m_delta < -180.0f) {
        m_delta += 360.0f;
    }
}

void RotateTo::update(float t) {
    if (m_target) {
        m_target->setRotation(m_start + m_delta * t);
    }
}

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
    auto* action = new FadeTo();
    action->m_to = opacity;
    return autoreleased(action, duration);
}

FadeTo* FadeTo::clone() const {
    return create(m_duration, m_to);
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_from = target->getOpacity();
}

void FadeTo::update(float t) {
    if (m_target) {
        float value = float(m_from) + (float(m_to) - float(m_from)) * t;
        // Rounds to the nearest step instead of cutting off: halfway from 255 to 0 is 127.5, which
        // gives 128.
        m_target->setOpacity(uint8_t(std::lround(value)));
    }
}

// Only the goal is fixed. The fade begins at the node's current opacity, so a node that should
// appear from nothing must be set to 0 beforehand.
FadeIn* FadeIn::create(float duration) {
    auto* action = new FadeIn();
    action->m_to = 255;
    return autoreleased(action, duration);
}

FadeIn* FadeIn::clone() const {
    return create(m_duration);
}

FadeOut* FadeOut::create(float duration) {
    auto* action = new FadeOut();
    action->m_to = 0;
    return autoreleased(action, duration);
}

FadeOut* FadeOut::clone() const {
    return create(m_duration);
}

DelayTime* DelayTime::create(float duration) {
    return autoreleased(new DelayTime(), duration);
}

DelayTime* DelayTime::clone() const {
    return create(m_duration);
}

} // namespace eng
