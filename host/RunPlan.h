#pragma once
#include <string>
#include <vector>

#include "Folders.h"
#include "Options.h"
#include "SaveFolderLock.h"
#include "driver/ScriptParser.h"
#include "driver/ScriptSetup.h"

namespace host {

// What a run of the game will do, settled before anything of the engine starts.
struct RunPlan {
    // The command line with the script's set-up applied.
    Options options;
    bool hasScript = false;
    // The script's lines after its set-up.
    std::vector<driver::Command> commands;
    driver::ScriptSetup setup;
    // Holds the store of a script that brings its own when no --save-dir was given.
    TemporarySaveFolder temporarySave;
    // Taken while planning, so that a second game on the folder opens no window; the session
    // takes it over.
    SaveFolderLock saveLock;
};

// A level map tried out (--map) saves nothing: it takes no lock on the save folder and reads the
// store without writing it, so that it runs beside a game that plays on the same folder.
inline bool savesProgress(const Options& options) {
    return options.mapPath.empty();
}

// Reads and checks the script (FILE or "-"; none when scriptPath is empty), applies its set-up,
// prepares the assets and save folders and locks the save folder against a second game (unless
// the run saves nothing). Returns
// 0, or the exit code after printing one line ("match3: ..." or "script:LINE: ...") to stderr.
int planRun(const Options& options, const std::string& scriptPath, RunPlan& plan);

// Writes the script's starting store lines; call when the store may be opened, before launch.
void applyStartingStore(const RunPlan& plan);

} // namespace host
