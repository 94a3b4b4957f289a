#include "engine/action/ActionManager.h"

#include <algorithm>

#include "engine/action/Action.h"
#include "engine/scene/Node.h"

namespace eng {

ActionManager::~ActionManager() {
    removeAllActions();
}

ActionManager::Entry* ActionManager::findEntry(const Node* target) {
    if (!target) {
        return nullptr;
    }
    size_t index = target->m_actionEntry;
    return index < m_entries.size() && m_entries[index].target.get() == target ? &m_entries[index] : nullptr;
}

void ActionManager::renumberEntries() {
    for (size_t e = 0; e < m_entries.size(); ++e) {
        m_entries[e].target->m_actionEntry = e;
    }
}

const ActionManager::Entry* ActionManager::findEntry(const Node* target) const {
    return const_cast<ActionManager*>(this)->findEntry(target);
}

ActionManager::Entry& ActionManager::appendEntry(std::vector<Entry>& list, Node* target, bool paused) {
    Entry entry{RefPtr<Node>(target), {}, paused};
    if (!m_spareLists.empty()) {
        entry.actions = std::move(m_spareLists.back());
        m_spareLists.pop_back();
    }
    if (&list == &m_entries) {
        target->m_actionEntry = m_entries.size();
    }
    list.push_back(std::move(entry));
    return list.back();
}

void ActionManager::stopAndMark(Entry& entry, Running& running) {
    if (running.removed) {
        return;
    }
    running.removed = true;
    entry.hasRemoved = true;
    m_needsPurge = true;
    // Keep the action alive through its stop() even if the list lets go of it.
    RefPtr<Action> action = running.action;
    action->m_managed = false;
    action->stop();
}

void ActionManager::stopEntry(std::vector<Entry>& list, size_t e) {
    // stop() may run game code that adds actions (the list may grow and move, but nothing is
    // erased while the purge is held): index loops, re-read each time.
    for (size_t i = 0; i < list[e].actions.size(); ++i) {
        stopAndMark(list[e], list[e].actions[i]);
    }
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) {
        return;
    }
    // One action object runs on one target at a time; running it again restarts it there.
    removeAction(action);
    Entry* entry = nullptr;
    if (m_updating) {
        for (Entry& e : m_pending) {
            if (e.target.get() == target) {
                entry = &e;
            }
        }
        if (!entry) {
            entry = &appendEntry(m_pending, target, paused);
            // A target that already has running actions keeps its pause state.
            if (const Entry* existing = findEntry(target)) {
                entry->paused = existing->paused;
            }
        }
    } else {
        entry = findEntry(target);
        if (!entry) {
            entry = &appendEntry(m_entries, target, paused);
        }
    }
    entry->actions.push_back(Running{RefPtr<Action>(action), false});
    action->m_managed = true;
    action->startWithTarget(target);
}

void ActionManager::removeAction(Action* action) {
    if (!action || !action->m_managed) {
        return;
    }
    for (auto* list : {&m_entries, &m_pending}) {
        for (Entry& entry : *list) {
            for (Running& running : entry.actions) {
                if (running.action.get() == action && !running.removed) {
                    stopAndMark(entry, running);
                    purge();
                    return;
                }
            }
        }
    }
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    if (!target) {
        return;
    }
    RefPtr<Node> keep(target);
    ++m_purgeHeld;
    // Every node removed with clean-up comes here, most of them without actions: look the
    // target up rather than visit every entry.
    if (Entry* entry = findEntry(target)) {
        stopEntry(m_entries, size_t(entry - m_entries.data()));
    }
    for (size_t e = 0; e < m_pending.size(); ++e) {
        if (m_pending[e].target.get() == target) {
            stopEntry(m_pending, e);
        }
    }
    --m_purgeHeld;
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
                    stopAndMark(entry, running);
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
    auto live = [](const Entry* entry) {
        return entry ? size_t(std::count_if(entry->actions.begin(), entry->actions.end(),
                                            [](const Running& r) { return !r.removed; }))
                     : size_t(0);
    };
    size_t count = live(findEntry(target));
    for (const Entry& entry : m_pending) {
        if (entry.target.get() == target) {
            count += live(&entry);
        }
    }
    return count;
}

