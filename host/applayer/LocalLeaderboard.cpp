#include "applayer/LocalLeaderboard.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <charconv>
#include <functional>

#include "engine/base/Log.h"
#include "engine/bridge/JsonMembers.h"
#include "engine/platform/UserDefault.h"

namespace {

constexpr int LEVELS_PER_WORLD = 30;

} // namespace

bool LocalLeaderboard::submit(const std::string& text) {
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value <= 0) {
        eng::log("app: GoogleSbLeader: ignored \"%s\", not a positive whole number", text.c_str());
        return false;
    }
    std::vector<int> values = entries();
    if (std::find(values.begin(), values.end(), value) == values.end()) {
        values.push_back(value);
        std::sort(values.begin(), values.end(), std::greater<int>());
        if (values.size() > MAX_ENTRIES) {
            values.resize(MAX_ENTRIES);
        }
        save(values);
    }
    eng::log("app: GoogleSbLeader: %d kept in the local leaderboard", value);
    return true;
}

std::vector<int> LocalLeaderboard::entries() const {
    std::string stored = eng::UserDefault::getInstance()->getStringForKey(STORE_KEY, "");
    std::vector<int> values;
    if (stored.empty()) {
        return values;
    }
    rapidjson::Document document;
    eng::json::parse(document, stored);
    if (document.HasParseError() || !document.IsArray()) {
        eng::log("app: the stored leaderboard is damaged; showing an empty one");
        return values;
    }
    for (const rapidjson::Value& item : document.GetArray()) {
        if (item.IsInt() && item.GetInt() > 0) {
            values.push_back(item.GetInt());
        }
    }
    return values;
}

std::vector<std::string> LocalLeaderboard::describe() const {
    std::vector<int> values = entries();
    if (values.empty()) {
        return {"No results yet."};
    }
    std::vector<std::string> lines;
    for (size_t i = 0; i < values.size(); ++i) {
        int world = (values[i] - 1) / LEVELS_PER_WORLD;
        int level = values[i] - world * LEVELS_PER_WORLD;
        lines.push_back(eng::format("%zu. %d (world %d, level %d)", i + 1, values[i], world, level));
    }
    return lines;
}

void LocalLeaderboard::save(const std::vector<int>& values) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartArray();
    for (int value : values) {
        writer.Int(value);
    }
    writer.EndArray();
    eng::UserDefault::getInstance()->setStringForKey(STORE_KEY, buffer.GetString());
}
