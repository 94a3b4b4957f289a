/*
 * One-shot actions that do their whole work in a single update() and ignore its progress value.
 * Those that call game code or detach the target first take references, because the call can stop
 * the action or release the objects it is working with.
 */
#include "engine/action/InstantActions.h"

#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"

namespace eng {

CallFunc* CallFunc::create(std::function<void()> fn) {
    auto* action = new CallFunc();
    action->m_fn = std::move(fn);
    action->autorelease();
    return action;
}

CallFunc* CallFunc::clone() const {
    return create(m_fn);
}

void CallFunc::update(float) {
    if (m_fn) {
        // The function may stop this action (and drop the last reference to it).
        RefPtr<CallFunc> keep(this);
        // Calling a copy keeps the function alive if the call changes m_fn. A functor that alters
        // its own state therefore starts afresh on each run.
        auto fn = m_fn;
        fn();
    }
}

CallFuncN* CallFuncN::create(std::function<void(Node*)> fn) {
    auto* action = new CallFuncN();
    action->m_fn = std::move(fn);
    action->autorelease();
    return action;
}

CallFuncN* CallFuncN::clone() const {
    return create(m_fn);
}

void CallFuncN::update(float) {
    if (m_fn && m_target) {
        // A common use removes the target itself; keep both alive until the call returns.
        RefPtr<CallFuncN> keep(this);
        RefPtr<Node> target(m_target);
        auto fn = m_fn;
        fn(target.get());
    }
}

Show* Show::create() {
    auto* action = new Show();
    action->autorelease();
    return action;
}

Show* Show::clone() const {
    return create();
}

void Show::update(float) {
    if (m_target) {
        m_target->setVisible(true);
    }
}

Hide* Hide::create() {
    auto* action = new Hide();
    action->autorelease();
    return action;
}

Hide* Hide::clone() const {
    return create();
}

void Hide::update(float) {
    if (m_target) {
        m_target->setVisible(false);
    }
}

RemoveSelf* RemoveSelf::create() {
    auto* action = new RemoveSelf();
    action->autorelease();
    return action;
}

RemoveSelf* RemoveSelf::clone() const {
    return create();
}

void RemoveSelf::update(float) {
    if (m_target) {
        // The parent may hold the last other reference to the node, so this one keeps it alive
        // until the removal returns. No member is read afterwards.
        RefPtr<Node> target(m_target);
        target->removeFromParentAndCleanup(true);
    }
}

} // namespace eng
