#pragma once
// Level maps for tests, written as text: each layer as ten rows of eight characters, top row
// first: '.' or '0' for tile number 0, '1' to '9' for themselves, 'a' for 10, 'b' for 11, 'c' for
// 12.
#include <zlib.h>

#include <algorithm>
#include <cstdint>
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

inline std::string base64Of(const std::vector<uint8_t>& bytes) {
    static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    for (size_t i = 0; i < bytes.size(); i += 3) {
        uint32_t group = uint32_t(bytes[i]) << 16;
        group |= i + 1 < bytes.size() ? uint32_t(bytes[i + 1]) << 8 : 0;
        group |= i + 2 < bytes.size() ? uint32_t(bytes[i + 2]) : 0;
        // n bytes of the group give n + 1 digits; '=' pads the rest.
        const size_t n = std::min<size_t>(3, bytes.size() - i);
        for (size_t k = 0; k < 4; ++k) {
            text += k <= n ? digits[(group >> (18 - 6 * k)) & 63] : '=';
        }
    }
    return text;
}

// A layer of width x height cells that all hold tile, as zlib data in base64, the way the editor
// writes it: a million tiles take a few kilobytes.
inline std::string zlibLayerXml(const std::string& name, int width, int height, uint32_t tile) {
    std::vector<uint8_t> raw;
    raw.reserve(size_t(width) * size_t(height) * 4);
    for (size_t i = 0; i < size_t(width) * size_t(height); ++i) {
        for (int b = 0; b < 4; ++b) {
            raw.push_back(uint8_t(tile >> (8 * b)));
        }
    }
    uLongf size = compressBound(uLong(raw.size()));
    std::vector<uint8_t> packed(size);
    compress2(packed.data(), &size, raw.data(), uLong(raw.size()), 9);
    packed.resize(size);
    return "  <layer name=\"" + name + "\" width=\"" + std::to_string(width) + "\" height=\"" +
           std::to_string(height) + "\">\n   <data encoding=\"base64\" compression=\"zlib\">" +
           base64Of(packed) + "</data>\n  </layer>\n";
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
