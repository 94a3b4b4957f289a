/*
 * Queues touch and key input and delivers it to the registered listeners, those of the node drawn
 * last first and fixed priorities after the scene graph. A queued item goes through dispatchQueued
 * to dispatchTouch or dispatchKey, which walk a sorted snapshot of the listeners, so callbacks may
 * register and unregister freely. A touch is offered once, when it begins; the listeners that
 * claim it are remembered by touch id and alone get its moves and end. m_dispatching counts the
 * dispatches under way: while it is above zero, removed listeners keep their slot until
 * purgeRemoved runs at the end of the outermost one.
 */
#include "engine/core/EventDispatcher.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace eng {

// The creating reference is handed to the pool, so the caller owns nothing: a listener neither
// registered nor held elsewhere goes when Director::mainLoop clears the pool.
EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() {
    auto* listener = new EventListenerTouchOneByOne();
    listener->autorelease();
    return listener;
}

EventListenerKeyboard* EventListenerKeyboard::create() {
    auto* listener = new EventListenerKeyboard();
    listener->autorelease();
    return listener;
}

// Listeners can outlive the dispatcher through other references; clearing these two fields lets
// them be registered elsewhere and leaves them no stale node.
EventDispatcher::~EventDispatcher() {
    for (const RefPtr<EventListener>& listener : m_listeners) {
        listener->m_registered = false;
        listener->m_node = nullptr;
    }
}

// Expects m_node to be set already, since it decides whether the listener is also filed under a
// node. m_byNode holds bare pointers; the reference in m_listeners is what keeps the listener
// alive.
void EventDispatcher::addListener(EventListener* listener) {
    listener->m_registered = true;
    // Registering again after a removal gives a new, higher number, so the listener then comes
    // behind the others of its node or priority.
    listener->m_order = m_nextOrder++;
    listener->m_slot = m_listeners.size();
    m_listeners.emplace_back(listener);
    if (listener->m_node) {
        m_byNode[listener->m_node].push_back(listener);
    }
}

// The node is kept as a bare pointer and is not held alive, so its listeners must be removed
// before it is destroyed.
void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    if (!listener || !node) {
        warn("events: a scene-graph listener needs a listener and a node");
        return;
    }
    // Changing a listener's node or priority takes a removal first: a second registration would
    // put it in two slots, with m_slot knowing only the later one.
    if (listener->m_registered) {
        warn("events: listener registered twice (ignored)");
        return;
    }
    listener->m_node = node;
    listener->m_fixedPriority = 0;
    addListener(listener);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int priority) {
    if (!listener) {
        warn("events: a fixed-priority listener needs a listener");
        return;
    }
    if (listener->m_registered) {
        warn("events: listener registered twice (ignored)");
        return;
    }
    listener->m_node = nullptr;
    listener->m_fixedPriority = priority;
    addListener(listener);
}

// Needs a registered listener and a caller that holds its own reference, because takeOut may drop
// the dispatcher's.
void EventDispatcher::unregister(EventListener* listener) {
    if (Node* node = listener->m_node) {
        auto mine = m_byNode.find(node);
        if (mine != m_byNode.end()) {
            std::erase(mine->second, listener);
            if (mine->second.empty()) {
                m_byNode.erase(mine);
            }
        }
    }
    listener->m_registered = false;
    listener->m_node = nullptr;
    // A removed listener must hear no more of the touches it claimed. A list left empty here stays
    // under its touch id until that touch ends.
    for (auto& [id, claimers] : m_claims) {
        std::erase_if(claimers, [&](const auto& claimer) { return claimer.get() == listener; });
    }
    // A dispatch walks its own list; m_listeners is tidied when it ends.
    if (m_dispatching == 0) {
        takeOut(listener);
    } else {
        ++m_unpurged;
    }
}

// Removes without shifting the rest: with A, B, C in slots 0 to 2, taking out A moves C to slot 0
// and sets its m_slot to 0. This loses registration order, which is why sorting relies on m_order.
void EventDispatcher::takeOut(EventListener* listener) {
    const size_t slot = listener->m_slot;
    if (slot >= m_listeners.size() || m_listeners[slot] != listener) {
        return;
    }
    if (slot + 1 != m_listeners.size()) {
        m_listeners[slot] = std::move(m_listeners.back());
        m_listeners[slot]->m_slot = slot;
    }
    m_listeners.pop_back();
}

