#include "ScreenshotKey.h"

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "Folders.h"
#include "app/Texts.h"
#include "driver/Screenshot.h"
#include "engine/base/Log.h"
#include "engine/base/Utf8.h"
#include "menus/DialogPage.h"
#include "play/Notice.h"

namespace host {
namespace {

// The folder a user-dirs.dirs line names: XDG_PICTURES_DIR="$HOME/Pictures" (only "$HOME/..." or
// an absolute path count, as in the file's own rules).
std::string picturesFromUserDirs(const std::string& file, const std::string& home) {
    std::ifstream in(file);
    std::string line;
    const std::string key = "XDG_PICTURES_DIR=\"";
    while (std::getline(in, line)) {
        if (line.rfind(key, 0) != 0 || line.back() != '"') {
            continue;
        }
        std::string value = line.substr(key.size(), line.size() - key.size() - 1);
        if (value.rfind("$HOME/", 0) == 0 && !home.empty()) {
            return home + value.substr(5);
        }
        if (!value.empty() && value[0] == '/') {
            return value;
        }
    }
    return "";
}

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

bool isFolder(const std::string& path) {
    std::error_code error;
    return !path.empty() && path[0] == '/' && std::filesystem::is_directory(path, error);
}

// The save folder without its trailing slash.
std::string saveFolderPath() {
    std::string save = saveFolder();
    if (!save.empty() && save.back() == '/') {
        save.pop_back();
    }
    return save;
}

// The folder as a note names it: the home folder as "~", and a long path by its start and its
// end, so that the note stays two readable lines.
std::string folderForNote(const std::string& folder) {
    constexpr size_t LONGEST = 28, START = 10;
    const std::string home = environment("HOME");
    std::string shown = folder;
    if (home.size() > 1 && shown.rfind(home + "/", 0) == 0) {
        shown = "~" + shown.substr(home.size());
    } else if (home.size() > 1 && shown == home) {
        shown = "~";
    }
    const std::vector<size_t> starts = eng::characterStarts(shown);
    if (starts.size() - 1 <= LONGEST) {
        return shown;
    }
    const size_t endFrom = starts[starts.size() - 1 - (LONGEST - START - 1)];
    return shown.substr(0, starts[START]) + "\u2026" + shown.substr(endFrom);
}

} // namespace

std::string screenshotFolder() {
    const std::string home = environment("HOME");
    std::string pictures = environment("XDG_PICTURES_DIR");
    if (!isFolder(pictures)) {
        std::string config = environment("XDG_CONFIG_HOME");
        if (config.empty() || config[0] != '/') {
            config = home.empty() ? "" : home + "/.config";
        }
        pictures = config.empty() ? "" : picturesFromUserDirs(config + "/user-dirs.dirs", home);
    }
    if (isFolder(pictures)) {
        return pictures;
    }
    return saveFolderPath();
}

namespace {

// Writes the picture under a new name in folder: its name, or "" with problem set.
std::string writeIn(driver::Screenshot& picture, const std::string& folder, std::string& problem) {
    const std::time_t now = std::time(nullptr);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::localtime(&now));
    std::string name = std::string("match3-") + stamp + ".png";
    // A name is taken by anything there, a symbolic link too (dangling or not): the picture
    // never goes where a link points.
    auto taken = [&folder](const std::string& candidate) {
        std::error_code error;
        return std::filesystem::symlink_status(folder + "/" + candidate, error).type() !=
               std::filesystem::file_type::not_found;
    };
    for (int n = 2; taken(name); ++n) {
        name = std::string("match3-") + stamp + "-" + std::to_string(n) + ".png";
    }
    problem = picture.take(folder + "/" + name);
    return problem.empty() ? name : "";
}

} // namespace

std::string saveScreenshot(FrameSize frame, const std::string& folder) {
    driver::Screenshot picture(frame);
    std::string problem;
    std::string where = folder;
    std::string name = writeIn(picture, where, problem);
    // A pictures folder that takes nothing (read-only, full): the save folder has room for it.
    const std::string save = saveFolderPath();
    if (name.empty() && !save.empty() && save != folder) {
        eng::warn("%s; the screenshot goes to the save folder", problem.c_str());
        where = save;
        name = writeIn(picture, where, problem);
    }
    eng::Node* screen = sceneShowing();
    if (name.empty()) {
        eng::warn("%s", problem.c_str());
        if (screen) {
            // TRANSLATORS: a note after F12 when the picture could not be written.
            play::showNotice(screen, tr("The screenshot could not be saved"));
        }
        return "";
    }
    const std::string path = where + "/" + name;
    eng::log("screenshot: saved %s", path.c_str());
    if (screen) {
        // TRANSLATORS: a note after F12: the picture's file name and the folder it is in.
        play::showNotice(screen, eng::format(tr("Screenshot %s\nsaved in %s"), name.c_str(),
                                             folderForNote(where).c_str()));
    }
    return path;
}

} // namespace host
