#pragma once
#include <string>
#include <vector>

// One thing wrong with a level map. column and row name the map cell the way the Tiled editor
// counts them (column from the left, row from the top, both from 0); both are -1 when the problem
// belongs to the whole map.
struct LevelProblem {
    int column = -1;
    int row = -1;
    std::string text;
    // "cell 3,5: text", or the text alone for the whole map.
    std::string describe() const;
};

struct LevelCheck {
    std::vector<LevelProblem> problems;
    // The level as the game plays it (the pieces of every cell; which ground picture a cell shows
    // is left out), to find two maps that are the same level. Empty when the map cannot be read.
    std::string layout;
    // The ground pictures (tile numbers 1 to 5) the base layer paints, in number order.
    std::vector<int> groundPictures;
    bool ok() const { return problems.empty(); }
};

// Loads the map at path with the game's map loader and checks it against what a level needs: an
// 8 x 10 map of 90 x 90 tiles; the ground tile set at tile number 1 and the pieces at 7; exactly
// three visible layers, base, props and wall; only tile numbers the game knows on each layer;
// holes only at the top or the bottom of a column; targets, walls and ice only on playable cells;
// every playable cell filled by the board's own falls and slides (stones block for good, wooden
// walls count as broken in the end); every wooden wall next to a cell whose clears can hit it; at
// least one target. Needs a director: the loader decodes the tile sets' pictures. The loader's log
// lines about the map become problems instead of log lines.
LevelCheck checkLevelMap(const std::string& path);

// For a map that is a level of world (1 to 3): a sentence when it paints another world's ground
// (a copy of a map of world 1 placed in world 2 keeps world 1's looks); empty when it does not.
std::string groundWarning(const LevelCheck& check, int world);

// Checks the time table's text: every level of every world has a positive whole number of
// seconds. One sentence per problem.
std::vector<std::string> checkTimeTable(const std::string& json);
