/*
 * Turns parsed options into a run that is ready to launch. Each text, the recording first and then
 * the script, is read whole and checked before its commands join the plan. The set-up lines are
 * then laid over the options, and only after that are the save folder, map file, assets and save
 * lock settled, since they depend on the merged result. The first failure prints one line on
 * stderr and ends the planning with a non-zero code. The starting store lines are kept in the plan
 * and applied by a separate call.
 */
#include "RunPlan.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>
#include <vector>

#include "driver/ScriptPlayer.h"
#include "engine/base/Log.h"

namespace host {
namespace {

int fail(const std::string& line) {
    std::fprintf(stderr, "%s\n", line.c_str());
    return 2;
}

// Reads a script or a recording whole, up to MAX_SCRIPT_BYTES (stdin for "-").
bool readScriptText(const std::string& path, const char* what, std::string& text, std::string& error) {
    auto refused = [&](const std::string& reason) {
        error = std::string("cannot read the ") + what + " " + path + ": " + reason;
        return false;
    };
    // With an error code these calls don't throw; a missing path simply isn't a folder and fails
    // at the open below, where errno gives the reason.
    std::error_code ec;
    if (path != "-" && std::filesystem::is_directory(path, ec)) {
        return refused("it is a folder");
    }
    std::ifstream file;
    if (path != "-") {
        file.open(path, std::ios::binary);
        if (!file) {
            return refused(std::strerror(errno));
        }
    }
    std::istream& in = path == "-" ? std::cin : file;
    auto tooLarge = [&] {
        text.clear();
        text.shrink_to_fit();
        return refused(std::string("more than the ") + std::to_string(MAX_SCRIPT_BYTES >> 20) + " MiB a " +
                       what + " may have");
    };
    // The size is only an early test: where it can't be had, as for a pipe, ec is set and the
    // limit in the loop decides.
    const std::uintmax_t size = path == "-" ? 0 : std::filesystem::file_size(path, ec);
    if (path != "-" && !ec) {
        if (size > MAX_SCRIPT_BYTES) {
            return tooLarge();
        }
        text.reserve(size_t(size));
    }
    // In pieces, so that a stream larger than a script may be is refused once that much is read.
    std::vector<char> piece(1 << 16);
    text.clear();
    // The last piece is usually short: read() then fails but gcount() is above zero. A file of
    // 70000 bytes comes as 65536, then 4464, then nothing.
    while (in.read(piece.data(), std::streamsize(piece.size())) || in.gcount() > 0) {
        text.append(piece.data(), size_t(in.gcount()));
        if (text.size() > MAX_SCRIPT_BYTES) {
            return tooLarge();
        }
    }
    // Reaching the end sets the eof and fail bits too, so only the bad bit means a real read
    // error.
    if (in.bad()) {
        return refused(std::strerror(errno));
    }
    return true;
}

// Reads, checks and sets up one text; its lines after the set-up join plan.commands.
int planText(const std::string& path, driver::ScriptDialect dialect, std::string& text, RunPlan& plan) {
    const bool recording = dialect == driver::ScriptDialect::Recording;
    std::string error;
    if (!readScriptText(path, recording ? "recording" : "script", text, error)) {
        return fail("match3: " + error);
    }
    // After a recording the game runs already: a script's set-up lines have no place there.
    const bool afterRecording = !plan.commands.empty();
    if (std::optional<driver::ScriptError> bad = driver::checkScript(text, dialect, afterRecording)) {
        return fail(driver::formatScriptError(*bad));
    }
    driver::ScriptReader reader(text, dialect, afterRecording);
    // Must come before the push_back, which copies the reader at its current position.
    if (!afterRecording) {
        plan.setup = driver::takeSetup(reader);
    }
    plan.commands.push_back(reader);
    plan.hasScript = true;
    return 0;
}

// The map file as an absolute path: the game looks relative names up among its assets.
bool resolveMapFile(std::string& path, std::string& error) {
    std::error_code ec;
    // A folder and a missing file both end here with the same message.
    if (!std::filesystem::is_regular_file(path, ec)) {
        error = "--map: no map file " + path;
        return false;
    }
    path = std::filesystem::absolute(path, ec).lexically_normal().string();
    return true;
}

} // namespace

int planRun(const Options& options, const std::string& scriptPath, RunPlan& plan) {
    plan.options = options;
    const bool replay = !options.replayPath.empty();
    if (replay) {
        if (int code =
                planText(options.replayPath, driver::ScriptDialect::Recording, plan.replayText, plan)) {
            return code;
        }
    }
    if (!scriptPath.empty()) {
        if (int code = planText(scriptPath, driver::ScriptDialect::Script, plan.scriptText, plan)) {
            return code;
        }
    }
    // Recording and script share one set-up, taken from whichever text came first.
    plan.options = driver::applySetup(options, plan.setup);
    std::string error;
    if (replay) {
        // The recording carries the answers it got; nothing answers it again.
        plan.options.appLayer = AppLayerKind::None;
    }
    // A save folder that was named is used as it is, even for a replay.
    if ((replay || !plan.setup.storeLines.empty()) && plan.options.saveDir.empty()) {
        if (!plan.temporarySave.create(error)) {
            return fail("match3: " + error);
        }
        plan.options.saveDir = plan.temporarySave.path();
        if (replay) {
            eng::log("replay: the recording plays on a store of its own in %s, removed afterwards",
                     plan.options.saveDir.c_str());
        } else {
            eng::log("driver: the script brings its own store; it lives in %s for this run (give --save-dir "
                     "to keep it)",
                     plan.options.saveDir.c_str());
        }
    }
    if (!plan.options.mapPath.empty() && !resolveMapFile(plan.options.mapPath, error)) {
        return fail("match3: " + error);
    }
    // The order counts: the lock is tried only once both folders are ready, and only for a run
    // that saves progress.
    if (!prepareAssetsFolder(plan.options, error) || !prepareSaveFolder(plan.options, error) ||
        (savesProgress(plan.options) && !plan.saveLock.take(saveFolder(), error))) {
        return fail("match3: " + error);
    }
    return 0;
}

// Needs a plan filled by planRun; the lines run in their stored order, so a reset comes before the
// values set after it.
void applyStartingStore(const RunPlan& plan) {
    for (const driver::Command& line : plan.setup.storeLines) {
        driver::applyStoreLine(line);
    }
}

} // namespace host
