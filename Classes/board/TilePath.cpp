/*
 * Moves a node through a chain of timed straight legs, each starting where the last one ended.
 * Legs can be appended while the path runs, which lengthens the duration without disturbing the
 * leg being walked. Stopping trims the path to its unwalked rest, so the same object can be run
 * again from the node's current position.
 */
#include "board/TilePath.h"

#include <algorithm>

#include "engine/scene/Node.h"

TilePath* TilePath::create(const eng::Vec2& target, float seconds) {
    auto* path = new TilePath();
    path->initWithDuration(seconds);
    path->m_legs.push_back({target, std::max(0.0f, seconds)});
    path->autorelease();
    return path;
}

void TilePath::append(const eng::Vec2& target, float seconds) {
    m_legs.push_back({target, std::max(0.0f, seconds)});
    setDuration(getDuration() + m_legs.back().seconds);
}

float TilePath::remaining() const {
    return std::max(0.0f, float(double(getDuration()) - m_elapsed));
}

// The copy gets the legs and duration but neither the elapsed time nor the start point.
TilePath* TilePath::clone() const {
    auto* copy = new TilePath();
    copy->initWithDuration(getDuration());
    copy->m_legs = m_legs;
    copy->autorelease();
    return copy;
}

void TilePath::startWithTarget(eng::Node* target) {
    ActionInterval::startWithTarget(target);
    m_start = target->getPosition();
}

// With legs of 0.2 and 0.3 seconds stopped at 0.3, the first is dropped and the second keeps 0.2.
// The next start reads the node's position afresh, so the shortened leg begins there.
void TilePath::stop() {
    // Keep only what is left to walk, so that running the path again goes on from here.
    double walked = m_elapsed;
    std::vector<Leg> left;
    for (const Leg& leg : m_legs) {
        if (walked >= double(leg.seconds)) {
            walked -= double(leg.seconds);
            continue;
        }
        left.push_back({leg.to, float(double(leg.seconds) - walked)});
        walked = 0;
    }
    m_legs = left;
    float total = 0;
    for (const Leg& leg : m_legs) {
        total += leg.seconds;
    }
    setDuration(total);
    m_elapsed = 0;
    ActionInterval::stop();
}

eng::Vec2 TilePath::positionAt(double seconds) const {
    eng::Vec2 from = m_start;
    for (const Leg& leg : m_legs) {
        // The strict comparison passes over legs of zero seconds, so the division below never has
        // a zero divisor.
        if (seconds < double(leg.seconds)) {
            // The same interpolation as a single move, so a path of one leg is one.
            float t = float(std::max(0.0, seconds / double(leg.seconds)));
            return from + (leg.to - from) * t;
        }
        seconds -= double(leg.seconds);
        from = leg.to;
    }
    return from;
}

void TilePath::update(float t) {
    if (!m_target || m_legs.empty()) {
        return;
    }
    if (t >= 1.0f) {
        m_target->setPosition(m_legs.back().to);
    } else if (m_legs.size() == 1) {
        // Most paths are one leg: a single move.
        m_target->setPosition(m_start + (m_legs.front().to - m_start) * t);
    } else {
        // An append lowers t, as the duration grows: 0.1 of 0.2 seconds is 0.5, but 0.1 of 0.4 is
        // 0.25. Elapsed seconds still give the same point on the first leg, so the picture does
        // not jump back.
        m_target->setPosition(positionAt(m_elapsed));
    }
}
