/*
 * Carries JSON messages between the game and the app layer. Outgoing calls are written, recorded
 * and passed to the sink at once. Incoming texts are queued under m_queueMutex by the posting
 * thread, then taken out by deliverPending(), shown to the observer and routed to a handler. The
 * queue, its byte total and the per-handler counts change together under that lock; handlers,
 * sink, observer and sent list have no lock and belong to the main thread.
 */
#include "engine/bridge/Bridge.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "engine/base/Log.h"

namespace eng {
namespace {

// Compact JSON; everything outside ASCII goes out as \uXXXX escapes, so the app layer never has
// to agree with us on an encoding.
using AsciiWriter = rapidjson::Writer<rapidjson::StringBuffer, rapidjson::UTF8<>, rapidjson::ASCII<>>;

bool writeString(AsciiWriter& writer, const std::string& text) {
    return writer.String(text.data(), static_cast<rapidjson::SizeType>(text.size()));
}

} // namespace

Bridge* Bridge::getInstance() {
    // Never destroyed: objects torn down at exit may still remove their groups.
    static Bridge* instance = new Bridge;
    return instance;
}

void Bridge::addHandler(const std::string& group, const std::string& name, Handler handler, Delivery delivery) {
    m_handlers.push_back(Entry{group, name, std::move(handler), delivery, ++m_nextId});
}

// The first match in order of registration wins, so a second handler under the same names is
// reached only after the first is removed. The pointer goes stale as soon as m_handlers changes.
const Bridge::Entry* Bridge::findHandler(const std::string& group, const std::string& name) const {
    for (const Entry& entry : m_handlers) {
        if (entry.group == group && entry.name == name) {
            return &entry;
        }
    }
    return nullptr;
}

void Bridge::removeGroup(const std::string& group) {
    std::erase_if(m_handlers, [&](const Entry& entry) { return entry.group == group; });
}

bool Bridge::hasHandler(const std::string& group, const std::string& name) const {
    return findHandler(group, name) != nullptr;
}

void Bridge::send(const std::string& methodName, const std::map<std::string, std::string>& params) {
    rapidjson::StringBuffer buffer;
    AsciiWriter writer(buffer);
    bool ok = writer.StartObject();
    // Once one write fails, ok skips the remaining ones, and the half-written buffer is dropped
    // below.
    ok = ok && writer.Key("calling_method_name") && writeString(writer, methodName);
    ok = ok && writer.Key("calling_method_params") && writer.StartObject();
    for (const auto& [key, value] : params) {
        ok = ok && writeString(writer, key) && writeString(writer, value);
    }
    ok = ok && writer.EndObject() && writer.EndObject();
    if (!ok) {
        warn("bridge: not sent: %s: a name or value is not valid UTF-8", methodName.c_str());
        return;
    }
    std::string text(buffer.GetString(), buffer.GetSize());
    // Recorded even without a sink. The sink gets the local text, not the list's element, which
    // would move or vanish if the sink itself called send() or clearSent().
    m_sent.push_back(text);
    if (m_sink) {
        m_sink(text);
    }
}

void Bridge::setOutgoingSink(Sink sink) {
    m_sink = std::move(sink);
}

void Bridge::setIncomingObserver(Observer observer) {
    m_observer = std::move(observer);
}

std::optional<MessageAddress> Bridge::readAhead(const std::string& json) {
    if (json.size() > READ_AHEAD_BYTES) {
        // No address means "not read yet"; a text that was read and found bad carries an address
        // with its error instead.
        return std::nullopt;
    }
    return readMessageAddress(json);
}

void Bridge::queueLocked(std::string json, std::optional<MessageAddress> address) {
    // Each count added here is taken off again in deliverPending(), which applies the same test.
    // Texts without a usable address are queued but not counted.
    if (address && address->ok()) {
        ++m_waitingFor[Key(address->group, address->name)];
    }
    // The size must be taken before the next line moves the text away.
    m_queuedBytes += json.size();
    m_queue.push_back(Waiting{std::move(json), std::move(address)});
}

void Bridge::postIncoming(std::string json) {
    // Read on the posting thread, outside the lock.
    std::optional<MessageAddress> address = readAhead(json);
    {
        std::lock_guard<std::mutex> lock(m_queueMutex);
        queueLocked(std::move(json), std::move(address));
    }
    m_queueChanged.notify_all();
}

bool Bridge::postIncomingWithin(std::string json, size_t maxWaitingBytes) {
    std::optional<MessageAddress> address = readAhead(json);
    {
        std::lock_guard<std::mutex> lock(m_queueMutex);
        // With 900 bytes waiting and a limit of 1000, a text of 100 is queued and one of 101
        // refused. A text larger than the limit is refused even when the queue is empty.
        if (m_queuedBytes + json.size() > maxWaitingBytes) {
            return false;
        }
        queueLocked(std::move(json), std::move(address));
    }
    m_queueChanged.notify_all();
    return true;
}

bool Bridge::waitForIncoming(std::chrono::milliseconds timeout, size_t count) {
    std::unique_lock<std::mutex> lock(m_queueMutex);
    // Posting and delivery share this condition variable, so a wake-up may be for the other kind
    // of waiter; the predicate is checked again each time.
    return m_queueChanged.wait_for(lock, timeout, [&] { return m_queue.size() >= count; });
}

bool Bridge::waitForRoom(size_t maxBytes, std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> lock(m_queueMutex);
    return m_queueChanged.wait_for(lock, timeout, [&] { return m_queuedBytes <= maxBytes; });
}

size_t Bridge::pendingCount() {
    std::lock_guard<std::mutex> lock(m_queueMutex);
    return m_queue.size();
}

void Bridge::deliverPending() {
    size_t waiting;
    {
        std::lock_guard<std::mutex> lock(m_queueMutex);
        // The count is fixed here, so a handler that posts a reply to its own group cannot keep
        // this call running.
        waiting = m_queue.size();
    }
    if (waiting == 0) {
        return;
    }
    size_t delivered = 0, deliveredBytes = 0, leftOut = 0;
    // The budget is checked before a message is taken, so the last one may overshoot it: with one
    // byte of budget left, a text of any size is still delivered.
    for (size_t i = 0; i < waiting && delivered < MESSAGES_PER_FRAME && deliveredBytes < BYTES_PER_FRAME; ++i) {
        Waiting next;
        bool newerWaits = false;
        {
            // Held just to take one text out. The observer and the handler run unlocked, so they
            // can post messages without a deadlock.
            std::lock_guard<std::mutex> lock(m_queueMutex);
            next = std::move(m_queue.front());
            m_queue.pop_front();
            m_queuedBytes -= next.text.size();
            auto count = next.address && next.address->ok()
                             ? m_waitingFor.find(Key(next.address->group, next.address->name))
                             : m_waitingFor.end();
            if (count != m_waitingFor.end()) {
                // With three texts waiting for one handler, the count goes to 2, then 1, and both
                // older texts see a newer one; the third brings it to 0. A newer text too large to
                // be read ahead is not counted and so displaces nothing.
                newerWaits = --count->second > 0;
                if (!newerWaits) {
                    // Entries at zero are removed, or the map would grow with every name that
                    // outside texts mention.
                    m_waitingFor.erase(count);
                }
            }
        }
        if (newerWaits) {
            // newerWaits is set only for a text with a usable address, so next.address holds a
            // value here. The handler is looked up now because an earlier message may have changed
            // the registrations.
            const Entry* entry = findHandler(next.address->group, next.address->name);
            if (entry && entry->delivery == Delivery::NewestWaiting) {
                ++leftOut;
                // Skips the observer as well as the handler, so a text left out does not show up
                // in a recording.
                continue;
            }
        }
        if (m_observer) {
            m_observer(next.text);
        }
        // Texts too large to be read ahead get their address here, on the main thread.
        route(next.address ? *next.address : readMessageAddress(next.text), next.text);
        ++delivered;
        deliveredBytes += next.text.size();
    }
    // Whoever waits for room (a reader of a peer's messages) hears once a frame.
    m_queueChanged.notify_all();
    if (leftOut > 0) {
        log("bridge: %zu messages left out: a newer one to the same handler was waiting", leftOut);
    }
}

bool Bridge::deliver(const std::string& json) {
    return route(readMessageAddress(json), json);
}

bool Bridge::route(const MessageAddress& address, const std::string& json) {
    if (!address.ok()) {
        warn("bridge: dropped message: %s", address.error.c_str());
        return false;
    }
    // Call a copy: the handler may add or remove groups (its own included) while it runs.
    const Entry* entry = findHandler(address.group, address.name);
    if (!entry) {
        warn("bridge: dropped message: no handler \"%s\" in group \"%s\"", payloadExcerpt(address.name).c_str(),
             payloadExcerpt(address.group).c_str());
        return false;
    }
    Handler handler = entry->handler;
    handler(json);
    return true;
}

void Bridge::reset() {
    m_handlers.clear();
    m_sent.clear();
    // These three go together: a count left in m_waitingFor without its text would make a later
    // single message look outdated, and it would be left out.
    std::lock_guard<std::mutex> lock(m_queueMutex);
    m_queue.clear();
    m_queuedBytes = 0;
    m_waitingFor.clear();
}

} // namespace eng
