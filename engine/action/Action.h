#pragma once
#include "engine/base/Ref.h"

namespace eng {

class Node;

// An action changes its target over time. While it runs, the action manager holds a reference
// on the action and on its target. Time is accumulated in double precision and an action ends
// on the first frame where its elapsed time reaches its duration (with a tiny tolerance), so with
// fixed 1/60 s frames a 0.4 s wait ends after exactly 24 frames.
class Action : public Ref {
public:
    static constexpr int INVALID_TAG = -1;

    // A fresh copy in its initial state (not running, no target).
    virtual Action* clone() const = 0;
    virtual void startWithTarget(Node* target);
    virtual void stop();
    // Advances by dt seconds.
    virtual void step(float dt) = 0;
    // t in 0..1 for finite actions.
    virtual void update(float t);
    virtual bool isDone() const;

    Node* getTarget() const { return m_target; }
    Node* getOriginalTarget() const { return m_originalTarget; }
    void setTag(int tag) { m_tag = tag; }
    int getTag() const { return m_tag; }

protected:
    Action() = default;
    Node* m_target = nullptr;
    Node* m_originalTarget = nullptr;
    int m_tag = INVALID_TAG;

private:
    friend class ActionManager;
    // The action manager runs this action (added and not yet stopped): running it again must
    // first stop the earlier run, and only then is a search for it needed.
    bool m_managed = false;
};

// An action with a fixed duration (0 for instant actions).
class FiniteTimeAction : public Action {
public:
    float getDuration() const { return m_duration; }
    void setDuration(float duration) { m_duration = duration; }
    FiniteTimeAction* clone() const override = 0;

protected:
    float m_duration = 0;
};

// Base of the actions that take time: step() turns elapsed time into update(t).
class ActionInterval : public FiniteTimeAction {
public:
    bool initWithDuration(float duration);
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override;
    double getElapsed() const { return m_elapsed; }
    ActionInterval* clone() const override = 0;

protected:
    double m_elapsed = 0;
    bool m_firstTick = true;
};

// Base of the actions that happen at once (they finish on their first step).
class ActionInstant : public FiniteTimeAction {
public:
    void step(float dt) override;
    bool isDone() const override { return m_done; }
    void startWithTarget(Node* target) override;
    ActionInstant* clone() const override = 0;

protected:
    bool m_done = false;
};

} // namespace eng
