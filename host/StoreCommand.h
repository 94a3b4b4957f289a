#pragma once
#include <cstdio>

namespace host {

struct Options;

// `match3 store list|get KEY|set KEY int|bool|string VALUE|reset`: reads and edits the save store
// of --save-dir (or of the per-user folder). Returns the exit code: 0 done, 1 a key that is not
// there, a store that cannot be opened or a change that could not be written, 2 bad words.
int runStoreCommand(const Options& options, std::FILE* out, std::FILE* err);

} // namespace host
