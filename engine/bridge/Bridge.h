#pragma once
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/bridge/MessageAddress.h"

namespace eng {

// The message bridge to the app layer. Outgoing: a method name with a dictionary of strings,
// written as one compact JSON text {"calling_method_name": M, "calling_method_params": {...}}
// with non-ASCII characters escaped, handed to the outgoing sink. Incoming: JSON texts naming
// "to_group" and "calling_method_name"; they may arrive on any thread, are queued, and are
// delivered on the main thread from the start of the next frame, in arrival order, to the first
// handler registered under that group and name (or dropped). A frame delivers a budget of them
// (MESSAGES_PER_FRAME, BYTES_PER_FRAME) and the rest wait for the frames after it, so that a
// burst from the app layer cannot hold a frame up for seconds.
class Bridge {
public:
    using Handler = std::function<void(std::string)>;
    using Sink = std::function<void(const std::string& json)>;
    using Observer = std::function<void(const std::string& json)>;

    // How a handler takes its messages: every one, or, of several waiting for delivery to it at
    // once, only the newest (a request to show something that a newer one replaces); the older
    // ones are left out as if they had never come.
    enum class Delivery { Every, NewestWaiting };

    // A frame delivers at most this many messages, and no more once it has delivered this many
    // bytes (at least one message, whatever its size); messages left out for newer ones do not
    // count.
    static constexpr size_t MESSAGES_PER_FRAME = 256;
    static constexpr size_t BYTES_PER_FRAME = 1 << 20;
    // Texts up to this size have their address read as they are queued, on the poster's thread,
    // so that a newer one can be known to wait for the same handler; a larger one (a request to
    // show a panel is a few hundred bytes) is read only when it is delivered, so that a thread
    // posting a peer's megabyte lines keeps up, and is never left out.
    static constexpr size_t READ_AHEAD_BYTES = 64 << 10;

    static Bridge* getInstance();

    // Main thread only.
    void addHandler(const std::string& group, const std::string& name, Handler handler,
                    Delivery delivery = Delivery::Every);
    void removeGroup(const std::string& group);
    bool hasHandler(const std::string& group, const std::string& name) const;
    // The params object is written in the map's order, i.e. sorted by key. A value that is not
    // valid UTF-8 cannot be written: the message is logged and dropped.
    void send(const std::string& methodName, const std::map<std::string, std::string>& params);
    void setOutgoingSink(Sink sink);
    // Sees every incoming text as deliverPending() takes it from the queue, before routing
    // (recording a session). Main thread.
    void setIncomingObserver(Observer observer);
    // The observer set now (so that another can be added in front of it and give it back).
    const Observer& incomingObserver() const { return m_observer; }
    // Every text sent so far (kept for dumps and tests).
    const std::vector<std::string>& sentMessages() const { return m_sent; }
    void clearSent() { m_sent.clear(); }

    // Any thread.
    void postIncoming(std::string json);
    // Queues the text unless the texts waiting for delivery would then hold more than
    // maxWaitingBytes; false when it was not queued (for app layers that cannot make their peer
    // wait).
    bool postIncomingWithin(std::string json, size_t maxWaitingBytes);
    // Main thread: delivers, in order, texts that were queued before the call, up to one frame's
    // budget; the rest wait for the next call (the director calls it each frame). Texts posted
    // while it runs wait for the next call too.
    void deliverPending();
    size_t pendingCount();
    // Blocks until at least count texts are queued or the timeout passed; true when they are.
    // For drivers and tests that must not run ahead of another thread or process.
    bool waitForIncoming(std::chrono::milliseconds timeout, size_t count = 1);
    // Blocks until the texts waiting for delivery hold no more than maxBytes, or the timeout
    // passed; true when they do. A thread that reads messages from outside calls it, so that they
    // cannot pile up faster than the game takes them.
    bool waitForRoom(size_t maxBytes, std::chrono::milliseconds timeout);
    // Delivers one text now (main thread). Malformed or unaddressed texts are dropped with a
    // log line "bridge: dropped message: <reason>". Returns true when a handler was called.
    bool deliver(const std::string& json);

    // Drops handlers, queue and the sent list (tests); the sink and the observer stay.
    void reset();

private:
    struct Entry {
        std::string group, name;
        Handler handler;
        Delivery delivery = Delivery::Every;
        unsigned id = 0;
    };
    struct Waiting {
        std::string text;
        // Read as it was queued (texts up to READ_AHEAD_BYTES).
        std::optional<MessageAddress> address;
    };
    static std::optional<MessageAddress> readAhead(const std::string& json);
    using Key = std::pair<std::string, std::string>;
    const Entry* findHandler(const std::string& group, const std::string& name) const;
    // Queues a text with its address when it was read ahead; the queue's lock is held.
    void queueLocked(std::string json, std::optional<MessageAddress> address);
    bool route(const MessageAddress& address, const std::string& json);
    std::vector<Entry> m_handlers;
    unsigned m_nextId = 0;
    Sink m_sink;
    Observer m_observer;
    std::vector<std::string> m_sent;
    std::mutex m_queueMutex;
    std::condition_variable m_queueChanged;
    std::deque<Waiting> m_queue;
    size_t m_queuedBytes = 0;
    // How many addressed texts wait for each group and handler name.
    std::map<Key, size_t> m_waitingFor;
};

} // namespace eng
