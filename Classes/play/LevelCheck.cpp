/*
 * Checks a level map for what would keep the game from loading or playing it, and gathers the
 * findings in one LevelCheck. checkLevelMap reads the header, then the whole map, builds it and
 * copies its three visible layers into a Layers table; a failure in one of these steps ends the
 * check, since the later steps need its result. The cell checks then work from that table, and
 * none of them stops the others. Rows count from the top here but from the bottom on the board,
 * and -1,-1 stands for the whole map. groundWarning and checkTimeTable are called separately, the
 * first with a finished check, the second with the time table's text.
 */
#include "play/LevelCheck.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>

#include "app/SavedKeys.h"
#include "board/BoardHost.h"
#include "board/GameBox.h"
#include "board/GameTile.h"
#include "board/LevelPieces.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/TMXTiledMap.h"
#include "play/TimeTable.h"

namespace {

constexpr int COLUMNS = GameBox::COLUMNS;
constexpr int ROWS = GameBox::ROWS;
constexpr int TILE_PIXELS = int(GameTile::CELL_SIZE);
// The order counts: index i is the place among the visible layers, and both renamingAdvice and
// readLayers compare names by place.
constexpr std::array<const char*, 3> LAYER_NAMES = {"base", "props", "wall"};
// The first and last tile number of each tile set the game reads numbers from.
struct TileRange {
    unsigned first, last;
};
// The stone belongs to the ground tile set, so this range runs one past the last paintable ground.
constexpr TileRange GROUND_TILES{piece::FIRST_GROUND, piece::STONE};
constexpr TileRange PIECE_TILES{piece::TARGET_3, piece::ICE};
constexpr const char* PIECES_PICTURE = "02.png";
// The ground pictures each world's levels show (the level generator paints them so).
constexpr std::array<std::array<int, 2>, savedkeys::WORLD_COUNT> WORLD_GROUNDS = {{{1, 2}, {3, 4}, {5, 4}}};

// The three layers' numbers, map row by map row from the top.
struct Layers {
    // Indexed [row][column], while add and the board take the column first.
    std::array<std::array<int, COLUMNS>, ROWS> base{}, props{}, wall{};
};

// Pass -1, -1 for a problem of the whole map: describe then leaves out the cell, and the final
// sort puts it first.
void add(LevelCheck& check, int column, int row, std::string text) {
    check.problems.push_back(LevelProblem{column, row, std::move(text)});
}

std::string quotedList(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) {
        text += (text.empty() ? "\"" : ", \"") + name + "\"";
    }
    return text.empty() ? "none" : text;
}

// The board only lends its tiles' nodes to a host; the check's host holds them until it ends.
class FillHost : public BoardHost {
public:
    FillHost() : m_node(eng::Node::create()) {}
    eng::Node* boardNode() override { return m_node.get(); }
    void setScore(int) override {}
    void checkOver() override {}

private:
    eng::RefPtr<eng::Node> m_node;
};

// Which cells the board's own falls and slides fill, starting empty, with stones in place and
// the wooden walls broken (they break in the end, and until then only hold tiles up).
std::array<std::array<bool, COLUMNS>, ROWS> filledCells(const Layers& layers) {
    // Declared before the board, so it is destroyed after the board's reference is let go.
    FillHost host;
    eng::RefPtr<GameBox> board = GameBox::create(eng::Size(COLUMNS, ROWS));
    board->scene = &host;
    for (int r = 0; r < ROWS; ++r) {
        for (int c = 0; c < COLUMNS; ++c) {
            // Map row 0 is the top and board row 0 the bottom, so the row is flipped: with ten
            // rows, map row 0 is board row 9.
            GameTile* cell = board->objectAtXandY(c, ROWS - 1 - r);
            cell->onBoard = layers.base[r][c] != piece::HOLE;
            cell->wall = layers.base[r][c] == piece::STONE;
        }
    }
    // Every pass fills or moves at least one tile, so the board settles long before this.
    for (int pass = 0; pass < COLUMNS * ROWS * ROWS; ++pass) {
        // The slides are tried only in a pass whose falls returned 0, and the loop ends once both
        // return 0 in the same pass.
        if (board->checkisDown() == 0 && board->checkisDownlr() == 0) {
            break;
        }
    }
    std::array<std::array<bool, COLUMNS>, ROWS> filled{};
    for (int r = 0; r < ROWS; ++r) {
        for (int c = 0; c < COLUMNS; ++c) {
            // A value of 0 is a cell without a tile. That is no fault in a hole or a stone, so a
            // caller should ask only about playable cells.
            filled[r][c] = board->objectAtXandY(c, ROWS - 1 - r)->value != 0;
        }
    }
    // The host dies with this function; the board must not keep its address, whoever else may
    // still hold the board.
    board->scene = nullptr;
    return filled;
}

