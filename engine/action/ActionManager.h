#pragma once
#include <cstddef>
#include <unordered_map>
#include <vector>

#include "engine/base/RefPtr.h"

namespace eng {

class Action;
class Node;

// Runs the actions of every target each frame. Holds a reference on each running action and on
// its target. Actions added or removed while update() runs take effect safely (a finished or
// stopped action is removed after its step).
class ActionManager {
public:
    ~ActionManager();
    void addAction(Action* action, Node* target, bool paused);
    void removeAction(Action* action);
    void removeAllActionsFromTarget(Node* target);
    void removeActionByTag(int tag, Node* target);
    Action* getActionByTag(int tag, const Node* target) const;
    size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    void removeAllActions();
    // Steps every running action of every unpaused target by dt.
    void update(float dt);

private:
    struct Running {
        RefPtr<Action> action;
        bool removed = false;
    };
    struct Entry {
        RefPtr<Node> target;
        std::vector<Running> actions;
        bool paused = false;
    };
    Entry* findEntry(const Node* target);
    const Entry* findEntry(const Node* target) const;
    void stopAndMark(Running& running);
    void purge();
    // Targets in the order their first action was added, so updates are deterministic.
    std::vector<Entry> m_entries;
    // Actions added while update() runs start stepping on the next frame.
    std::vector<Entry> m_pending;
    bool m_updating = false;
};

} // namespace eng
