#pragma once
// Reading dumps in end-to-end tests: parse a JSON text, and write a member back compactly so that
// two dumps compare member by member.
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <string>

namespace hostjson {

inline rapidjson::Document parse(const std::string& text) {
    rapidjson::Document doc;
    doc.Parse(text.c_str(), text.size());
    EXPECT_FALSE(doc.HasParseError()) << text.substr(0, 200);
    return doc;
}

inline std::string compact(const rapidjson::Value& v) {
    rapidjson::StringBuffer out;
    rapidjson::Writer<rapidjson::StringBuffer> writer(out);
    v.Accept(writer);
    return out.GetString();
}

// The node of a dump's tree with the tag, anywhere under node, or null.
inline const rapidjson::Value* findTag(const rapidjson::Value& node, int tag) {
    if (node["tag"].GetInt() == tag) {
        return &node;
    }
    for (const auto& child : node["children"].GetArray()) {
        if (const rapidjson::Value* found = findTag(child, tag)) {
            return found;
        }
    }
    return nullptr;
}

} // namespace hostjson
