/*
 * Finds out whom a message is for by listening to the parser's events instead of building a
 * document. AddressHandler tracks the nesting depth and which member's value comes next, and
 * copies the two wanted strings straight into the MessageAddress. readMessageAddress() runs the
 * parser over the whole text, then turns what the handler saw into either a full address or an
 * error with both names empty.
 */
#include "engine/bridge/MessageAddress.h"

#include <rapidjson/encodedstream.h>
#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

#include <cstring>

#include "engine/base/Log.h"

namespace eng {
namespace {

// Watches the parser's events for the two members of the top object.
class AddressHandler : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, AddressHandler> {
public:
    explicit AddressHandler(MessageAddress& address) : m_address(address) {}

    bool topIsObject() const { return m_topIsObject; }
    bool hasGroup() const { return m_groupIsString; }
    bool hasName() const { return m_nameIsString; }

    // Any value but a string, an object or an array.
    bool Default() {
        // A number, bool or null uses up the awaited value, so a later string is not mistaken for
        // it.
        m_wanted = Wanted::None;
        return true;
    }
    bool String(const char* text, rapidjson::SizeType length, bool) {
        // Depth 1 is also the inside of a top array, but no key is reported there, so m_wanted
        // stays None and its strings are ignored.
        if (m_depth == 1 && m_wanted == Wanted::Group) {
            m_address.group.assign(text, length);
            m_groupIsString = true;
        } else if (m_depth == 1 && m_wanted == Wanted::Name) {
            m_address.name.assign(text, length);
            m_nameIsString = true;
        }
        m_wanted = Wanted::None;
        return true;
    }
    bool Key(const char* text, rapidjson::SizeType length, bool) {
        m_wanted = Wanted::None;
        // Keys of nested objects are passed over: a "to_group" inside the params does not address
        // the message.
        if (m_depth != 1) {
            return true;
        }
        // Only the first member of each name counts.
        if (!m_groupSeen && is(text, length, "to_group")) {
            // Marked at the key, whatever its value turns out to be: {"to_group": 1, "to_group":
            // "a"} ends with no group, since the second member is not looked at.
            m_groupSeen = true;
            m_wanted = Wanted::Group;
        } else if (!m_nameSeen && is(text, length, "calling_method_name")) {
            m_nameSeen = true;
            m_wanted = Wanted::Name;
        }
        return true;
    }
    bool StartObject() {
        if (m_depth == 0) {
            m_topIsObject = true;
        }
        return open();
    }
    bool StartArray() { return open(); }
    bool EndObject(rapidjson::SizeType) { return close(); }
    bool EndArray(rapidjson::SizeType) { return close(); }

private:
    enum class Wanted { None, Group, Name };

    static bool is(const char* text, rapidjson::SizeType length, const char* name) {
        // The lengths are compared first, so memcmp stays within both texts and a key with an
        // embedded NUL does not match by its beginning.
        return length == std::strlen(name) && std::memcmp(text, name, length) == 0;
    }
    bool open() {
        ++m_depth;
        // An object or array as the value of a wanted member does not count, and the strings
        // inside it must not be taken for the name.
        m_wanted = Wanted::None;
        return true;
    }
    bool close() {
        --m_depth;
        return true;
    }

    MessageAddress& m_address;
    size_t m_depth = 0;
    Wanted m_wanted = Wanted::None;
    bool m_topIsObject = false;
    bool m_groupSeen = false;
    bool m_nameSeen = false;
    bool m_groupIsString = false;
    bool m_nameIsString = false;
};

} // namespace

MessageAddress readMessageAddress(const std::string& text) {
    MessageAddress address;
    AddressHandler handler(address);
    // The same reading as a document's (json::parse), event by event.
    rapidjson::MemoryStream memory(text.data(), text.size());
    rapidjson::EncodedInputStream<rapidjson::UTF8<>, rapidjson::MemoryStream> stream(memory);
    rapidjson::Reader reader;
    rapidjson::ParseResult parsed = reader.Parse<rapidjson::kParseIterativeFlag>(stream, handler);
    // The first reason that applies is reported, and a syntax error comes before the others
    // because the handler has then seen just part of the text.
    if (parsed.IsError()) {
        address.error =
            format("not JSON (%s at offset %zu)", rapidjson::GetParseError_En(parsed.Code()), parsed.Offset());
    } else if (!handler.topIsObject()) {
        address.error = "not a JSON object";
    } else if (!handler.hasGroup()) {
        address.error = "no \"to_group\" text";
    } else if (!handler.hasName()) {
        address.error = "no \"calling_method_name\" text";
    }
    // The handler may have filled a name before the failure: {"to_group":"a" without its closing
    // brace has already stored "a". Clearing both keeps a failed address from looking half usable.
    if (!address.ok()) {
        address.group.clear();
        address.name.clear();
    }
    return address;
}

} // namespace eng
