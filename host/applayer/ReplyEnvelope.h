#pragma once
// The envelope of every message the desktop app layer sends the game:
// {"to_group":G,"calling_method_name":H,"calling_method_params":{...}}, compact, non-ASCII escaped.
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <string>

namespace replyenvelope {

using AsciiWriter = rapidjson::Writer<rapidjson::StringBuffer, rapidjson::UTF8<>, rapidjson::ASCII<>>;

inline void writeText(AsciiWriter& writer, const std::string& text) {
    writer.String(text.data(), static_cast<rapidjson::SizeType>(text.size()));
}

// The message for handler in group, its params object filled by writeParams(writer).
template <class WriteParams>
std::string envelope(const std::string& group, const char* handler, WriteParams writeParams) {
    rapidjson::StringBuffer buffer;
    AsciiWriter writer(buffer);
    writer.StartObject();
    writer.Key("to_group");
    writeText(writer, group);
    writer.Key("calling_method_name");
    writer.String(handler);
    writer.Key("calling_method_params");
    writer.StartObject();
    writeParams(writer);
    writer.EndObject();
    writer.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize());
}

} // namespace replyenvelope
