/*
 * Keeps a short list of scores as one JSON text in the user defaults. There is no copy in memory:
 * a submission reads the list, changes it and writes the whole of it back, and entries reads it
 * anew. Reading does not sort, so the order that submit gives the list is the order callers see.
 */
#include "applayer/LocalLeaderboard.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <charconv>
#include <ctime>

#include "engine/base/Log.h"
#include "engine/bridge/JsonMembers.h"
#include "engine/platform/UserDefault.h"

bool LocalLeaderboard::submit(const std::string& text, const std::string& date) {
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end check refuses trailing characters, so "12x" fails although 12 was read; "-5" is read
    // whole and fails on its sign, and 99999999999 fails as out of range for a 32-bit int.
    if (error != std::errc() || end != text.data() + text.size() || value <= 0) {
        eng::log("app: GoogleSbLeader: ignored \"%s\", not a positive whole number", text.c_str());
        return false;
    }
    std::vector<Entry> board = entries();
    auto same = [value](const Entry& entry) { return entry.value == value; };
    if (std::find_if(board.begin(), board.end(), same) == board.end()) {
        board.push_back(Entry{value, date.empty() ? today() : date});
        std::stable_sort(board.begin(), board.end(),
                         [](const Entry& a, const Entry& b) { return a.value > b.value; });
        // The new value is sorted in before the cut: 40 added to 50, 30 gives 50, 40, 30, and on a
        // full board of higher values it is itself the one cut.
        if (board.size() > MAX_ENTRIES) {
            board.resize(MAX_ENTRIES);
        }
        save(board);
    }
    eng::log("app: GoogleSbLeader: %d kept in the local leaderboard", value);
    return true;
}

std::vector<LocalLeaderboard::Entry> LocalLeaderboard::entries() const {
    std::string stored = eng::UserDefault::getInstance()->getStringForKey(STORE_KEY, "");
    std::vector<Entry> board;
    if (stored.empty()) {
        return board;
    }
    rapidjson::Document document;
    eng::json::parse(document, stored);
    if (document.HasParseError() || !document.IsArray()) {
        eng::warn("app: the stored leaderboard is damaged; showing an empty one");
        return board;
    }
    for (const rapidjson::Value& item : document.GetArray()) {
        Entry entry;
        // A plain number leaves the date empty; an item with no readable value is skipped and the
        // rest still count.
        if (item.IsInt()) {
            entry.value = item.GetInt();
        } else if (!eng::json::readInt(item, "value", entry.value)) {
            continue;
        }
        eng::json::readString(item, "date", entry.date);
        if (entry.value > 0) {
            board.push_back(std::move(entry));
        }
    }
    return board;
}

std::string LocalLeaderboard::today() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    char text[16] = "";
    // If the local time cannot be had, the text stays empty and so does the entry's date.
    if (localtime_r(&now, &local)) {
        std::strftime(text, sizeof text, "%Y-%m-%d", &local);
    }
    return text;
}

void LocalLeaderboard::save(const std::vector<Entry>& board) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartArray();
    for (const Entry& entry : board) {
        writer.StartObject();
        writer.Key("value");
        writer.Int(entry.value);
        writer.Key("date");
        writer.String(entry.date.data(), static_cast<rapidjson::SizeType>(entry.date.size()));
        writer.EndObject();
    }
    writer.EndArray();
    eng::UserDefault::getInstance()->setStringForKey(STORE_KEY, buffer.GetString());
}
