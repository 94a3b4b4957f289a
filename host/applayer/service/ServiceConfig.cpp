/*
 * Finds the service's URL in the player's config: configuredServer() picks and reads the file,
 * serverOfConfig() goes through its lines. An empty result means that no server is set.
 */
#include "applayer/service/ServiceConfig.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/base/Log.h"

namespace service {
namespace {

// Strips "\r" too, so files with Windows line ends work; a text of blanks only gives "".
std::string trimmed(const std::string& text) {
    size_t begin = text.find_first_not_of(" \t\r");
    size_t end = text.find_last_not_of(" \t\r");
    return begin == std::string::npos ? "" : text.substr(begin, end - begin + 1);
}

} // namespace

std::string serverOfConfig(const std::string& text) {
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        line = trimmed(line);
        size_t equals = line.find('=');
        if (line.empty() || line[0] == '#' || equals == std::string::npos || trimmed(line.substr(0, equals)) != "server") {
            continue;
        }
        // Cut at the first "=", so further ones stay in the URL. The first line with an accepted
        // address wins.
        std::string url = trimmed(line.substr(equals + 1));
        if (url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0) {
            return url;
        }
        eng::warn("config: \"server = %s\" is no http:// or https:// address; playing without the service",
                  url.c_str());
    }
    return "";
}

std::string configuredServer() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    // XDG_CONFIG_HOME counts only as an absolute path; unset, empty or relative, it gives way to
    // HOME.
    std::string folder = config && *config == '/' ? std::string(config) : std::string(home ? home : "") + "/.config";
    std::ifstream file(folder + "/match3/config");
    if (!file) {
        return "";
    }
    std::ostringstream text;
    text << file.rdbuf();
    return serverOfConfig(text.str().substr(0, 64 * 1024));
}

} // namespace service
