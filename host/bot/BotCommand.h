#pragma once
#include <cstdio>

namespace host {

struct Options;

// `match3 bot ...`: plays the levels asked for, prints a table of the figures and writes the
// report files. Returns the exit code: 0, 1 when a play hung or failed or a file could not be
// written, 2 for a mistake on the command line.
int runBotCommand(const Options& options, std::FILE* out, std::FILE* err);

} // namespace host
