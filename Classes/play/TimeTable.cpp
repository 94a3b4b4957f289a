/*
 * Finds one level's seconds in the JSON time table by walking from the root to the world, the
 * level and its time. The first step that fails describes itself in problem and ends the search;
 * on success problem is left as it was.
 */
#include "play/TimeTable.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include "engine/base/Log.h"
#include "engine/bridge/JsonMembers.h"

TimeTableEntry readTimeLimit(const std::string& json, int world, int level, int& seconds,
                             std::string& problem) {
    rapidjson::Document table;
    // Iterative: a table nested thousands deep must not run the stack out.
    eng::json::parse(table, json);
    if (table.HasParseError() || !table.IsObject()) {
        // Valid JSON such as [] has no parse error to quote, so it gets its own wording.
        problem = eng::format("is unreadable (%s at %zu)",
                              table.HasParseError() ? rapidjson::GetParseError_En(table.GetParseError())
                                                    : "not an object",
                              table.GetErrorOffset());
        return TimeTableEntry::Missing;
    }
    // World 2, level 5 is looked up as world2, then worldItem5 inside it.
    std::string worldKey = eng::format("world%d", world);
    std::string levelKey = eng::format("worldItem%d", level);
    const rapidjson::Value* worldTable = eng::json::findObject(table, worldKey.c_str());
    if (!worldTable) {
        problem = eng::format("has no object \"%s\"", worldKey.c_str());
        return TimeTableEntry::Missing;
    }
    const rapidjson::Value* levelTable = eng::json::findObject(*worldTable, levelKey.c_str());
    if (!levelTable) {
        problem = eng::format("has no object \"%s\" in \"%s\"", levelKey.c_str(), worldKey.c_str());
        return TimeTableEntry::Missing;
    }
    if (!eng::json::readInt(*levelTable, "time", seconds)) {
        problem =
            eng::format("\"%s\".\"%s\" has no whole-number \"time\"", worldKey.c_str(), levelKey.c_str());
        // Kept apart from Missing because the level is listed and can still run.
        return TimeTableEntry::NoTime;
    }
    return TimeTableEntry::Found;
}
