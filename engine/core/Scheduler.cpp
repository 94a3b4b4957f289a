/*
 * Runs per-frame node updates and keyed timers from two vectors, each paired with a pending
 * vector. While update() walks the main vectors, new entries go to the pending ones and removals
 * only set a flag, so the walk never sees entries move. The next update() merges the pending
 * entries and drops flagged ones before it calls anything. A timer is identified by target and key
 * together, a per-frame update by its target alone. Timer targets are only compared, but update
 * targets are dereferenced, so a node has to be unscheduled before it is destroyed.
 */
#include "engine/core/Scheduler.h"

#include <algorithm>

#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"

namespace eng {
namespace {

// 1/60 s accumulated in double precision lands a hair below whole multiples of some intervals.
constexpr double kTolerance = 1e-6;

// Skips flagged entries, so a key unscheduled and scheduled again within one frame gets a fresh
// timer instead of changing one that is about to be erased.
template <class List, class Pred> auto findLive(List& list, Pred pred) {
    return std::find_if(list.begin(), list.end(), [&](auto& item) { return !item.removed && pred(item); });
}

} // namespace

// Marks matching timers removed at once (they never fire again); the lists shrink outside update().
template <class Pred> void Scheduler::removeTimersIf(Pred pred) {
    bool any = false;
    for (auto* list : {&m_timers, &m_pendingTimers}) {
        for (Timer& t : *list) {
            if (pred(t)) {
                t.removed = true;
                any = true;
            }
        }
    }
    // Every node destroyed comes here, nearly all of them without timers.
    if (any && !m_updating) {
        // Erasing during update() would shift later timers under its loop index and make it skip
        // some, so there the flag alone has to do until the frame ends.
        std::erase_if(m_timers, [](const Timer& t) { return t.removed; });
        std::erase_if(m_pendingTimers, [](const Timer& t) { return t.removed; });
    }
}

void Scheduler::schedule(Callback callback, void* target, float interval, const std::string& key,
                         bool paused) {
    auto matches = [&](const Timer& t) { return t.target == target && t.key == key; };
    for (auto* list : {&m_timers, &m_pendingTimers}) {
        auto it = findLive(*list, matches);
        if (it != list->end()) {
            // Re-arming keeps the time already accumulated and the callback: only the interval changes.
            it->interval = std::max(0.0f, interval);
            // The paused argument is ignored here as well: a paused timer stays paused, and one
            // made by scheduleOnce() still fires only once.
            return;
        }
    }
    Timer timer;
    timer.callback = std::move(callback);
    timer.target = target;
    timer.key = key;
    // A negative interval becomes 0, which makes the timer due on every frame.
    timer.interval = std::max(0.0f, interval);
    timer.paused = paused;
    (m_updating ? m_pendingTimers : m_timers).push_back(std::move(timer));
}

void Scheduler::scheduleOnce(Callback callback, void* target, float delay, const std::string& key,
                             bool paused) {
    // Unlike schedule(), this replaces a timer already under the key, so the delay counts from
    // zero and the new callback is the one that runs.
    unschedule(key, target);
    Timer timer;
    timer.callback = std::move(callback);
    timer.target = target;
    timer.key = key;
    timer.interval = std::max(0.0f, delay);
    timer.once = true;
    timer.paused = paused;
    (m_updating ? m_pendingTimers : m_timers).push_back(std::move(timer));
}

void Scheduler::unschedule(const std::string& key, void* target) {
    removeTimersIf([&](const Timer& t) { return t.target == target && t.key == key; });
}

bool Scheduler::isScheduled(const std::string& key, const void* target) const {
    // Paused and pending timers count as scheduled. A one-shot timer does not count inside its own
    // callback, because update() flags it before the call.
    auto matches = [&](const Timer& t) { return !t.removed && t.target == target && t.key == key; };
    return std::any_of(m_timers.begin(), m_timers.end(), matches) ||
           std::any_of(m_pendingTimers.begin(), m_pendingTimers.end(), matches);
}

void Scheduler::scheduleUpdate(Node* target, bool paused) {
    // A target has at most one live update. A repeated call changes neither its paused state nor
    // its place in the order.
    auto matches = [&](const Update& u) { return !u.removed && u.target == target; };
    if (std::any_of(m_updates.begin(), m_updates.end(), matches) ||
        std::any_of(m_pendingUpdates.begin(), m_pendingUpdates.end(), matches)) {
        return;
    }
    Update update;
    update.target = target;
    update.paused = paused;
    (m_updating ? m_pendingUpdates : m_updates).push_back(update);
}

void Scheduler::unscheduleUpdate(void* target) {
    bool any = false;
    for (auto* list : {&m_updates, &m_pendingUpdates}) {
        for (Update& u : *list) {
            // The entry is flagged even in the pending list; otherwise the next update() would
            // merge it and call a node that may be gone by then.
            if (u.target == target) {
                u.removed = true;
                any = true;
            }
        }
    }
    if (any && !m_updating) {
        std::erase_if(m_updates, [](const Update& u) { return u.removed; });
        std::erase_if(m_pendingUpdates, [](const Update& u) { return u.removed; });
    }
}

void Scheduler::unscheduleAllForTarget(void* target) {
    removeTimersIf([&](const Timer& t) { return t.target == target; });
    unscheduleUpdate(target);
}

// Affects only entries that exist now; whatever is scheduled for the target later starts with its
// own paused argument. A paused timer keeps its elapsed time, since update() skips it before
// adding dt.
void Scheduler::setTargetPaused(void* target, bool paused) {
    for (auto* list : {&m_timers, &m_pendingTimers}) {
        for (Timer& t : *list) {
            if (t.target == target) {
                t.paused = paused;
            }
        }
    }
    for (auto* list : {&m_updates, &m_pendingUpdates}) {
        for (Update& u : *list) {
            if (u.target == target) {
                u.paused = paused;
            }
        }
    }
}

void Scheduler::pauseTarget(void* target) {
    setTargetPaused(target, true);
}

void Scheduler::resumeTarget(void* target) {
    setTargetPaused(target, false);
}

void Scheduler::unscheduleAll() {
    for (Timer& t : m_timers) {
        t.removed = true;
    }
    for (Update& u : m_updates) {
        u.removed = true;
    }
    // The pending lists can be emptied even during a frame, because update() is done with them
    // before it runs the first callback.
    m_pendingTimers.clear();
    m_pendingUpdates.clear();
    if (!m_updating) {
        m_timers.clear();
        m_updates.clear();
    }
}

void Scheduler::update(float dt) {
    // What was scheduled outside a frame (or during the previous one) joins now.
    for (Timer& t : m_pendingTimers) {
        m_timers.push_back(std::move(t));
    }
    m_pendingTimers.clear();
    for (Update& u : m_pendingUpdates) {
        m_updates.push_back(u);
    }
    m_pendingUpdates.clear();
    // A timer both scheduled and unscheduled inside callbacks of the last frame arrives from the
    // pending list already flagged, so the purge has to follow the merge.
    std::erase_if(m_timers, [](const Timer& t) { return t.removed; });
    std::erase_if(m_updates, [](const Update& u) { return u.removed; });

    m_updating = true;
    // Index loops: callbacks may mark entries removed but never grow these lists (new ones are pending).
    for (size_t i = 0; i < m_updates.size(); ++i) {
        if (m_updates[i].removed || m_updates[i].paused) {
            continue;
        }
        // The node may be released by its own update (removed from its parent); keep it until it returns.
        RefPtr<Node> target(m_updates[i].target);
        target->update(dt);
    }
    for (size_t i = 0; i < m_timers.size(); ++i) {
        Timer& timer = m_timers[i];
        if (timer.removed || timer.paused) {
            continue;
        }
        timer.elapsed += dt;
        if (timer.elapsed + kTolerance < timer.interval) {
            continue;
        }
        float fired = float(timer.elapsed);
        // With an interval of 0.5 and frames of 0.2, the third frame reaches 0.6: the callback
        // gets 0.6 and 0.1 is kept. A timer fires at most once per frame, so after a long frame
        // the remainder may make it due again on the next. The lower bound of 0 covers firing a
        // hair early within the tolerance.
        timer.elapsed = timer.interval > 0 ? std::max(0.0, timer.elapsed - timer.interval) : 0.0;
        if (timer.once) {
            // Flagged before the call, so the callback can schedule the same key again and get a
            // new timer.
            timer.removed = true;
        }
        // The callback may unschedule this very timer; call a copy so the function stays alive.
        Callback callback = timer.callback;
        callback(fired);
    }
    m_updating = false;
    std::erase_if(m_timers, [](const Timer& t) { return t.removed; });
    std::erase_if(m_updates, [](const Update& u) { return u.removed; });
}

} // namespace eng
