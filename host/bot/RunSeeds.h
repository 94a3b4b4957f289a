#pragma once
#include "Options.h"

namespace host::bot {

// The tile seed of one run: mixed from the first seed, the level and the run's index, so a run
// keeps its board when other levels or more runs are asked for. Positive, below 2^31.
long runSeed(long firstSeed, const LevelChoice& level, int run);

} // namespace host::bot
