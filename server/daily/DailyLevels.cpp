/*
 * Makes the level of a day once and afterwards answers from the database. level() looks there
 * first, and otherwise calls make() under a mutex, stores the result and reads it back. make()
 * runs two child programs for each attempt: the generator, which writes a map file, and the
 * pricing mode, which finds its time limit. mapFile() later writes the stored map out for replays.
 * Attempts go to "making" and finished maps to "maps", so a new attempt does not overwrite a file
 * already handed out.
 */
#include "daily/DailyLevels.h"

#include <rapidjson/document.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/bridge/JsonMembers.h"
#include "engine/platform/FileUtils.h"
#include "runs/ChildProcess.h"
#include "runs/DailyMaps.h"

namespace server {
namespace {

// A recipe the bot cannot win is drawn again, at most this often.
constexpr int ATTEMPTS = 5;
// The share of the bot's plays that the time limit should win, passed to the pricing as --aim.
constexpr double AIM = 0.7;
constexpr auto RETRY_AFTER = std::chrono::minutes(10);

bool readWhole(const std::string& path, std::string& out) {
    return eng::FileUtils::getInstance()->getContents(path, out);
}

// A folder holding the game's tile sets, where a map of the day can be played from.
bool prepareFolder(const std::string& folder, const std::string& assetsDir, std::string& error) {
    return host::runs::copyTileSets(assetsDir + "/tmx/", folder, error);
}

} // namespace

DailyLevels::DailyLevels(Storage& storage, Tools tools) : m_storage(storage), m_tools(std::move(tools)) {}

std::optional<DailyLevel> DailyLevels::level(int64_t day, std::string& error) {
    // Looked up without the lock, so that requests for a known day do not wait while another day
    // is being made.
    if (std::optional<DailyLevel> known = m_storage.daily(day)) {
        return known;
    }
    std::lock_guard<std::mutex> lock(m_making);
    // Looked up again under the lock: a thread that waited here may find the day made by the one
    // before it.
    if (std::optional<DailyLevel> known = m_storage.daily(day)) {
        return known;
    }
    // A steady clock, so that setting the system's time neither shortens nor lengthens the pause
    // after a failure. m_failed is touched only with m_making held.
    const auto now = std::chrono::steady_clock::now();
    if (auto failed = m_failed.find(day); failed != m_failed.end() && now - failed->second < RETRY_AFTER) {
        error = "the day's level could not be made; it is tried again in a few minutes";
        return std::nullopt;
    }
    std::optional<DailyLevel> made = make(day, error);
    if (!made) {
        // The time was read before make(), so the pause counts from the start of the attempt:
        // after 4 minutes of trying, 6 are left.
        m_failed[day] = now;
        return std::nullopt;
    }
    m_failed.erase(day);
    // Another server may have made the day's level at the same time: the first one stored stays.
    m_storage.insertDaily(*made, int64_t(std::time(nullptr)));
    // Returns the stored row rather than the one just made, which may have lost to another
    // server's.
    return m_storage.daily(day);
}

// Expects the caller to hold m_making, as all days share one "making" folder.
std::optional<DailyLevel> DailyLevels::make(int64_t day, std::string& error) {
    if (m_tools.generator.empty() || m_tools.game.empty()) {
        error = "this server has no level generator";
        return std::nullopt;
    }
    const std::string folder = m_tools.folder + "/making";
    if (!prepareFolder(folder, m_tools.assetsDir, error)) {
        return std::nullopt;
    }
    const std::string mapPath = host::runs::dailyMapPath(folder, day);
    for (int attempt = 0; attempt < ATTEMPTS; ++attempt) {
        // The generator gets attempt numbers 0, 50, 100, 150 and 200, with the same day and the
        // same output file each time.
        ChildResult made = runChild({"/usr/bin/env", "python3", m_tools.generator, "--daily", std::to_string(day),
                                     "--attempt", std::to_string(attempt * 50), mapPath},
                                    "", std::chrono::seconds(30));
        DailyLevel level;
        level.day = day;
        // A failing generator ends the making at once; only a map that could not be priced leads
        // to another attempt.
        if (made.exitCode != 0 || !readWhole(mapPath, level.map)) {
            error = "the level generator failed for day " + std::to_string(day);
            return std::nullopt;
        }
        // The recipe is the first line printed. Without a newline find gives npos, and substr then
        // takes the whole output.
        level.recipe = made.out.substr(0, made.out.find('\n'));
        ChildResult priced = runChild({m_tools.game, "price-map", "--assets", m_tools.assetsDir, "--map", mapPath,
                                       "--aim", std::to_string(AIM), "--plays", std::to_string(m_tools.plays),
                                       "--jobs", std::to_string(m_tools.jobs)},
                                      "", std::chrono::minutes(10));
        rapidjson::Document answer;
        answer.Parse(priced.out.c_str());
        int seconds = 0;
        // The order matters: the answer must be an object before a member is read from it. A
        // failed pricing prints an error and exits with 1, so it stops at the first test.
        if (priced.exitCode == 0 && answer.IsObject() && eng::json::readInt(answer, "seconds", seconds) &&
            seconds > 0) {
            level.seconds = seconds;
            return level;
        }
        std::fprintf(stderr, "match3-server: day %lld, attempt %d: %s\n", static_cast<long long>(day), attempt,
                     priced.out.c_str());
    }
    error = "no recipe of the day could be priced";
    return std::nullopt;
}

std::string DailyLevels::mapFile(const DailyLevel& level) {
    const std::string folder = m_tools.folder + "/maps";
    const std::string path = host::runs::dailyMapPath(folder, level.day);
    std::string error, existing;
    // Compares the contents, not just the presence, so a file that differs from the stored map is
    // written anew.
    if (readWhole(path, existing) && existing == level.map) {
        return path;
    }
    if (!prepareFolder(folder, m_tools.assetsDir, error)) {
        std::fprintf(stderr, "match3-server: %s\n", error.c_str());
        return "";
    }
    // Written beside the target and then renamed over it, which on POSIX replaces the file in one
    // step: a replay opening the path finds the old map or the new one, not half of one.
    const std::string partial = path + ".part";
    {
        std::ofstream out(partial, std::ios::binary);
        out << level.map;
        // Flushing brings out write errors, such as a full disk, before the rename. The block
        // around the stream closes the file first.
        if (!out.flush()) {
            return "";
        }
    }
    std::error_code ec;
    std::filesystem::rename(partial, path, ec);
    return ec ? "" : path;
}

} // namespace server