void EventDispatcher::purgeRemoved() {
    if (m_dispatching != 0 || m_unpurged == 0) {
        return;
    }
    m_unpurged = 0;
    // A listener unregistered and registered again during the dispatch sits in its new slot
    // only.
    size_t kept = 0;
    // Closes the gaps in one pass. If A in slot 0 was removed and registered again in slot 2, with
    // B in slot 1, the old entry fails the slot test, B moves to 0, A to 1, and the size becomes
    // 2.
    for (size_t i = 0; i < m_listeners.size(); ++i) {
        EventListener* listener = m_listeners[i].get();
        if (listener->m_registered && listener->m_slot == i) {
            listener->m_slot = kept;
            m_listeners[kept++] = std::move(m_listeners[i]);
        }
    }
    m_listeners.resize(kept);
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    if (!listener || !listener->m_registered || listener->m_slot >= m_listeners.size() ||
        m_listeners[listener->m_slot] != listener) {
        return;
    }
    // Keeps the listener alive through unregister, which still uses it after letting go of
    // references.
    RefPtr<EventListener> keep(listener);
    unregister(listener);
}

void EventDispatcher::removeEventListenersForTarget(Node* node) {
    auto mine = node ? m_byNode.find(node) : m_byNode.end();
    if (mine == m_byNode.end()) {
        return;
    }
    // A copy is needed: unregister erases from this very list and drops the map entry once it is
    // empty.
    std::vector<RefPtr<EventListener>> matching(mine->second.begin(), mine->second.end());
    for (const RefPtr<EventListener>& listener : matching) {
        unregister(listener.get());
    }
}

void EventDispatcher::removeAllEventListeners() {
    std::vector<RefPtr<EventListener>> all = m_listeners;
    for (const RefPtr<EventListener>& listener : all) {
        // During a dispatch a listener registered again can appear twice in the copy; the second
        // time it is already unregistered.
        if (listener->m_registered) {
            unregister(listener.get());
        }
    }
    m_claims.clear();
    // A touch that is just being offered finds its entry gone and stops there. Queued input and
    // device observers are left as they are.
    m_touches.clear();
    purgeRemoved();
}

namespace {

// A listener hears a touch it claimed only while its node is still part of the running scene.
bool isLive(const EventListener* listener) {
    // Visibility is not tested, so a node hidden in the middle of a gesture still gets the touch's
    // moves and end.
    Node* node = listener->getSceneGraphNode();
    return listener->isEnabled() && (!node || node->isRunning());
}

} // namespace

std::vector<RefPtr<EventListener>> EventDispatcher::listenersInPriorityOrder(bool includeHidden) const {
    // The drawing order of the running scene, computed now: the node drawn last is asked first.
    std::vector<Node*> drawOrder;
    if (Director* director = Director::peekInstance()) {
        if (Scene* scene = director->getRunningScene()) {
            scene->appendDrawOrder(drawOrder, includeHidden);
        }
    }
    // Rank is the position in drawing order: for nodes drawn A, B, C the ranks are 0, 1, 2, and
    // C's listeners are asked first. A node missing from the list has no rank and its listeners
    // are passed over.
    std::unordered_map<const Node*, size_t> rank;
    for (size_t i = 0; i < drawOrder.size(); ++i) {
        rank[drawOrder[i]] = i;
    }
    struct Ranked {
        RefPtr<EventListener> listener;
        size_t rank;
    };
    std::vector<Ranked> sceneGraph;
    std::vector<RefPtr<EventListener>> fixed;
    for (const RefPtr<EventListener>& listener : m_listeners) {
        if (!listener->m_registered || !listener->m_enabled) {
            continue;
        }
        if (!listener->m_node) {
            fixed.push_back(listener);
            continue;
        }
        auto found = rank.find(listener->m_node);
        if (found != rank.end() && listener->m_node->isRunning()) {
            sceneGraph.push_back({listener, found->second});
        }
    }
    // Among listeners of one node or one priority, the one registered first is asked first.
    std::sort(sceneGraph.begin(), sceneGraph.end(), [](const Ranked& a, const Ranked& b) {
        return a.rank != b.rank ? a.rank > b.rank : a.listener->m_order < b.listener->m_order;
    });
    // Here the lower number goes first: priority -1 is asked before 0, and 0 before 5.
    std::sort(fixed.begin(), fixed.end(), [](const auto& a, const auto& b) {
        return a->m_fixedPriority != b->m_fixedPriority ? a->m_fixedPriority < b->m_fixedPriority
                                                        : a->m_order < b->m_order;
    });
    std::vector<RefPtr<EventListener>> ordered;
    ordered.reserve(sceneGraph.size() + fixed.size());
    for (Ranked& r : sceneGraph) {
        ordered.push_back(std::move(r.listener));
    }
    for (RefPtr<EventListener>& l : fixed) {
        ordered.push_back(std::move(l));
    }
    return ordered;
}

