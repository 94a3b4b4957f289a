#include "CheckCommand.h"

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "Folders.h"
#include "Options.h"
#include "app/SavedKeys.h"
#include "engine/base/Log.h"
#include "engine/base/Utf8.h"
#include "engine/core/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "engine/platform/View.h"
#include "play/LevelCheck.h"

namespace host {
namespace {

constexpr const char* TIME_TABLE = "tmx/timeset.json";

struct MapFile {
    // As the user named it (the game's own levels: their asset name).
    std::string name;
    // What the loader is given: absolute for a file on the command line, else an asset name.
    std::string path;
};

std::vector<MapFile> gameLevels() {
    std::vector<MapFile> files;
    for (int world = 1; world <= savedkeys::WORLD_COUNT; ++world) {
        for (int level = 1; level <= savedkeys::LEVELS_PER_WORLD; ++level) {
            std::string name = eng::format("tmx/%d-%d.tmx", world, level);
            files.push_back(MapFile{name, name});
        }
    }
    return files;
}

// The world of a map named as a level's place ("2-7.tmx"), else 0.
int worldOfFileName(const std::string& path) {
    const std::string name = std::filesystem::path(path).filename().string();
    int world = 0, level = 0;
    char end = 0;
    if (std::sscanf(name.c_str(), "%d-%d.tm%c", &world, &level, &end) == 3 && end == 'x' &&
        name == eng::format("%d-%d.tmx", world, level) && level >= 1 &&
        level <= savedkeys::LEVELS_PER_WORLD) {
        return world;
    }
    return 0;
}

// The loader looks relative names up among the assets; a file named on the command line is
// meant relative to where the command runs.
MapFile fileFromCommandLine(const std::string& word) {
    std::error_code ec;
    std::filesystem::path absolute = std::filesystem::absolute(word, ec);
    return MapFile{word, ec ? word : absolute.lexically_normal().string()};
}

// A director for the loader (it decodes the tile sets' pictures) and a store that never touches
// the player's saves; the log is swallowed, the loader's complaints come back as problems.
class CheckEngine {
public:
    CheckEngine() {
        m_previousSink = eng::setLogSink([](const std::string&) {});
        eng::UserDefault::getInstance()->open(":memory:");
        eng::Director::getInstance()->setOpenGLView(eng::View::create("check", eng::Size(800, 1280)));
    }
    ~CheckEngine() {
        eng::Director::destroyInstance();
        eng::UserDefault::destroyInstance();
        eng::setLogSink(m_previousSink);
    }
    CheckEngine(const CheckEngine&) = delete;
    CheckEngine& operator=(const CheckEngine&) = delete;

private:
    eng::LogSink m_previousSink;
};

} // namespace

int runCheckCommand(const Options& options, std::FILE* out, std::FILE* err) {
    std::vector<MapFile> files;
    for (const std::string& word : options.subcommandArgs) {
        if (word.rfind("--", 0) == 0) {
            std::fprintf(err, "match3: check takes map files; options of the game go before \"check\"\n");
            return 2;
        }
        files.push_back(fileFromCommandLine(word));
    }
    const bool gameOwn = files.empty();
    if (gameOwn) {
        files = gameLevels();
    }
    std::string error;
    if (!prepareAssetsFolder(options, error)) {
        std::fprintf(err, "match3: %s\n", error.c_str());
        return 2;
    }

    CheckEngine engine;
    size_t problems = 0, warnings = 0;
    // A file's problems go out in one write: an editor that runs the check (Tiled reads each piece
    // of a command's error output as one issue) shows them together, and never mixed with another's.
    std::string lines;
    auto report = [&](const std::string& name, const std::string& text) {
        // A map's own texts (its layers' names) stay text on a terminal, one line a problem.
        lines += eng::visibleControls(eng::validUtf8(name + ": " + text)) + "\n";
        ++problems;
    };
    auto endOfFile = [&] {
        std::fputs(lines.c_str(), err);
        std::fflush(err);
        lines.clear();
    };
    std::map<std::string, std::string> firstWithLayout;
    for (const MapFile& file : files) {
        LevelCheck check = checkLevelMap(file.path);
        for (const LevelProblem& p : check.problems) {
            report(file.name, p.describe());
        }
        if (!check.layout.empty()) {
            auto [first, fresh] = firstWithLayout.emplace(check.layout, file.name);
            if (!fresh) {
                report(file.name, "the same level as " + first->second);
            }
        }
        // Looks that do not stop the level from playing.
        const std::string ground = groundWarning(check, worldOfFileName(file.name));
        if (!ground.empty()) {
            lines += eng::visibleControls(eng::validUtf8(file.name + ": warning: " + ground)) + "\n";
            ++warnings;
        }
        endOfFile();
    }
    if (gameOwn) {
        std::string table;
        if (!eng::FileUtils::getInstance()->getContents(TIME_TABLE, table)) {
            report(TIME_TABLE, "cannot be read");
        } else {
            for (const std::string& problem : checkTimeTable(table)) {
                report(TIME_TABLE, problem);
            }
        }
        endOfFile();
    }
    // The summary is no error: it follows every problem line, even when both streams go to one
    // pipe.
    std::fprintf(out, "check: %zu map%s, %zu problem%s%s\n", files.size(), files.size() == 1 ? "" : "s",
                 problems, problems == 1 ? "" : "s",
                 warnings ? eng::format(", %zu warning%s", warnings, warnings == 1 ? "" : "s").c_str() : "");
    std::fflush(out);
    return problems ? 1 : 0;
}

} // namespace host
