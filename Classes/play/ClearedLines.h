#pragma once
// Which lines one clear pass took off the board, for the points that rise where they were. Reads
// only the colours before and after the pass; the board's own rules decide what is cleared.
#include <string>
#include <vector>

#include "engine/base/Geometry.h"

struct ClearedLine {
    // The middle of the line in cells: column x from the left, row y from the bottom.
    eng::Vec2 cell;
    int points = 0;
};

// The lines of three or more tiles of one colour, in rows and then in columns, that the pass
// cleared, each credited with pointsPerTile for its tiles and for the tiles its effects took
// (every other cleared tile goes to the nearest line). before and after are the colours as ten
// rows of digits, top row first. A pass that cleared tiles without a line among them gives one
// line in their middle.
std::vector<ClearedLine> clearedLines(const std::vector<std::string>& before,
                                      const std::vector<std::string>& after, int pointsPerTile);
