#pragma once
#include <optional>
#include <vector>

#include "Options.h"
#include "driver/ScriptParser.h"

namespace host::driver {

// The lines at the head of a script that describe the run before the game starts: the progress
// to start from (store lines), the seed, the device frame and a level to open.
struct ScriptSetup {
    std::vector<Command> storeLines;
    std::optional<long> seed;
    std::optional<FrameSize> frame;
    std::optional<LevelChoice> level;
    std::optional<AppLayerKind> appLayer;
};

// Moves the leading set-up and store lines out of commands.
ScriptSetup takeSetup(std::vector<Command>& commands);
// Reads the leading set-up and store lines; the reader stands at the first line after them.
ScriptSetup takeSetup(ScriptReader& reader);

// The options of the run with the script's set-up applied: the script describes the session it
// replays, so its seed, frame and level win over the command line's (each difference is logged).
Options applySetup(const Options& options, const ScriptSetup& setup);

} // namespace host::driver