void EventDispatcher::queueTouch(TouchPhase phase, int id, const Vec2& location) {
    Queued q;
    q.isTouch = true;
    q.phase = phase;
    q.id = id;
    q.location = location;
    m_queue.push_back(q);
}

void EventDispatcher::queueKey(int keyCode, bool pressed) {
    Queued q;
    q.isTouch = false;
    q.keyCode = keyCode;
    q.pressed = pressed;
    m_queue.push_back(q);
}

void EventDispatcher::dispatchQueued() {
    // Most frames have no input, and even an empty deque allocates: leave first.
    if (m_queue.empty()) {
        return;
    }
    // Input queued while dispatching waits for the next frame.
    std::deque<Queued> queue;
    // Items are delivered in the order they were queued, touches and keys mixed.
    queue.swap(m_queue);
    for (const Queued& q : queue) {
        if (q.isTouch) {
            dispatchTouch(q.phase, q.id, q.location);
        } else {
            dispatchKey(q.keyCode, q.pressed);
        }
    }
}

void EventDispatcher::endTouch(int id, bool cancelled) {
    auto touchIt = m_touches.find(id);
    if (touchIt == m_touches.end()) {
        return;
    }
    RefPtr<Touch> touch = touchIt->second;
    // The touch and its claims leave the maps before any callback runs, so a callback that
    // unregisters listeners or ends the same touch again cannot disturb this loop.
    std::vector<RefPtr<EventListenerTouchOneByOne>> claimers = std::move(m_claims[id]);
    m_claims.erase(id);
    m_touches.erase(id);
    for (const auto& claimer : claimers) {
        if (!claimer->m_registered || !isLive(claimer.get())) {
            continue;
        }
        Event event;
        auto& callback = cancelled ? claimer->onTouchCancelled : claimer->onTouchEnded;
        if (callback) {
            callback(touch.get(), &event);
        } else if (cancelled && claimer->onTouchEnded) {
            // A listener with no cancel callback is told that the touch ended, so its gesture is
            // still closed.
            claimer->onTouchEnded(touch.get(), &event);
        }
    }
}

void EventDispatcher::addInputDeviceObserver(const void* owner, std::function<void(InputDevice)> onChange) {
    removeInputDeviceObserver(owner);
    if (owner && onChange) {
        m_deviceObservers.emplace_back(owner, std::move(onChange));
    }
}

void EventDispatcher::removeInputDeviceObserver(const void* owner) {
    std::erase_if(m_deviceObservers, [owner](const auto& entry) { return entry.first == owner; });
}

void EventDispatcher::setInputDevice(InputDevice device) {
    if (device == m_device) {
        return;
    }
    // Set before the observers run, so they read the new device from getInputDevice().
    m_device = device;
    // An observer may add or remove observers (a screen that goes): each is asked once, if still
    // there.
    std::vector<const void*> owners;
    // Owners serve only as keys to compare and are never followed, so one that has gone meanwhile
    // does no harm.
    for (const auto& entry : m_deviceObservers) {
        owners.push_back(entry.first);
    }
    for (const void* owner : owners) {
        auto it = std::find_if(m_deviceObservers.begin(), m_deviceObservers.end(),
                               [owner](const auto& entry) { return entry.first == owner; });
        if (it != m_deviceObservers.end()) {
            // Called through a copy, because an observer that removes itself would otherwise
            // destroy the function while it runs.
            std::function<void(InputDevice)> onChange = it->second;
            onChange(device);
        }
    }
}

