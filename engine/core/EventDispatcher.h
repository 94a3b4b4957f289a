#pragma once
#include <deque>
#include <functional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"
#include "engine/core/Touch.h"

namespace eng {

class Node;

class Event {
public:
    void stopPropagation() { m_stopped = true; }
    bool isStopped() const { return m_stopped; }

private:
    bool m_stopped = false;
};

class EventListener : public Ref {
public:
    void setEnabled(bool enabled) { m_enabled = enabled; }
    bool isEnabled() const { return m_enabled; }
    // The node whose place in the scene graph gives the listener its priority (null: fixed).
    Node* getSceneGraphNode() const { return m_node; }

protected:
    friend class EventDispatcher;
    EventListener() = default;
    Node* m_node = nullptr;
    int m_fixedPriority = 0;
    bool m_enabled = true;
    bool m_registered = false;
    unsigned m_order = 0;
    // Where the dispatcher keeps it while registered.
    size_t m_slot = 0;
};

// Single-touch listener. A listener that returns true from onTouchBegan claims the touch: it alone
// then receives that touch's moves and end; with swallowing on, listeners below it never see the
// touch's beginning.
class EventListenerTouchOneByOne : public EventListener {
public:
    static EventListenerTouchOneByOne* create();
    void setSwallowTouches(bool swallow) { m_swallow = swallow; }
    bool isSwallowTouches() const { return m_swallow; }

    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;

private:
    EventListenerTouchOneByOne() = default;
    bool m_swallow = false;
};

class EventListenerKeyboard : public EventListener {
public:
    static EventListenerKeyboard* create();
    std::function<void(int keyCode, Event*)> onKeyPressed;
    std::function<void(int keyCode, Event*)> onKeyReleased;

private:
    EventListenerKeyboard() = default;
};

enum class TouchPhase { Began, Moved, Ended, Cancelled };

// What the player points with: a finger or the mouse, or keys (a game controller's buttons are
// keys too).
enum class InputDevice { Pointer, Keys };

// Routes input to listeners. Scene-graph listeners are asked top-most node first (the node drawn
// last) and only while their node is running and visible along its parents; fixed-priority
// listeners come after them. Listeners added or removed during dispatch take effect afterwards.
// Input from the backends is queued and dispatched at the start of the next frame. Listeners are
// kept by node as well, so that removing a node's (every node does as it goes) costs no more
// than that node's listeners, however many others there are.
class EventDispatcher {
public:
    ~EventDispatcher();
    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    void addEventListenerWithFixedPriority(EventListener* listener, int priority);
    void removeEventListener(EventListener* listener);
    void removeEventListenersForTarget(Node* node);
    void removeAllEventListeners();

    // Input from a backend; delivered by dispatchQueued().
    void queueTouch(TouchPhase phase, int id, const Vec2& location);
    void queueKey(int keyCode, bool pressed);
    void dispatchQueued();

    // Immediate delivery.
    void dispatchTouch(TouchPhase phase, int id, const Vec2& location);
    void dispatchKey(int keyCode, bool pressed);

    // The device of the last input: Pointer until the first key. A touch that begins makes it
    // Pointer, a key Keys.
    InputDevice getInputDevice() const { return m_device; }
    // True while the release of the key whose press turned the input from pointer to keys is
    // delivered: screens show where the keys would act instead of acting on it.
    bool isDeviceSwitchKey() const { return m_deliveringSwitchKey; }
    // Calls onChange with the new device whenever the input changes between pointer and keys,
    // before the input that changed it is delivered. One observer per owner (a second replaces
    // the first); the owner removes it before it goes.
    void addInputDeviceObserver(const void* owner, std::function<void(InputDevice)> onChange);
    void removeInputDeviceObserver(const void* owner);

private:
    struct Queued {
        bool isTouch = true;
        TouchPhase phase = TouchPhase::Began;
        int id = 0;
        Vec2 location;
        int keyCode = 0;
        bool pressed = false;
    };
    // Live listeners in the order they are asked; includeHidden also takes listeners of running
    // nodes under an invisible parent (keys reach every running screen).
    std::vector<RefPtr<EventListener>> listenersInPriorityOrder(bool includeHidden) const;
    void addListener(EventListener* listener);
    void unregister(EventListener* listener);
    // Takes an unregistered listener out of m_listeners (the last one takes its slot).
    void takeOut(EventListener* listener);
    void purgeRemoved();
    void endTouch(int id, bool cancelled);
    void setInputDevice(InputDevice device);
    // In no particular order (registration order is each listener's m_order).
    std::vector<RefPtr<EventListener>> m_listeners;
    // The scene-graph listeners of each node.
    std::unordered_map<const Node*, std::vector<EventListener*>> m_byNode;
    // Listeners unregistered during a dispatch, still in m_listeners until it ends.
    size_t m_unpurged = 0;
    std::unordered_map<int, RefPtr<Touch>> m_touches;
    // Listeners that claimed each touch; with swallowing off several may share one.
    std::unordered_map<int, std::vector<RefPtr<EventListenerTouchOneByOne>>> m_claims;
    std::deque<Queued> m_queue;
    unsigned m_nextOrder = 0;
    int m_dispatching = 0;
    InputDevice m_device = InputDevice::Pointer;
    // The key whose press turned the input to keys, until its release has been delivered; -1
    // when none.
    int m_switchKey = -1;
    bool m_deliveringSwitchKey = false;
    std::vector<std::pair<const void*, std::function<void(InputDevice)>>> m_deviceObservers;
};

} // namespace eng
