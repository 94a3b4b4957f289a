#pragma once
#include <cstdint>
#include <string>

namespace host::runs {

// Where a day's level is kept to be played as a map file: "FOLDER/daily-DAY.tmx", beside copies
// of the game's tile sets (the map names them beside itself). The game's app layers and the
// service's replays use the same name, so a run of a map can be told to be the day's.
std::string dailyMapPath(const std::string& folder, int64_t day);
// The day of a path dailyMapPath made with this folder; false for any other path.
bool dailyDayOf(const std::string& folder, const std::string& path, int64_t& day);
// Copies the tile sets and their pictures from the assets' tmx folder (ending in '/') into
// folder (made when missing); false with the reason when one cannot be copied.
bool copyTileSets(const std::string& tmxFolder, const std::string& folder, std::string& error);

} // namespace host::runs
