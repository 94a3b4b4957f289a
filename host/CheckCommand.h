#pragma once
#include <cstdio>

namespace host {

struct Options;

// `match3 check [FILE.tmx...]`: checks level maps with the game's own loader and rules, one line
// per problem on out ("FILE: cell 3,5: ..."), and a count on err. Without files it checks the
// game's own levels: every world's maps and the time table. 0 when every map passes, 1 when one
// does not, 2 for a mistake on the command line.
int runCheckCommand(const Options& options, std::FILE* out, std::FILE* err);

} // namespace host
