/*
 * Chooses the bot's move by trying out swaps on a copy of the colours and scoring what the first
 * clearing pass would take. BoardSnapshot::of reads the live board once; from there on the game is
 * not touched. valuedSwaps walks the snapshot and passes each allowed swap to valueOf, which
 * applies it to a shared grid, lets FirstPass find the lines and their effects, and undoes it.
 * chooseSwap then picks the best by better.
 */
#include "bot/MoveChooser.h"

#include <algorithm>

#include "board/GameBox.h"
#include "board/GameTile.h"

namespace host::bot {
namespace {

constexpr int W = BoardSnapshot::COLUMNS;
constexpr int H = BoardSnapshot::ROWS;

using Grid = std::array<std::array<int, W>, H>;
using Marks = std::array<std::array<bool, W>, H>;

// The lines of a board and the cells they and their effects take, by the board's rules: a line
// of exactly four takes its row or column, five or more take every tile of their colour, and a
// tile where two lines cross takes its row and its column.
class FirstPass {
public:
    explicit FirstPass(const Grid& colours) : m_colours(colours) {
        // Both directions must be scanned before the crossing test, which needs the marks of each.
        findRuns(true);
        findRuns(false);
        for (int y = 0; y < H; ++y) {
            for (int x = 0; x < W; ++x) {
                // Tests the line marks, not m_taken: a cell merely swept by an effect does not
                // count as a crossing.
                if (m_inRow[size_t(y)][size_t(x)] && m_inColumn[size_t(y)][size_t(x)]) {
                    takeRow(y);
                    takeColumn(x);
                }
            }
        }
    }

    // Only addLine lowers m_lowestRow from H, so a value below H means that a line was found.
    bool any() const { return m_lowestRow < H; }
    int lowestRow() const { return m_lowestRow; }
    // Row and column effects mark whole lines of cells, including those without a positive colour;
    // these are left out here so they do not count as tiles.
    bool taken(int x, int y) const { return m_taken[size_t(y)][size_t(x)] && colour(x, y) > 0; }

private:
    int colour(int x, int y) const { return m_colours[size_t(y)][size_t(x)]; }

    void findRuns(bool alongRows) {
        const int lines = alongRows ? H : W;
        const int length = alongRows ? W : H;
        for (int line = 0; line < lines; ++line) {
            int start = 0;
            // Runs one past the end so that a line touching the edge is closed too; the i < length
            // test keeps that last step from reading outside. With colours 2 2 2 5, the run from 0
            // ends at i = 3 with length 3.
            for (int i = 1; i <= length; ++i) {
                auto cell = [&](int k) { return alongRows ? colour(k, line) : colour(line, k); };
                if (i < length && cell(i) == cell(start)) {
                    continue;
                }
                if (cell(start) > 0 && i - start >= 3) {
                    addLine(alongRows, line, start, i - start);
                }
                start = i;
            }
        }
    }

    void addLine(bool alongRows, int line, int start, int runLength) {
        for (int k = start; k < start + runLength; ++k) {
            int x = alongRows ? k : line;
            int y = alongRows ? line : k;
            (alongRows ? m_inRow : m_inColumn)[size_t(y)][size_t(x)] = true;
            m_taken[size_t(y)][size_t(x)] = true;
            m_lowestRow = std::min(m_lowestRow, y);
        }
        // The effects mark only m_taken, so they start no further effects and leave m_lowestRow at
        // the lowest cell of the lines themselves.
        if (runLength == 4) {
            alongRows ? takeRow(line) : takeColumn(line);
        } else if (runLength >= 5) {
            takeColour(alongRows ? colour(start, line) : colour(line, start));
        }
    }

    void takeRow(int y) {
        for (int x = 0; x < W; ++x) {
            m_taken[size_t(y)][size_t(x)] = true;
        }
    }
    void takeColumn(int x) {
        for (int y = 0; y < H; ++y) {
            m_taken[size_t(y)][size_t(x)] = true;
        }
    }
    void takeColour(int c) {
        for (int y = 0; y < H; ++y) {
            for (int x = 0; x < W; ++x) {
                if (colour(x, y) == c) {
                    m_taken[size_t(y)][size_t(x)] = true;
                }
            }
        }
    }