// Runs one step of loading the map the way the play screen does; false after adding the
// loader's complaint.
template <class Step> bool loadStep(const std::string& path, LevelCheck& check, Step step) {
    // The loader gives its reasons only in the log, so the log is diverted into lines while the
    // step runs. The sink refers to this local vector and has to be replaced by the previous one
    // before the function returns. After a successful step the collected lines are dropped.
    std::vector<std::string> lines;
    eng::LogSink previous = eng::setLogSink([&lines](const std::string& line) { lines.push_back(line); });
    const bool done = step();
    eng::setLogSink(previous);
    if (done) {
        return true;
    }
    // Only lines that begin with this prefix are taken, and each becomes a problem of its own. For
    // the path a.tmx, the line "tmx: a.tmx: no layers" is reported as "cannot be loaded: no
    // layers".
    const std::string prefix = "tmx: " + path + ": ";
    bool told = false;
    for (const std::string& line : lines) {
        if (line.rfind(prefix, 0) == 0) {
            add(check, -1, -1, "cannot be loaded: " + line.substr(prefix.size()));
            told = true;
        }
    }
    // A failed step must leave at least one problem behind, or the caller's early return would
    // look like a map without faults.
    if (!told) {
        add(check, -1, -1, "cannot be loaded");
    }
    return false;
}

// The Layers table and the loops over it have a fixed size, so a map of another size cannot be
// checked any further.
bool checkGeometry(const eng::TMXMapInfo& info, LevelCheck& check) {
    if (info.width == COLUMNS && info.height == ROWS && info.tileWidth == TILE_PIXELS &&
        info.tileHeight == TILE_PIXELS) {
        return true;
    }
    add(check, -1, -1,
        eng::format("the map is %d x %d tiles of %d x %d pixels; a level is %d x %d tiles of %d x %d",
                    info.width, info.height, info.tileWidth, info.tileHeight, COLUMNS, ROWS, TILE_PIXELS,
                    TILE_PIXELS));
    return false;
}

// Searches from the last set to the first and stops at the first one that starts at or below gid,
// which relies on the sets standing in ascending order. With sets starting at 1 and 7, number 8
// stops at the second and number 6 goes on to the first. A number past the end of the set it stops
// at belongs to none and gives null. The result points into info and lives no longer than it does.
const eng::TMXTilesetInfo* tilesetHolding(const eng::TMXMapInfo& info, unsigned gid) {
    for (auto it = info.tilesets.rbegin(); it != info.tilesets.rend(); ++it) {
        if (gid >= it->firstGid) {
            return gid - it->firstGid < unsigned(it->tileCount) ? &*it : nullptr;
        }
    }
    return nullptr;
}

// The picture of the pieces, which the board also shows a target's next state with.
bool showsThePieces(const eng::TMXTilesetInfo& set) {
    return std::filesystem::path(set.imagePath).filename() == PIECES_PICTURE;
}

