#include "engine/bridge/Bridge.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "engine/base/Log.h"
#include "engine/bridge/JsonMembers.h"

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

void Bridge::addHandler(const std::string& group, const std::string& name, Handler handler) {
    m_handlers.push_back(Entry{group, name, std::move(handler), ++m_nextId});
}

void Bridge::removeGroup(const std::string& group) {
    std::erase_if(m_handlers, [&](const Entry& entry) { return entry.group == group; });
}

bool Bridge::hasHandler(const std::string& group, const std::string& name) const {
    for (const Entry& entry : m_handlers) {
        if (entry.group == group && entry.name == name) {
            return true;
        }
    }
    return false;
}

void Bridge::send(const std::string& methodName, const std::map<std::string, std::string>& params) {
    rapidjson::StringBuffer buffer;
    AsciiWriter writer(buffer);
    bool ok = writer.StartObject();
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

void Bridge::postIncoming(std::string json) {
    {
        std::lock_guard<std::mutex> lock(m_queueMutex);
        m_queuedBytes += json.size();
        m_queue.push_back(std::move(json));
    }
    m_queueChanged.notify_all();
}

bool Bridge::waitForIncoming(std::chrono::milliseconds timeout, size_t count) {
    std::unique_lock<std::mutex> lock(m_queueMutex);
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
    std::unique_lock<std::mutex> lock(m_queueMutex);
    // Nearly every frame has nothing to deliver, and even an empty deque allocates: leave first.
    if (m_queue.empty()) {
        return;
    }
    std::deque<std::string> batch;
    batch.swap(m_queue);
    m_queuedBytes = 0;
    lock.unlock();
    m_queueChanged.notify_all();
    for (const std::string& json : batch) {
        if (m_observer) {
            m_observer(json);
        }
        deliver(json);
    }
}

bool Bridge::deliver(const std::string& json) {
    rapidjson::Document document;
    json::parse(document, json);
    if (document.HasParseError()) {
        warn("bridge: dropped message: not JSON (%s at offset %zu)",
             rapidjson::GetParseError_En(document.GetParseError()), document.GetErrorOffset());
        return false;
    }
    if (!document.IsObject()) {
        warn("bridge: dropped message: not a JSON object");
        return false;
    }
    std::string group, name;
    if (!json::readString(document, "to_group", group)) {
        warn("bridge: dropped message: no \"to_group\" text");
        return false;
    }
    if (!json::readString(document, "calling_method_name", name)) {
        warn("bridge: dropped message: no \"calling_method_name\" text");
        return false;
    }
    // Call a copy: the handler may add or remove groups (its own included) while it runs.
    Handler handler;
    for (const Entry& entry : m_handlers) {
        if (entry.group == group && entry.name == name) {
            handler = entry.handler;
            break;
        }
    }
    if (!handler) {
        warn("bridge: dropped message: no handler \"%s\" in group \"%s\"", payloadExcerpt(name).c_str(),
             payloadExcerpt(group).c_str());
        return false;
    }
    handler(json);
    return true;
}

void Bridge::reset() {
    m_handlers.clear();
    m_sent.clear();
    std::lock_guard<std::mutex> lock(m_queueMutex);
    m_queue.clear();
    m_queuedBytes = 0;
}

} // namespace eng
