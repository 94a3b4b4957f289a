#pragma once
// The service's answers: JSON bodies, and errors as {"error": WORD, "message": TEXT} with a 4xx or
// 5xx status, so that a client can branch on the word and show or log the text.
#include <httplib.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <string>

namespace server {

using JsonWriter = rapidjson::Writer<rapidjson::StringBuffer>;

void sendError(httplib::Response& res, int status, const std::string& word, const std::string& message);

// Writes a JSON body with status; fill(writer) writes the members of the top object.
template <class Fill>
void sendObject(httplib::Response& res, int status, Fill fill) {
    rapidjson::StringBuffer buffer;
    JsonWriter writer(buffer);
    writer.StartObject();
    fill(writer);
    writer.EndObject();
    res.status = status;
    res.set_content(std::string(buffer.GetString(), buffer.GetSize()), "application/json");
}

inline void writeText(JsonWriter& writer, const char* key, const std::string& value) {
    writer.Key(key);
    writer.String(value.data(), static_cast<rapidjson::SizeType>(value.size()));
}

// Parses the request's body as a JSON object; false after answering 400 when it is not one.
// An empty body reads as {} when emptyIsObject.
bool readBody(const httplib::Request& req, httplib::Response& res, rapidjson::Document& body,
              bool emptyIsObject = false);

} // namespace server
