#pragma once
#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "storage/Storage.h"

namespace server {

// The level of each UTC day: made the first time a day is asked for (by the project's level
// generator, from the day's number, its time priced by the bot), kept in the database so that
// every server and every player has the same one, and written to a file in the data folder for
// replays.
class DailyLevels {
public:
    struct Tools {
        // The generator: `python3 tools/levels/make_levels.py --daily DAY FILE` prints the recipe.
        std::string generator;
        // This program, whose price-map mode prices the map with the bot.
        std::string game;
        std::string assetsDir;
        // Where the maps are written for replays.
        std::string folder;
        // The bot's plays of each map, and how many at once.
        int plays = 40;
        int jobs = 2;
    };

    DailyLevels(Storage& storage, Tools tools);

    // The day's level; none with the reason when it cannot be made (the tools are missing).
    std::optional<DailyLevel> level(int64_t day, std::string& error);
    // The file of the day's map (written when missing); empty when it cannot be written.
    std::string mapFile(const DailyLevel& level);

private:
    std::optional<DailyLevel> make(int64_t day, std::string& error);

    Storage& m_storage;
    Tools m_tools;
    // One day is made at a time in this process; other servers make the same level.
    std::mutex m_making;
    // A day whose level could not be made is not tried again for a while (the bot's pricing is
    // dear): day -> when it failed.
    std::map<int64_t, std::chrono::steady_clock::time_point> m_failed;
};

} // namespace server
