#pragma once
#include <cstddef>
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
        // Some of its actions were stopped since the last purge.
        bool hasRemoved = false;
    };
    Entry* findEntry(const Node* target);
    const Entry* findEntry(const Node* target) const;
    // Stops every running action of list[e]; the caller holds the purge back.
    void stopEntry(std::vector<Entry>& list, size_t e);
    void stopAndMark(Entry& entry, Running& running);
    void purge();
    Entry& appendEntry(std::vector<Entry>& list, Node* target, bool paused);
    // Tells each target where its entry now sits in m_entries.
    void renumberEntries();
    // Targets in the order their first action was added, so updates are deterministic.
    std::vector<Entry> m_entries;
    // Action lists of purged entries, kept for new entries so that starting an action on a
    // node whose last one ended allocates nothing.
    std::vector<std::vector<Running>> m_spareLists;
    // What a purge lets go of, kept with its room between purges.
    std::vector<Running> m_dropped;
    std::vector<Entry> m_emptied;
    // Actions added while update() runs start stepping on the next frame.
    std::vector<Entry> m_pending;
    bool m_updating = false;
    // Stopping runs game code that may start actions; the lists are compacted only afterwards.
    int m_purgeHeld = 0;
    // Some action was stopped since the last purge (most frames stop none).
    bool m_needsPurge = false;
};

} // namespace eng
