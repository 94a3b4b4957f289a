#pragma once
#include <cstdio>

namespace host {

struct Options;

// `match3 check [FILE.tmx...]`: checks level maps with the game's own loader and rules, one line
// per problem on err ("FILE: cell 3,5: ...", a file's lines in one write), and a count on out
// (nothing on err when every map passes: an editor running the check shows no error then). Without files it
// checks the game's own levels: every world's maps and the time table. 0 when every map passes, 1 when one
// does not, 2 for a mistake on the command line.
int runCheckCommand(const Options& options, std::FILE* out, std::FILE* err);

} // namespace host
