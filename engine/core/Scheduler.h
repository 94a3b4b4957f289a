#pragma once
#include <functional>
#include <string>
#include <vector>

namespace eng {

class Node;

// Timers and per-frame updates. Time accumulates in double precision; a timer fires on the first
// frame where its accumulated time reaches its interval (tiny tolerance), then keeps the overshoot.
// Timers scheduled or removed from inside a callback take effect from the next frame on.
class Scheduler {
public:
    using Callback = std::function<void(float)>;

    // Repeating timer of target under key. If that key is already scheduled for target, only its
    // interval changes (its accumulated time and callback stay).
    void schedule(Callback callback, void* target, float interval, const std::string& key,
                  bool paused = false);
    // Fires once after delay, then removes itself.
    void scheduleOnce(Callback callback, void* target, float delay, const std::string& key,
                      bool paused = false);
    void unschedule(const std::string& key, void* target);
    bool isScheduled(const std::string& key, const void* target) const;
    // Calls target->update(dt) every frame.
    void scheduleUpdate(Node* target, bool paused = false);
    void unscheduleUpdate(void* target);
    // Timers and update of target.
    void unscheduleAllForTarget(void* target);
    void pauseTarget(void* target);
    void resumeTarget(void* target);
    void unscheduleAll();

    // Runs per-frame updates (in the order they were scheduled), then due timers.
    void update(float dt);

private:
    struct Timer {
        Callback callback;
        void* target = nullptr;
        std::string key;
        double interval = 0;
        double elapsed = 0;
        bool once = false;
        bool paused = false;
        bool removed = false;
    };
    struct Update {
        Node* target = nullptr;
        bool paused = false;
        bool removed = false;
    };
    void setTargetPaused(void* target, bool paused);
    template <class Pred> void removeTimersIf(Pred pred);
    std::vector<Timer> m_timers;
    std::vector<Timer> m_pendingTimers;
    std::vector<Update> m_updates;
    std::vector<Update> m_pendingUpdates;
    bool m_updating = false;
};

} // namespace eng