void EventDispatcher::dispatchTouch(TouchPhase phase, int id, const Vec2& location) {
    ++m_dispatching;
    switch (phase) {
    case TouchPhase::Began: {
        // A touch forgets the pending switch key; with the device back at Pointer, the next key
        // event switches anew.
        m_switchKey = -1;
        setInputDevice(InputDevice::Pointer);
        // A finger that goes down again without having been lifted ends its old gesture first.
        endTouch(id, true);
        RefPtr<Touch> touch(Touch::create(id, location));
        m_touches[id] = touch;
        // The snapshot is taken after the device change and the old gesture's cancelling, so
        // listeners those callbacks added or removed are already accounted for.
        for (const RefPtr<EventListener>& listener : listenersInPriorityOrder(false)) {
            auto* touchListener = dynamic_cast<EventListenerTouchOneByOne*>(listener.get());
            if (!touchListener || !touchListener->m_registered || !touchListener->onTouchBegan) {
                continue;
            }
            Event event;
            if (!touchListener->onTouchBegan(touch.get(), &event)) {
                // Stopping the event without claiming ends the offer for listeners further down;
                // earlier claimers keep the touch.
                if (event.isStopped()) {
                    break;
                }
                continue;
            }
            if (m_touches.find(id) == m_touches.end() || m_touches[id] != touch.get()) {
                break; // the listener's callback tore the dispatcher's state down
            }
            m_claims[id].emplace_back(touchListener);
            if (touchListener->isSwallowTouches() || event.isStopped()) {
                break;
            }
        }
        // With no claimer left the touch is forgotten, and its later moves and end find no entry
        // and do nothing.
        if (m_claims[id].empty()) {
            m_claims.erase(id);
            m_touches.erase(id);
        }
        break;
    }
    case TouchPhase::Moved: {
        auto touchIt = m_touches.find(id);
        if (touchIt == m_touches.end()) {
            break;
        }
        RefPtr<Touch> touch = touchIt->second;
        touch->moveTo(location);
        // Copied because a callback may unregister a claimer, which edits the list in m_claims.
        std::vector<RefPtr<EventListenerTouchOneByOne>> claimers = m_claims[id];
        for (const auto& claimer : claimers) {
            if (claimer->m_registered && isLive(claimer.get()) && claimer->onTouchMoved) {
                Event event;
                claimer->onTouchMoved(touch.get(), &event);
            }
        }
        break;
    }
    case TouchPhase::Ended:
    case TouchPhase::Cancelled: {
        auto touchIt = m_touches.find(id);
        if (touchIt != m_touches.end()) {
            // The final position is stored first, so that the end or cancel callbacks see it.
            touchIt->second->moveTo(location);
        }
        endTouch(id, phase == TouchPhase::Cancelled);
        break;
    }
    }
    --m_dispatching;
    purgeRemoved();
}

void EventDispatcher::dispatchKey(int keyCode, bool pressed) {
    // A release without its press (the press went to another program) switches as a press does.
    if (m_device == InputDevice::Pointer) {
        m_switchKey = keyCode;
        setInputDevice(InputDevice::Keys);
    }
    // Suppose key 13 is pressed after a touch: the press sets m_switchKey to 13 and is delivered
    // with this flag false. Its release sets the flag true for that delivery and resets
    // m_switchKey to -1, so the next release of 13 is an ordinary one.
    m_deliveringSwitchKey = !pressed && keyCode == m_switchKey;
    if (!pressed && keyCode == m_switchKey) {
        m_switchKey = -1;
    }
    ++m_dispatching;
    // Keys are not claimed: each keyboard listener in the snapshot that is still registered hears
    // the key until one stops the event.
    for (const RefPtr<EventListener>& listener : listenersInPriorityOrder(true)) {
        auto* keyboard = dynamic_cast<EventListenerKeyboard*>(listener.get());
        if (!keyboard || !keyboard->m_registered) {
            continue;
        }
        Event event;
        auto& callback = pressed ? keyboard->onKeyPressed : keyboard->onKeyReleased;
        if (callback) {
            callback(keyCode, &event);
        }
        if (event.isStopped()) {
            break;
        }
    }
    --m_dispatching;
    m_deliveringSwitchKey = false;
    purgeRemoved();
}

} // namespace eng
