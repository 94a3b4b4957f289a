/*
 * Fills two tables, map digests and time limits, for worlds 1 to 3 with 30 levels each. The first
 * unreadable map or missing time ends the load with a reason, and entries filled before it stay,
 * so the tables are complete only after load() returns true.
 */
#include "runs/LevelCatalog.h"

#include <fstream>
#include <sstream>

#include "engine/platform/FileUtils.h"
#include "net/Sha256.h"
#include "play/TimeTable.h"

namespace server {
namespace {

bool readWhole(const std::string& path, std::string& out) {
    return eng::FileUtils::getInstance()->getContents(path, out);
}

} // namespace

bool LevelCatalog::load(const std::string& assetsDir, std::string& error) {
    std::string table;
    if (!readWhole(assetsDir + "/tmx/timeset.json", table)) {
        error = "cannot read " + assetsDir + "/tmx/timeset.json";
        return false;
    }
    for (int world = 1; world <= 3; ++world) {
        for (int level = 1; level <= 30; ++level) {
            std::string map, problem;
            std::string path = assetsDir + "/tmx/" + std::to_string(world) + "-" + std::to_string(level) + ".tmx";
            if (!readWhole(path, map)) {
                error = "cannot read " + path;
                return false;
            }
            // Level 2-5 lands in slot (2 - 1) * 30 + 4 = 34, and 3-30 in the last one, 89.
            m_digest[index(world, level)] = net::sha256Hex(map);
            int seconds = 0;
            if (readTimeLimit(table, world, level, seconds, problem) != TimeTableEntry::Found) {
                error = "the time table " + problem;
                return false;
            }
            m_seconds[index(world, level)] = seconds;
        }
    }
    return true;
}

} // namespace server