// The game reads tile numbers, not tile sets: they only mean the right pieces when the ground
// set starts at 1 and the pieces at 7.
void checkTilesets(const eng::TMXMapInfo& info, LevelCheck& check) {
    // One wrong number settles it: fine never turns true again, so the map gets a single message
    // however many numbers are off.
    bool fine = true;
    for (const TileRange& range : {GROUND_TILES, PIECE_TILES}) {
        for (unsigned gid = range.first; gid <= range.last; ++gid) {
            const eng::TMXTilesetInfo* set = tilesetHolding(info, gid);
            // The set must start exactly where the range does, and must show the pieces' picture
            // if and only if this is the pieces' range. Testing set first keeps a number without a
            // tile set from being dereferenced.
            fine = fine && set && set->firstGid == range.first &&
                   showsThePieces(*set) == (range.first == PIECE_TILES.first);
        }
    }
    if (!fine) {
        add(check, -1, -1,
            "tile numbers 1 to 6 must be the ground tile set (ground.tsx) and 7 to 11 the pieces "
            "(pieces.tsx, "
            "the picture 02.png): add the ground to the map first, then the pieces");
    }
}

// Three visible layers, one or more of them misnamed: which to rename, and to what. Empty when
// the names are the right ones (in another order) or the layers are not three.
std::string renamingAdvice(const std::vector<std::string>& visibleNames) {
    // Compares by place. The layers base, Layer 2, wall give the advice to rename "Layer 2" to
    // "props"; a second wrong name is joined on with "and".
    if (visibleNames.size() != LAYER_NAMES.size()) {
        return "";
    }
    std::string advice;
    for (size_t i = 0; i < LAYER_NAMES.size(); ++i) {
        if (visibleNames[i] == LAYER_NAMES[i]) {
            continue;
        }
        // A right name in the wrong place is a matter of order or of a duplicate, which renaming
        // this layer would not settle. The advice gathered so far is dropped, and readLayers gives
        // its general message instead.
        if (std::find(LAYER_NAMES.begin(), LAYER_NAMES.end(), visibleNames[i]) != LAYER_NAMES.end()) {
            return "";
        }
        advice += std::string(advice.empty() ? "rename the layer \"" : " and \"") + visibleNames[i] +
                  "\" to \"" + LAYER_NAMES[i] + "\"";
    }
    return advice;
}

// The visible layers by position are what the game reads: exactly base, props and wall.
bool readLayers(const eng::TMXTiledMap& map, Layers& layers, LevelCheck& check) {
    std::vector<eng::TMXLayer*> visible = map.getVisibleLayers();
    std::vector<std::string> visibleNames, hiddenNames;
    for (const eng::TMXLayer* layer : map.getLayers()) {
        (layer->getInfo().visible ? visibleNames : hiddenNames).push_back(layer->getLayerName());
    }
    const std::string renaming = renamingAdvice(visibleNames);
    if (!renaming.empty()) {
        add(check, -1, -1,
            renaming +
                " (double-click a name in Tiled's Layers view to change it): the three visible layers are "
                "base, props and wall, from the bottom of the Layers view up");
        return false;
    }
    // This comparison also guards the reading below: only with exactly these three names may
    // visible be indexed from 0 to 2.
    if (visibleNames != std::vector<std::string>(LAYER_NAMES.begin(), LAYER_NAMES.end())) {
        add(check, -1, -1,
            "the visible layers are " + quotedList(visibleNames) +
                (hiddenNames.empty() ? "" : " (hidden: " + quotedList(hiddenNames) + ")") +
                "; the game reads the first three visible layers as base, props and wall: keep exactly "
                "those three visible, in that order");
        return false;
    }
    for (int r = 0; r < ROWS; ++r) {
        for (int c = 0; c < COLUMNS; ++c) {
            const eng::Vec2 cell{float(c), float(r)};
            layers.base[r][c] = int(visible[0]->getTileGIDAt(cell));
            layers.props[r][c] = int(visible[1]->getTileGIDAt(cell));
            layers.wall[r][c] = int(visible[2]->getTileGIDAt(cell));
        }
    }
    return true;
}

