#pragma once
// Level maps for tests, written as text: each layer as ten rows of eight characters, top row
// first: '.' or '0' for tile number 0, '1' to '9' for themselves, 'a' for 10, 'b' for 11, 'c' for
// 12.
#include <filesystem>
#include <string>
#include <vector>

namespace levelmap {

using LayerRows = std::vector<std::string>;

inline int tileNumber(char c) {
    return c == '.' ? 0 : c >= 'a' ? 10 + (c - 'a') : c - '0';
}

// One CSV tile layer of the rows' size.
inline std::string layerXml(const std::string& name, const LayerRows& rows, bool visible = true) {
    std::string csv;
    for (size_t r = 0; r < rows.size(); ++r) {
        for (size_t c = 0; c < rows[r].size(); ++c) {
            csv += std::to_string(tileNumber(rows[r][c]));
            if (r + 1 < rows.size() || c + 1 < rows[r].size()) {
                csv += ",";
            }
        }
        csv += "\n";
    }
    const size_t width = rows.empty() ? 0 : rows[0].size();
    return "  <layer name=\"" + name + "\" width=\"" + std::to_string(width) + "\" height=\"" +
           std::to_string(rows.size()) + "\"" + (visible ? "" : " visible=\"0\"") + ">\n" +
           "   <data encoding=\"csv\">\n" + csv + "   </data>\n  </layer>\n";
}

// The game's two tile set files, named relative to the folder the map lies in.
inline std::string tileSetFiles(const std::string& tileSetFolder) {
    return " <tileset firstgid=\"1\" source=\"" + tileSetFolder + "/ground.tsx\"/>\n" +
           " <tileset firstgid=\"7\" source=\"" + tileSetFolder + "/pieces.tsx\"/>\n";
}

#ifdef MATCH3_ASSETS
// The game's tile set files as a map in mapFolder (outside the assets) names them.
inline std::string tileSetFilesFrom(const std::string& mapFolder) {
    return tileSetFiles(std::filesystem::relative(std::string(MATCH3_ASSETS) + "/tmx", mapFolder).string());
}
#endif

// A map of columns x rows tiles of 90 x 90 pixels with the tile sets and layers given as XML.
inline std::string mapXml(const std::string& tileSets, const std::string& layers, int columns = 8,
                          int rows = 10) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<map version=\"1.8\" orientation=\"orthogonal\" renderorder=\"right-down\" width=\"" +
           std::to_string(columns) + "\" height=\"" + std::to_string(rows) +
           "\" tilewidth=\"90\" tileheight=\"90\" infinite=\"0\">\n" + tileSets + layers + "</map>\n";
}

// An 8 x 10 level of the three layers.
inline std::string levelXml(const std::string& tileSets, const LayerRows& base, const LayerRows& props,
                            const LayerRows& wall) {
    return mapXml(tileSets, layerXml("base", base) + layerXml("props", props) + layerXml("wall", wall));
}

} // namespace levelmap