    // A reference to the caller's grid, which must stay unchanged as long as the pass is queried,
    // because taken() still reads colours from it.
    const Grid& m_colours;
    Marks m_inRow{};
    Marks m_inColumn{};
    Marks m_taken{};
    int m_lowestRow = H;
};

std::optional<SwapValue> valueOf(const BoardSnapshot& board, Grid& colours, const Swap& swap) {
    // Changes the shared grid in place instead of copying it; the same exchange at the end
    // restores it for the next candidate, whether or not a line was made.
    std::swap(colours[size_t(swap.fromY)][size_t(swap.fromX)], colours[size_t(swap.toY)][size_t(swap.toX)]);
    // Scans the whole grid, not just around the swap, so a line already present would be credited
    // to every swap; the snapshot should come from a resting board.
    FirstPass pass(colours);
    std::optional<SwapValue> value;
    if (pass.any()) {
        value = SwapValue{swap, 0, 0, pass.lowestRow()};
        for (int y = 0; y < H; ++y) {
            for (int x = 0; x < W; ++x) {
                if (pass.taken(x, y)) {
                    ++value->tilesCleared;
                    value->targetsHit += board.at(x, y).target ? 1 : 0;
                }
            }
        }
    }
    std::swap(colours[size_t(swap.fromY)][size_t(swap.fromX)], colours[size_t(swap.toY)][size_t(swap.toX)]);
    return value;
}

// a is the better swap.
bool better(const SwapValue& a, const SwapValue& b) {
    // The criteria are strictly ranked: 2 targets with 3 tiles beat 1 target with 8 tiles.
    if (a.targetsHit != b.targetsHit) {
        return a.targetsHit > b.targetsHit;
    }
    if (a.tilesCleared != b.tilesCleared) {
        return a.tilesCleared > b.tilesCleared;
    }
    return a.lowestRow < b.lowestRow;
}

} // namespace

BoardSnapshot BoardSnapshot::of(const GameBox& board) {
    BoardSnapshot snapshot;
    for (int y = 0; y < ROWS; ++y) {
        for (int x = 0; x < COLUMNS; ++x) {
            const GameTile* tile = board.objectAtXandY(x, y);
            Cell& cell = snapshot.at(x, y);
            cell.colour = tile->value;
            cell.movable = tile->getMoveAble();
            cell.target = tile->bg >= 7 && tile->bg <= 9;
        }
    }
    return snapshot;
}

std::vector<SwapValue> valuedSwaps(const BoardSnapshot& board) {
    Grid colours{};
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            colours[size_t(y)][size_t(x)] = board.at(x, y).colour;
        }
    }
    std::vector<SwapValue> swaps;
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            if (!board.at(x, y).movable) {
                continue;
            }
            // Right and up are enough: the left and lower neighbours form the same pairs seen from
            // the other cell.
            for (Swap swap : {Swap{x, y, x + 1, y}, Swap{x, y, x, y + 1}}) {
                // The bounds test must come first, as at() does not check its indices. Two tiles
                // of one colour would leave the grid unchanged.
                if (!BoardSnapshot::inside(swap.toX, swap.toY) || !board.at(swap.toX, swap.toY).movable ||
                    board.at(swap.toX, swap.toY).colour == board.at(x, y).colour) {
                    continue;
                }
                if (auto value = valueOf(board, colours, swap)) {
                    swaps.push_back(*value);
                }
            }
        }
    }
    return swaps;
}

std::optional<Swap> chooseSwap(const BoardSnapshot& board) {
    std::vector<SwapValue> swaps = valuedSwaps(board);
    // min_element on an empty list returns end(), which must not be dereferenced.
    if (swaps.empty()) {
        return std::nullopt;
    }
    // min_element keeps the first of equals: the board order decides ties.
    auto best = std::min_element(swaps.begin(), swaps.end(), better);
    return best->swap;
}

} // namespace host::bot
