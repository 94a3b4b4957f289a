#include "RunPlan.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

#include "driver/ScriptPlayer.h"
#include "engine/base/Log.h"

namespace host {
namespace {

bool readScriptText(const std::string& path, std::string& text, std::string& error) {
    if (path == "-") {
        text.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
        return true;
    }
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        error = "cannot read the script " + path + ": it is a folder";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read the script " + path + ": " + std::strerror(errno);
        return false;
    }
    std::ostringstream all;
    all << in.rdbuf();
    if (in.bad()) {
        error = "cannot read the script " + path + ": " + std::strerror(errno);
        return false;
    }
    text = all.str();
    return true;
}

// The map file as an absolute path: the game looks relative names up among its assets.
bool resolveMapFile(std::string& path, std::string& error) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        error = "--map: no map file " + path;
        return false;
    }
    path = std::filesystem::absolute(path, ec).lexically_normal().string();
    return true;
}

int fail(const std::string& line) {
    std::fprintf(stderr, "%s\n", line.c_str());
    return 2;
}

} // namespace

int planRun(const Options& options, const std::string& scriptPath, RunPlan& plan) {
    plan.options = options;
    std::string error;
    if (!scriptPath.empty()) {
        std::string text;
        if (!readScriptText(scriptPath, text, error)) {
            return fail("match3: " + error);
        }
        driver::ParsedScript parsed = driver::parseScript(text);
        if (parsed.error) {
            return fail(driver::formatScriptError(*parsed.error));
        }
        plan.hasScript = true;
        plan.commands = std::move(parsed.commands);
        plan.setup = driver::takeSetup(plan.commands);
        plan.options = driver::applySetup(options, plan.setup);
    }
    if (!plan.setup.storeLines.empty() && plan.options.saveDir.empty()) {
        if (!plan.temporarySave.create(error)) {
            return fail("match3: " + error);
        }
        plan.options.saveDir = plan.temporarySave.path();
        eng::log(
            "driver: the script brings its own store; it lives in %s for this run (give --save-dir to keep "
            "it)",
            plan.options.saveDir.c_str());
    }
    if (!plan.options.mapPath.empty() && !resolveMapFile(plan.options.mapPath, error)) {
        return fail("match3: " + error);
    }
    if (!prepareAssetsFolder(plan.options, error) || !prepareSaveFolder(plan.options, error) ||
        (savesProgress(plan.options) && !plan.saveLock.take(saveFolder(), error))) {
        return fail("match3: " + error);
    }
    return 0;
}

void applyStartingStore(const RunPlan& plan) {
    for (const driver::Command& line : plan.setup.storeLines) {
        driver::applyStoreLine(line);
    }
}

} // namespace host
