#pragma once
#include <string>
#include <vector>

#include "Folders.h"
#include "Options.h"
#include "SaveFolderLock.h"
#include "driver/ScriptParser.h"
#include "driver/ScriptSetup.h"

namespace host {

// A script (or a recording) of more than this is refused before it is read: a recording stops at
// less (Recorder::MAX_BYTES), and its text is kept while it plays.
inline constexpr size_t MAX_SCRIPT_BYTES = 64 << 20;

// What a run of the game will do, settled before anything of the engine starts. Stays where it
// was made: its readers read its texts.
struct RunPlan {
    RunPlan() = default;
    RunPlan(const RunPlan&) = delete;
    RunPlan& operator=(const RunPlan&) = delete;

    // The command line with the set-up of the recording or the script applied.
    Options options;
    bool hasScript = false;
    // The texts of the recording replayed (--replay) and of the script, checked whole.
    std::string replayText, scriptText;
    // Their lines after the set-up: the recording's, then the script's, read as they are played.
    std::vector<driver::ScriptReader> commands;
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

// Reads and checks the recording of --replay (options.replayPath, only the lines a recording
// holds: it is replayed as data, on a store of its own in a temporary folder, with nothing to
// answer its messages but the answers it holds) and the script (scriptPath, FILE or "-"; none when
// empty; after a recording it goes on from where the recording ends), applies the set-up,
// prepares the assets and save folders and locks the save folder against a second game (unless
// the run saves nothing). Returns 0, or the exit code after printing one line ("match3: ...",
// "script:LINE: ..." or "recording:LINE: ...") to stderr.
int planRun(const Options& options, const std::string& scriptPath, RunPlan& plan);

// Writes the script's starting store lines; call when the store may be opened, before launch.
void applyStartingStore(const RunPlan& plan);

} // namespace host