void ActionManager::pauseTarget(Node* target) {
    if (Entry* entry = findEntry(target)) {
        entry->paused = true;
    }
    for (Entry& entry : m_pending) {
        if (entry.target.get() == target) {
            entry.paused = true;
        }
    }
}

void ActionManager::resumeTarget(Node* target) {
    if (Entry* entry = findEntry(target)) {
        entry->paused = false;
    }
    for (Entry& entry : m_pending) {
        if (entry.target.get() == target) {
            entry.paused = false;
        }
    }
}

void ActionManager::removeAllActions() {
    ++m_purgeHeld;
    for (auto* list : {&m_entries, &m_pending}) {
        for (size_t e = 0; e < list->size(); ++e) {
            stopEntry(*list, e);
        }
    }
    --m_purgeHeld;
    purge();
}

void ActionManager::purge() {
    if (m_updating || m_purgeHeld > 0 || !m_needsPurge) {
        return;
    }
    m_needsPurge = false;
    // Releasing a target may destroy it, and its destructor may come back here: detach first.
    // (A purge from inside finds the scratch lists taken and makes its own.)
    std::vector<Running> dropped = std::move(m_dropped);
    std::vector<Entry> emptied = std::move(m_emptied);
    dropped.clear();
    emptied.clear();
    for (Entry& entry : m_entries) {
        if (!entry.hasRemoved) {
            continue;
        }
        entry.hasRemoved = false;
        for (Running& running : entry.actions) {
            if (running.removed) {
                dropped.push_back(std::move(running));
            }
        }
        std::erase_if(entry.actions, [](const Running& r) { return r.removed || !r.action; });
        if (entry.actions.empty()) {
            entry.target->m_actionEntry = SIZE_MAX;
            emptied.push_back(std::move(entry));
        }
    }
    if (!emptied.empty()) {
        std::erase_if(m_entries, [](const Entry& e) { return !e.target; });
        renumberEntries();
    }
    dropped.clear();
    for (Entry& entry : emptied) {
        m_spareLists.push_back(std::move(entry.actions));
    }
    emptied.clear();
    m_dropped = std::move(dropped);
    m_emptied = std::move(emptied);
}

void ActionManager::update(float dt) {
    m_updating = true;
    // Neither list changes size while updating (additions go to m_pending, removals are only
    // marked), so the entries and their action lists stay where they are, and each running
    // entry keeps its action alive through its step.
    Entry* entries = m_entries.data();
    for (size_t e = 0, entryCount = m_entries.size(); e < entryCount; ++e) {
        Entry& entry = entries[e];
        Running* actions = entry.actions.data();
        // Actions lie all over the heap: ask for the next entry's first action while this one
        // steps, so that its cache miss overlaps the work (a tenth off a settle cycle).
        if (e + 1 < entryCount && !entries[e + 1].actions.empty()) {
            __builtin_prefetch(entries[e + 1].actions.front().action.get());
        }
        for (size_t i = 0, count = entry.actions.size(); i < count && !entry.paused; ++i) {
            Running& running = actions[i];
            if (running.removed) {
                continue;
            }
            Action* action = running.action.get();
            action->step(dt);
            if (!running.removed && action->isDone()) {
                stopAndMark(entry, running);
            }
        }
    }
    m_updating = false;
    // Merge what was added during the frame, then drop what finished or was stopped.
    // Nothing here runs game code, so the pending list can be emptied in place.
    for (Entry& added : m_pending) {
        if (Entry* entry = findEntry(added.target.get())) {
            for (Running& running : added.actions) {
                entry->actions.push_back(std::move(running));
            }
            entry->hasRemoved = entry->hasRemoved || added.hasRemoved;
            added.actions.clear();
            m_spareLists.push_back(std::move(added.actions));
        } else {
            added.target->m_actionEntry = m_entries.size();
            m_entries.push_back(std::move(added));
        }
    }
    m_pending.clear();
    purge();
}

} // namespace eng
