/*
 * Names the map file of a day, reads the day back out of such a name, and puts copies of the tile
 * sets beside it. Both name functions build the folder part through withSlash, so a folder given
 * with or without its final slash leads to the same path.
 */
#include "runs/DailyMaps.h"

#include <cstdlib>
#include <filesystem>

namespace host::runs {
namespace {

const char* const TILE_SET_FILES[] = {"ground.tsx", "pieces.tsx", "01.png", "02.png"};

std::string withSlash(const std::string& folder) {
    return !folder.empty() && folder.back() == '/' ? folder : folder + "/";
}

} // namespace

std::string dailyMapPath(const std::string& folder, int64_t day) {
    return withSlash(folder) + "daily-" + std::to_string(day) + ".tmx";
}

bool dailyDayOf(const std::string& folder, const std::string& path, int64_t& day) {
    const std::string prefix = withSlash(folder) + "daily-";
    if (path.rfind(prefix, 0) != 0) {
        return false;
    }
    char* end = nullptr;
    // With folder "/tmp/daily", the path "/tmp/daily/daily-20345.tmx" gives 20345 and leaves
    // ".tmx". A name ending in "daily-5.tmx.bak" fails on its tail, and "daily-.tmx" on n being 0.
    // day is written only on success.
    long long n = std::strtoll(path.c_str() + prefix.size(), &end, 10);
    if (n <= 0 || std::string(end) != ".tmx") {
        return false;
    }
    day = n;
    return true;
}

bool copyTileSets(const std::string& tmxFolder, const std::string& folder, std::string& error) {
    std::error_code ec;
    // copy_file sets ec anew, so a folder that could not be made shows up as the error of the
    // first copy.
    std::filesystem::create_directories(folder, ec);
    for (const char* name : TILE_SET_FILES) {
        std::filesystem::copy_file(tmxFolder + name, withSlash(folder) + name,
                                   std::filesystem::copy_options::overwrite_existing, ec);
        if (ec) {
            error = "cannot copy the tile set " + std::string(name) + " into " + folder + ": " + ec.message();
            return false;
        }
    }
    return true;
}

} // namespace host::runs