// A wrong number is reported but does not end the check, and one cell can add a problem for each
// of its three layers.
void checkTileNumbers(const Layers& layers, LevelCheck& check) {
    for (int r = 0; r < ROWS; ++r) {
        for (int c = 0; c < COLUMNS; ++c) {
            const int base = layers.base[r][c], props = layers.props[r][c], wall = layers.wall[r][c];
            if (base != piece::HOLE && base != piece::STONE && !piece::isGround(base)) {
                add(check, c, r,
                    eng::format("the base layer holds tile %d; it takes ground (1 to 5), a stone (6) or "
                                "nothing for a hole",
                                base));
            }
            if (props != 0 && !piece::isTarget(props)) {
                add(check, c, r,
                    eng::format("the props layer holds tile %d; it takes targets (7, 8, 9) or nothing",
                                props));
            }
            if (wall != 0 && wall != piece::WALL && wall != piece::ICE) {
                add(check, c, r,
                    eng::format("the wall layer holds tile %d; it takes a wooden wall (10), ice (11) or "
                                "nothing",
                                wall));
            }
        }
    }
}

// A base number the game does not know counts as playable too. checkTileNumbers has reported it
// already, and the other checks then treat the cell as ordinary ground.
bool playable(int base) {
    return base != piece::HOLE && base != piece::STONE;
}

const char* pieceName(int n) {
    switch (n) {
    case piece::WALL:
        return "a wooden wall";
    case piece::ICE:
        return "ice";
    default:
        return "a target";
    }
}

void checkHolesAndPieces(const Layers& layers, LevelCheck& check) {
    for (int c = 0; c < COLUMNS; ++c) {
        // These starting values make the loop below do nothing for a column made only of holes.
        int first = ROWS, last = -1;
        for (int r = 0; r < ROWS; ++r) {
            if (layers.base[r][c] != piece::HOLE) {
                first = std::min(first, r);
                last = r;
            }
        }
        // Looks strictly between the column's first and last cell, where a stone counts as a cell.
        // With cells from row 2 to row 7 and a hole in row 4, first is 2 and last is 7, so rows 3
        // to 6 are looked at and row 4 is reported; the holes above row 2 and below row 7 are
        // allowed.
        for (int r = first + 1; r < last; ++r) {
            if (layers.base[r][c] == piece::HOLE) {
                add(check, c, r,
                    "a hole between cells of its column; holes may only cut a column short at its top or "
                    "its bottom");
            }
        }
    }
    for (int r = 0; r < ROWS; ++r) {
        for (int c = 0; c < COLUMNS; ++c) {
            const int base = layers.base[r][c];
            if (playable(base)) {
                continue;
            }
            // Both layers are looked at, so a hole or stone with a target and a wall on it gets
            // two problems.
            for (int n : {layers.props[r][c], layers.wall[r][c]}) {
                if (n != 0) {
                    add(check, c, r,
                        eng::format("%s on %s; pieces go on playable cells only", pieceName(n),
                                    base == piece::HOLE ? "a hole" : "a stone"));
                }
            }
        }
    }
}

// The fill is shaped by the base layer alone, so a cell under a wooden wall or ice has to be
// reachable as well.
void checkFilled(const Layers& layers, LevelCheck& check) {
    const auto filled = filledCells(layers);
    for (int r = 0; r < ROWS; ++r) {
        for (int c = 0; c < COLUMNS; ++c) {
            if (playable(layers.base[r][c]) && !filled[r][c]) {
                add(check, c, r,
                    "no tile can reach this cell: tiles fall straight down and slide down past a stone, "
                    "and none of them gets here");
            }
        }
    }
}

