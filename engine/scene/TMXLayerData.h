#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace tinyxml2 {
class XMLElement;
}

namespace eng {

// Reads the tile numbers of a layer's <data> element in any encoding a map editor writes: CSV,
// base64 (optionally zlib or gzip compressed) or one <tile gid=".."/> element per cell. Flip bits
// are kept. At most `expected` + 1 numbers are produced, so the caller can tell "too many" from
// "right" without unbounded memory. False with a reason on malformed data.
bool decodeLayerData(const tinyxml2::XMLElement& data, size_t expected, std::vector<uint32_t>& gids,
                     std::string& error);

} // namespace eng
