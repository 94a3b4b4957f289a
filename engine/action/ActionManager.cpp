#include "engine/action/ActionManager.h"

#include <algorithm>

#include "engine/action/Action.h"
#include "engine/scene/Node.h"

namespace eng {

ActionManager::~ActionManager() {
    removeAllActions();
}

ActionManager::Entry* ActionManager::findEntry(const Node* target) {
    for (Entry& entry : m_entries) {
        if (entry.target.get() == target) {
            return &entry;
        }
    }
    return nullptr;
}

const ActionManager::Entry* ActionManager::findEntry(const Node* target) const {
    return const_cast<ActionManager*>(this)->findEntry(target);
}

void ActionManager::stopAndMark(Running& running) {
    if (running.removed) {
        return;
    }
    running.removed = true;
    // Keep the action alive through its stop() even if the list lets go of it.
    RefPtr<Action> action = running.action;
    action->stop();
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) {
        return;
    }
    // One action object runs on one target at a time; running it again restarts it there.
    removeAction(action);
    std::vector<Entry>& list = m_updating ? m_pending : m_entries;
    Entry* entry = nullptr;
    for (Entry& e : list) {
        if (e.target.get() == target) {
            entry = &e;
        }
    }
    if (!entry) {
        list.push_back(Entry{RefPtr<Node>(target), {}, paused});
        entry = &list.back();
        if (m_updating) {
            // A target that already has running actions keeps its pause state.
            if (const Entry* existing = findEntry(target)) {
                entry->paused = existing->paused;
            }
        }
    }
    entry->actions.push_back(Running{RefPtr<Action>(action), false});
    action->startWithTarget(target);
}

void ActionManager::removeAction(Action* action) {
    if (!action) {
        return;
    }
    bool found = false;
    for (auto* list : {&m_entries, &m_pending}) {
        for (Entry& entry : *list) {
            for (Running& running : entry.actions) {
                if (running.action.get() == action && !running.removed) {
                    stopAndMark(running);
                    found = true;
                }
            }
        }
    }
    if (found) {
        purge();
    }
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    if (!target) {
        return;
    }
    RefPtr<Node> keep(target);
    for (auto* list : {&m_entries, &m_pending}) {
        for (size_t e = 0; e < list->size(); ++e) {
            if ((*list)[e].target.get() != target) {
                continue;
            }
            // stop() may run game code that adds actions: index loops, re-read each time.
            for (size_t i = 0; i < (*list)[e].actions.size(); ++i) {
                stopAndMark((*list)[e].actions[i]);
            }
        }
    }
    purge();
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    for (auto* list : {&m_entries, &m_pending}) {
        for (Entry& entry : *list) {
            if (entry.target.get() != target) {
                continue;
            }
            for (Running& running : entry.actions) {
                if (!running.removed && running.action->getTag() == tag) {
                    stopAndMark(running);
                    purge();
                    return;
                }
            }
        }
    }
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    for (const auto* list : {&m_entries, &m_pending}) {
        for (const Entry& entry : *list) {
            if (entry.target.get() != target) {
                continue;
            }
            for (const Running& running : entry.actions) {
                if (!running.removed && running.action->getTag() == tag) {
                    return running.action.get();
                }
            }
        }
    }
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    size_t count = 0;
    for (const auto* list : {&m_entries, &m_pending}) {
        for (const Entry& entry : *list) {
            if (entry.target.get() == target) {
                count += size_t(std::count_if(entry.actions.begin(), entry.actions.end(),
                                              [](const Running& r) { return !r.removed; }));
            }
        }
    }
    return count;
}

void ActionManager::pauseTarget(Node* target) {
    for (auto* list : {&m_entries, &m_pending}) {
        for (Entry& entry : *list) {
            if (entry.target.get() == target) {
                entry.paused = true;
            }
        }
    }
}

void ActionManager::resumeTarget(Node* target) {
    for (auto* list : {&m_entries, &m_pending}) {
        for (Entry& entry : *list) {
            if (entry.target.get() == target) {
                entry.paused = false;
            }
        }
    }
}

void ActionManager::removeAllActions() {
    for (auto* list : {&m_entries, &m_pending}) {
        for (size_t e = 0; e < list->size(); ++e) {
            for (size_t i = 0; i < (*list)[e].actions.size(); ++i) {
                stopAndMark((*list)[e].actions[i]);
            }
        }
    }
    purge();
}

void ActionManager::purge() {
    if (m_updating) {
        return;
    }
    // Releasing a target may destroy it, and its destructor may come back here: detach first.
    std::vector<Running> dropped;
    for (Entry& entry : m_entries) {
        for (Running& running : entry.actions) {
            if (running.removed) {
                dropped.push_back(std::move(running));
            }
        }
        std::erase_if(entry.actions, [](const Running& r) { return r.removed || !r.action; });
    }
    std::vector<Entry> emptied;
    for (Entry& entry : m_entries) {
        if (entry.actions.empty()) {
            emptied.push_back(std::move(entry));
        }
    }
    std::erase_if(m_entries, [](const Entry& e) { return !e.target; });
    dropped.clear();
    emptied.clear();
}

void ActionManager::update(float dt) {
    m_updating = true;
    for (size_t e = 0; e < m_entries.size(); ++e) {
        if (m_entries[e].paused) {
            continue;
        }
        for (size_t i = 0; i < m_entries[e].actions.size(); ++i) {
            // Entries never move while updating (additions go to m_pending), so this stays valid.
            Running& running = m_entries[e].actions[i];
            if (running.removed || m_entries[e].paused) {
                continue;
            }
            RefPtr<Action> action = running.action;
            action->step(dt);
            Running& after = m_entries[e].actions[i];
            if (!after.removed && action->isDone()) {
                stopAndMark(after);
            }
        }
    }
    m_updating = false;
    // Merge what was added during the frame, then drop what finished or was stopped.
    std::vector<Entry> pending;
    pending.swap(m_pending);
    for (Entry& added : pending) {
        Entry* entry = findEntry(added.target.get());
        if (!entry) {
            m_entries.push_back(std::move(added));
            continue;
        }
        for (Running& running : added.actions) {
            entry->actions.push_back(std::move(running));
        }
    }
    purge();
}

} // namespace eng