// A wooden wall breaks from clears beside it: one must touch a playable cell, and so on inwards.
void checkWallsBreak(const Layers& layers, LevelCheck& check) {
    // A wall painted on a hole or a stone is not counted here; checkHolesAndPieces reports it.
    auto isWall = [&](int r, int c) {
        return playable(layers.base[r][c]) && layers.wall[r][c] == piece::WALL;
    };
    std::array<std::array<bool, COLUMNS>, ROWS> broken{};
    // Repeats until a pass breaks nothing more. Each further pass needs a newly broken wall and
    // walls stay broken, so it ends. Take walls in columns 3 to 5 of a row whose only open
    // neighbour is column 6: the first pass breaks 5, the second 4, the third 3, and the fourth
    // changes nothing.
    for (bool changed = true; changed;) {
        changed = false;
        for (int r = 0; r < ROWS; ++r) {
            for (int c = 0; c < COLUMNS; ++c) {
                if (!isWall(r, c) || broken[r][c]) {
                    continue;
                }
                for (auto [dr, dc] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                    const int nr = r + dr, nc = c + dc;
                    // The bounds come first, because the arrays are indexed right after them.
                    // Holes and stones do not help to break a wall; an iced cell does, as it is
                    // playable and no wooden wall.
                    if (nr >= 0 && nr < ROWS && nc >= 0 && nc < COLUMNS && playable(layers.base[nr][nc]) &&
                        (!isWall(nr, nc) || broken[nr][nc])) {
                        broken[r][c] = true;
                        changed = true;
                        break;
                    }
                }
            }
        }
    }
    for (int r = 0; r < ROWS; ++r) {
        for (int c = 0; c < COLUMNS; ++c) {
            if (isWall(r, c) && !broken[r][c]) {
                add(check, c, r,
                    "this wooden wall can never break: walls break from clears next to them, and no "
                    "playable cell touches it");
            }
        }
    }
}

// Returns at the first target, wherever it is painted; whether it lies on a playable cell is for
// checkHolesAndPieces to say.
void checkTargets(const Layers& layers, LevelCheck& check) {
    for (const auto& row : layers.props) {
        for (int n : row) {
            if (piece::isTarget(n)) {
                return;
            }
        }
    }
    add(check, -1, -1,
        "no target: a level is won when its targets are cleared; paint at least one on the "
        "props layer");
}

// Each ground number once, in ascending order, without holes and stones. groundWarning lists the
// numbers in this order.
std::vector<int> groundPicturesOf(const Layers& layers) {
    std::vector<int> pictures;
    for (const auto& row : layers.base) {
        for (int n : row) {
            if (piece::isGround(n) && std::find(pictures.begin(), pictures.end(), n) == pictures.end()) {
                pictures.push_back(n);
            }
        }
    }
    std::sort(pictures.begin(), pictures.end());
    return pictures;
}

// "1", "1 and 2", "1, 2 and 5".
std::string numberList(const std::vector<int>& numbers) {
    std::string text;
    for (size_t i = 0; i < numbers.size(); ++i) {
        text += (i == 0 ? "" : i + 1 == numbers.size() ? " and " : ", ") + std::to_string(numbers[i]);
    }
    return text;
}

// Three letters per cell for base, props and wall, row by row from the top, with 'a' for 0. Every
// ground is written as the first one, so two maps that differ only in their ground pictures get
// the same layout. A cell of ground 3 with target 7 and no wall becomes "bha", a bare stone "gaa".
std::string layoutOf(const Layers& layers) {
    std::string layout;
    for (int r = 0; r < ROWS; ++r) {
        for (int c = 0; c < COLUMNS; ++c) {
            const int base = layers.base[r][c];
            layout += char('a' + (piece::isGround(base) ? piece::FIRST_GROUND : base));
            layout += char('a' + layers.props[r][c]);
            layout += char('a' + layers.wall[r][c]);
        }
    }
    return layout;
}

} // namespace

// Column and row count from 0 at the top left; a negative column marks a problem of the whole map.
std::string LevelProblem::describe() const {
    return column < 0 ? text : eng::format("cell %d,%d: ", column, row) + text;
}

