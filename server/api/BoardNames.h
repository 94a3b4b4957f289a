#pragma once
#include <cstdint>
#include <string>

namespace server {

// The board of a level of the worlds: "level:W-L".
inline std::string levelBoard(int world, int level) {
    return "level:" + std::to_string(world) + "-" + std::to_string(level);
}

// The board of a day's level: "daily:DAY", DAY counted in UTC days since 1970-01-01.
inline std::string dailyBoard(int64_t day) {
    return "daily:" + std::to_string(day);
}

} // namespace server
