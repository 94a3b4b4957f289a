/*
 * Works out which lines a clear pass removed and how many points each earns, from the colours
 * before and after it. It first collects runs of three or more cleared tiles of one colour, then
 * goes over the cleared tiles again and credits each to its nearest line. The result keeps the
 * order in which the lines were found, rows first.
 */
#include "play/ClearedLines.h"

#include <limits>

namespace {

struct Cell {
    int x, y;
};

struct Grid {
    const std::vector<std::string>& rows;
    int height() const { return int(rows.size()); }
    int width() const { return rows.empty() ? 0 : int(rows[0].size()); }
    // Colour of column x, row y from the bottom; 0 outside.
    char at(int x, int y) const {
        // Rows are stored top first, so with ten rows y = 0 reads rows[9]. The column is checked
        // against its own row's length.
        if (y < 0 || y >= height() || x < 0 || x >= int(rows[size_t(height() - 1 - y)].size())) {
            return '0';
        }
        return rows[size_t(height() - 1 - y)][size_t(x)];
    }
};

} // namespace

std::vector<ClearedLine> clearedLines(const std::vector<std::string>& before,
                                      const std::vector<std::string>& after, int pointsPerTile) {
    const Grid was{before};
    const Grid is{after};
    auto colour = [&](Cell c) { return was.at(c.x, c.y); };
    // A tile that only changed colour is not cleared, so after must be taken while the gaps are
    // still open.
    auto cleared = [&](Cell c) { return colour(c) != '0' && is.at(c.x, c.y) == '0'; };

    // Runs of one colour among the cleared tiles, along the rows and then along the columns.
    std::vector<std::vector<Cell>> lines;
    for (bool alongRows : {true, false}) {
        const int count = alongRows ? was.height() : was.width();
        const int length = alongRows ? was.width() : was.height();
        for (int o = 0; o < count; ++o) {
            auto cellAt = [&](int k) { return alongRows ? Cell{k, o} : Cell{o, k}; };
            for (int start = 0; start < length;) {
                const Cell first = cellAt(start);
                int end = start + 1;
                // In 11222, all cleared, the run of two is dropped and the run of three kept. A
                // cell that was not cleared leaves end at start + 1, so the scan still moves on.
                while (cleared(first) && end < length && cleared(cellAt(end)) &&
                       colour(cellAt(end)) == colour(first)) {
                    ++end;
                }
                if (cleared(first) && end - start >= 3) {
                    std::vector<Cell> line;
                    for (int k = start; k < end; ++k) {
                        line.push_back(cellAt(k));
                    }
                    lines.push_back(std::move(line));
                }
                start = end;
            }
        }
    }

    std::vector<ClearedLine> out(lines.size());
    std::vector<Cell> loose;
    for (int y = 0; y < was.height(); ++y) {
        for (int x = 0; x < was.width(); ++x) {
            if (!cleared(Cell{x, y})) {
                continue;
            }
            // Each cleared tile scores once, for the nearest line (the first of equals).
            size_t nearest = 0;
            int best = std::numeric_limits<int>::max();
            for (size_t l = 0; l < lines.size(); ++l) {
                for (const Cell& c : lines[l]) {
                    const int d = (c.x - x) * (c.x - x) + (c.y - y) * (c.y - y);
                    // Distance 0 means the tile is part of the line. With 10 points a tile, a row
                    // and a column of three sharing a corner get 30 and 20, because the row comes
                    // first.
                    if (d < best) {
                        best = d;
                        nearest = l;
                    }
                }
            }
            if (lines.empty()) {
                // The list of lines is complete by now, so loose ends up with every cleared tile
                // or with none.
                loose.push_back(Cell{x, y});
            } else {
                out[nearest].points += pointsPerTile;
            }
        }
    }
    for (size_t l = 0; l < lines.size(); ++l) {
        const Cell& a = lines[l].front();
        const Cell& b = lines[l].back();
        // Halfway between the two ends: columns 2 to 5 give 3.5.
        out[l].cell = eng::Vec2(float(a.x + b.x) / 2, float(a.y + b.y) / 2);
    }
    if (!loose.empty()) {
        eng::Vec2 sum;
        for (const Cell& c : loose) {
            sum = sum + eng::Vec2(float(c.x), float(c.y));
        }
        out.push_back(ClearedLine{sum * (1.0f / float(loose.size())), int(loose.size()) * pointsPerTile});
    }
    return out;
}