LevelCheck checkLevelMap(const std::string& path) {
    LevelCheck check;
    // The map's size first: its node holds a sprite for every tile of every layer, and a few
    // kilobytes of compressed layers can claim millions.
    eng::TMXMapInfo info;
    // The || chain stops at the first failure, and whichever part failed has already added its
    // problem. The second reading fills the same info with the whole map.
    if (!loadStep(path, check,
                  [&] { return eng::TMXTiledMap::readInfo(path, info, eng::TMXRead::Header); }) ||
        !checkGeometry(info, check) ||
        !loadStep(path, check, [&] { return eng::TMXTiledMap::readInfo(path, info); })) {
        return check;
    }
    // Wrong tile sets do not end the check: the layers hold plain numbers that can still be read.
    checkTilesets(info, check);
    eng::RefPtr<eng::TMXTiledMap> map;
    // The map is assigned inside the step so that the reference outlives it; the layers are read
    // from it below.
    if (!loadStep(path, check, [&] { return (map = eng::TMXTiledMap::createWithInfo(info)) != nullptr; })) {
        return check;
    }
    Layers layers;
    if (!readLayers(*map, layers, check)) {
        return check;
    }
    checkTileNumbers(layers, check);
    checkHolesAndPieces(layers, check);
    checkFilled(layers, check);
    checkWallsBreak(layers, check);
    checkTargets(layers, check);
    // The whole map's problems first, then the cells from the top row down, as one reads the map.
    std::stable_sort(check.problems.begin(), check.problems.end(),
                     [](const LevelProblem& a, const LevelProblem& b) {
                         // Row -1 sorts before row 0, which brings the whole map's problems to the
                         // front. Problems of one cell compare equal and stay in the order in
                         // which the checks added them.
                         return std::pair(a.row, a.column) < std::pair(b.row, b.column);
                     });
    // Set even when the cell checks found problems; a map turned away by an earlier return gets
    // neither a layout nor ground pictures.
    check.layout = layoutOf(layers);
    check.groundPictures = groundPicturesOf(layers);
    return check;
}

// An empty text means there is nothing to warn of, which is also the answer for a world number out
// of range. World 2 shows grounds 3 and 4, so a map painted with 1, 3 and 4 is warned about 1
// only.
std::string groundWarning(const LevelCheck& check, int world) {
    if (world < 1 || world > savedkeys::WORLD_COUNT) {
        return "";
    }
    const auto& own = WORLD_GROUNDS[size_t(world - 1)];
    std::vector<int> others;
    for (int n : check.groundPictures) {
        if (n != own[0] && n != own[1]) {
            others.push_back(n);
        }
    }
    if (others.empty()) {
        return "";
    }
    // The world's two grounds are put in ascending order for the text, since the table lists world
    // 3's as 5 and 4.
    return eng::format(
        "the base layer paints ground %s, which world %d's levels do not show; they show %d and %d "
        "(a map copied from another world keeps that world's ground: repaint those cells)",
        numberList(others).c_str(), world, std::min(own[0], own[1]), std::max(own[0], own[1]));
}

// An empty result means that every level of every world has a time limit above zero.
std::vector<std::string> checkTimeTable(const std::string& json) {
    std::vector<std::string> problems;
    for (int world = 1; world <= savedkeys::WORLD_COUNT; ++world) {
        for (int level = 1; level <= savedkeys::LEVELS_PER_WORLD; ++level) {
            int seconds = 0;
            std::string problem;
            TimeTableEntry entry = readTimeLimit(json, world, level, seconds, problem);
            if (entry == TimeTableEntry::Found && seconds > 0) {
                continue;
            }
            // The entry was read but is zero or negative, so the message is written here;
            // otherwise readTimeLimit's own text is used.
            if (entry == TimeTableEntry::Found) {
                problem = eng::format("gives level %d-%d %d seconds", world, level, seconds);
            }
            problems.push_back(problem);
            // Text that cannot be read fails alike for every level, so one message is enough. This
            // depends on how readTimeLimit words that problem: if its opening words change, this
            // test has to change with them, or the message is repeated for each level.
            if (problem.rfind("is unreadable", 0) == 0) {
                return problems;
            }
        }
    }
    return problems;
}
