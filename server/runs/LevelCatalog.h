#pragma once
#include <string>

namespace server {

// The levels of the worlds as this server's assets have them: each map's digest (SHA-256 of
// tmx/W-L.tmx) and its time from the time table (tmx/timeset.json), read once at start.
class LevelCatalog {
public:
    // False with the reason when a map or the time table cannot be read.
    bool load(const std::string& assetsDir, std::string& error);
    const std::string& digest(int world, int level) const { return m_digest[index(world, level)]; }
    int seconds(int world, int level) const { return m_seconds[index(world, level)]; }

private:
    static int index(int world, int level) { return (world - 1) * 30 + (level - 1); }
    std::string m_digest[90];
    int m_seconds[90] = {};
};

} // namespace server
