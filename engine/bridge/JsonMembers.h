#pragma once
// Typed look-ups of members in bridge messages. Each answers "absent" for a value that is not an
// object or for a member of the wrong type, so outside input can never trip a parser assertion.
#include <rapidjson/document.h>

#include <string>

namespace eng::json {

// Parses outside text without recursion, so deeply nested input cannot exhaust the stack.
inline void parse(rapidjson::Document& document, const std::string& text) {
    document.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
}

inline const rapidjson::Value* findMember(const rapidjson::Value& object, const char* name) {
    if (!object.IsObject()) {
        return nullptr;
    }
    auto it = object.FindMember(name);
    return it == object.MemberEnd() ? nullptr : &it->value;
}

inline const rapidjson::Value* findObject(const rapidjson::Value& object, const char* name) {
    const rapidjson::Value* member = findMember(object, name);
    return member && member->IsObject() ? member : nullptr;
}

inline const rapidjson::Value* findArray(const rapidjson::Value& object, const char* name) {
    const rapidjson::Value* member = findMember(object, name);
    return member && member->IsArray() ? member : nullptr;
}

// Copies a string member, embedded NULs included; false when absent or not a string.
inline bool readString(const rapidjson::Value& object, const char* name, std::string& out) {
    const rapidjson::Value* member = findMember(object, name);
    if (!member || !member->IsString()) {
        return false;
    }
    out.assign(member->GetString(), member->GetStringLength());
    return true;
}

inline bool readInt(const rapidjson::Value& object, const char* name, int& out) {
    const rapidjson::Value* member = findMember(object, name);
    if (!member || !member->IsInt()) {
        return false;
    }
    out = member->GetInt();
    return true;
}

} // namespace eng::json
