#pragma once
#include <string>
#include <vector>

namespace host::driver {

// What a dump holds besides the director's state, gathered by the run.
struct DumpExtras {
    // The recent log lines kept, and how many older ones were let go of.
    std::vector<std::string> log;
    size_t logDropped = 0;
    // A JSON array of the audio calls so far, each an object naming the call and its arguments.
    std::string audioJson = "[]";
};

// One JSON object describing the running game: frame, time, animating, frameSize, scene (the
// running screen layer's class, null during a transition), nodes (the running scene's tree),
// focus (where the keys act: the focus of every screen and page, the one that takes the keys
// first), store, bridge_out, audio, log, logDropped and game (the play screen's state, null on
// other screens).
// Member names are stable: scripts and tests read them.
std::string buildStateDump(const DumpExtras& extras, bool pretty);

// Writes the dump to a file (pretty; see writeOutputFile) or, for "-", as one line to stdout.
// Returns "" or what went wrong ("dump: cannot write ...").
std::string writeStateDump(const std::string& path, const DumpExtras& extras);

// The class name of the running screen layer: the first child of the running scene; "" when
// no scene runs or a transition is under way.
std::string runningScreenName();

} // namespace host::driver
