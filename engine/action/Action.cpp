#include "engine/action/Action.h"

#include <algorithm>

namespace eng {
namespace {

// Fixed 1/60 s frames accumulated in double precision end within this of a whole duration.
constexpr double kTolerance = 1e-6;

} // namespace

void Action::startWithTarget(Node* target) {
    m_target = target;
    m_originalTarget = target;
}

// A stopped action forgets its target; composite actions use that to notice a stop that
// happened while one of their parts was stepping.
void Action::stop() {
    m_target = nullptr;
}

void Action::update(float) {}

bool Action::isDone() const {
    return true;
}

bool ActionInterval::initWithDuration(float duration) {
    m_duration = std::max(0.0f, duration);
    return true;
}

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    m_elapsed = 0;
    m_firstTick = true;
}

void ActionInterval::step(float dt) {
    m_firstTick = false;
    m_elapsed += dt;
    double duration = m_duration;
    // Below the duration the quotient is below 1 already; only a negative dt needs the floor.
    bool running = duration > 0 && m_elapsed + kTolerance < duration;
    update(running ? float(std::max(0.0, m_elapsed / duration)) : 1.0f);
}

bool ActionInterval::isDone() const {
    return !m_firstTick && m_elapsed + kTolerance >= m_duration;
}

void ActionInstant::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    m_done = false;
}

void ActionInstant::step(float) {
    m_done = true;
    update(1.0f);
}

} // namespace eng
