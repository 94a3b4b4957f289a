/*
 * Combines actions: one type runs its parts in order, the other restarts a single part for ever.
 * Both override step() to drive the parts themselves and pass on the time by which a part overran.
 * A part can run game code that stops the whole action, so both compare m_target with its earlier
 * value after stepping a part.
 */
#include "engine/action/IntervalActions.h"

#include <algorithm>
#include <span>

#include "engine/base/Log.h"

namespace eng {

Sequence* Sequence::create(std::initializer_list<FiniteTimeAction*> actions) {
    return createFrom(actions.begin(), actions.size());
}

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    return createFrom(actions.data(), actions.size());
}

Sequence* Sequence::createFrom(FiniteTimeAction* const* actions, size_t count) {
    auto* sequence = new Sequence();
    sequence->m_actions.reserve(count);
    double total = 0;
    for (FiniteTimeAction* action : std::span(actions, count)) {
        if (!action) {
            warn("action: sequence with a missing action (skipped)");
            continue;
        }
        // The sequence holds the given objects themselves, not copies, and their progress lives in
        // them, so one action object should not be part of two running sequences.
        sequence->m_actions.emplace_back(action);
        total += action->getDuration();
    }
    sequence->initWithDuration(float(total));
    sequence->autorelease();
    return sequence;
}

Sequence* Sequence::clone() const {
    std::vector<FiniteTimeAction*> copies;
    for (const RefPtr<FiniteTimeAction>& action : m_actions) {
        copies.push_back(action->clone());
    }
    return create(copies);
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_current = 0;
    m_carry = 0;
    if (!m_actions.empty()) {
        m_actions[0]->startWithTarget(target);
    }
}

void Sequence::step(float dt) {
    m_firstTick = false;
    // The full dt is counted even when the parts end early, so an enclosing action can work out
    // this one's overrun too.
    m_elapsed += dt;
    Node* target = m_target;
    // The time left over when a part ends goes on into the next part in the same frame, so the
    // whole sequence takes exactly the sum of its parts.
    double budget = dt;
    while (m_current < m_actions.size()) {
        // This reference keeps the part alive while its own callback runs.
        RefPtr<FiniteTimeAction> action = m_actions[m_current];
        action->step(float(budget));
        if (m_target != target || !target) {
            return; // stopped from inside the part (e.g. its callback removed the target)
        }
        if (!action->isDone()) {
            return;
        }
        auto* interval = dynamic_cast<ActionInterval*>(action.get());
        // A 0.5 s part that has reached 0.7 s leaves 0.2 s for the next one. An instant action
        // uses no time, so the budget passes through it unchanged.
        double overshoot = interval ? interval->getElapsed() - double(interval->getDuration()) : budget;
        m_carry = std::max(0.0, overshoot);
        budget = m_carry;
        action->stop();
        ++m_current;
        if (m_current < m_actions.size()) {
            // Started only once the previous part is finished and stopped, so it reads the node's
            // state as that part left it.
            m_actions[m_current]->startWithTarget(target);
        }
    }
}

bool Sequence::isDone() const {
    // An empty sequence has no part left from the outset; the first-tick test makes it wait for
    // one step before it counts as done.
    return !m_firstTick && m_current >= m_actions.size();
}

void Sequence::stop() {
    // Only the current part needs stopping: earlier ones were stopped in step() and later ones
    // have not started.
    if (m_current < m_actions.size() && m_target) {
        m_actions[m_current]->stop();
    }
    ActionInterval::stop();
}

RepeatForever* RepeatForever::create(ActionInterval* action) {
    if (!action) {
        warn("action: repeat forever without an action");
        return nullptr;
    }
    auto* repeat = new RepeatForever();
    repeat->m_inner = action;
    // The duration is that of one round, although isDone() never returns true. Parts placed after
    // this one in a Sequence are therefore never reached.
    repeat->initWithDuration(action->getDuration());
    repeat->autorelease();
    return repeat;
}

RepeatForever* RepeatForever::clone() const {
    return create(m_inner->clone());
}

void RepeatForever::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_inner->startWithTarget(target);
}

void RepeatForever::step(float dt) {
    m_firstTick = false;
    m_elapsed += dt;
    Node* target = m_target;
    m_inner->step(dt);
    if (m_target != target || !target) {
        return;
    }
    if (m_inner->isDone()) {
        double overshoot = m_inner->getElapsed() - double(m_inner->getDuration());
        // Restarting reads the start values again, so a MoveBy moves on from where it ended. A 1 s
        // round that reached 1.03 s begins the next one 0.03 s in, which keeps the rhythm steady.
        m_inner->startWithTarget(target);
        if (overshoot > 0) {
            m_inner->step(float(overshoot));
        }
    }
}

void RepeatForever::stop() {
    if (m_target) {
        m_inner->stop();
    }
    ActionInterval::stop();
}

} // namespace eng
