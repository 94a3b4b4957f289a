/*
 * Turns the content of a layer's data element into a flat list of tile numbers. decodeLayerData
 * clears the caller's list, picks a decoder from the encoding attribute and lets it append;
 * without that attribute the tiles are read from child elements. The decoders stop once they hold
 * one number more than expected, so a surplus shows in the size of the list, while too few numbers
 * are no error here and are left to the caller. On false the error text is set, and the list may
 * still hold numbers read before the failure.
 */
#include "engine/scene/TMXLayerData.h"

#include <tinyxml2.h>

#include <cctype>
#include <cstring>

#include "engine/platform/Base64.h"
#include "engine/platform/Inflate.h"

namespace eng {
namespace {

bool isSpace(char c) {
    // The cast is needed because isspace is undefined for negative values, which a char outside
    // ASCII can have.
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// One CSV field: an unsigned 32-bit decimal number, spaces around it allowed.
bool parseCsvNumber(const char* begin, const char* end, uint32_t& out) {
    while (begin < end && isSpace(*begin)) {
        ++begin;
    }
    while (end > begin && isSpace(end[-1])) {
        --end;
    }
    // A field of spaces alone ends here too; decodeCsv then decides whether a blank is allowed at
    // that place.
    if (begin == end) {
        return false;
    }
    uint64_t value = 0;
    for (const char* p = begin; p < end; ++p) {
        if (*p < '0' || *p > '9') {
            return false;
        }
        value = value * 10 + uint64_t(*p - '0');
        // Testing after each digit keeps the 64-bit value from wrapping, however long the field
        // is. 2147483649, tile 1 with the top bit set, still passes; 4294967296 does not.
        if (value > UINT32_MAX) {
            return false;
        }
    }
    out = uint32_t(value);
    return true;
}

bool decodeCsv(const char* text, size_t expected, std::vector<uint32_t>& gids, std::string& error) {
    const char* p = text;
    const char* end = text + std::strlen(text);
    size_t field = 0;
    // Ends at expected + 1 numbers, so later fields are not looked at, not even for errors.
    while (p < end && gids.size() <= expected) {
        const char* comma = static_cast<const char*>(std::memchr(p, ',', size_t(end - p)));
        const char* fieldEnd = comma ? comma : end;
        uint32_t gid = 0;
        if (parseCsvNumber(p, fieldEnd, gid)) {
            gids.push_back(gid);
        } else {
            // Editors end lines with a comma; only the very last field may be empty.
            bool blank = true;
            for (const char* q = p; q < fieldEnd; ++q) {
                blank = blank && isSpace(*q);
            }
            // In "1,2," followed by a line break the last field is blank with no comma after it,
            // so it passes. In "1,,2" the blank second field is closed by a comma and is refused.
            if (!blank || comma) {
                error = "CSV field " + std::to_string(field + 1) + " is not a tile number";
                return false;
            }
        }
        ++field;
        p = comma ? comma + 1 : end;
    }
    return true;
}

bool decodeBase64(const char* text, const char* compression, size_t expected, std::vector<uint32_t>& gids,
                  std::string& error) {
    std::vector<uint8_t> bytes;
    if (!base64Decode(text, bytes)) {
        error = "data is not valid base64";
        return false;
    }
    if (compression) {
        std::string kind = compression;
        if (kind == "zlib" || kind == "gzip") {
            std::vector<uint8_t> raw;
            // One more tile than expected is enough to report the count.
            if (!inflateStream(bytes, (expected + 1) * 4, raw, error)) {
                error = kind + " data: " + error;
                return false;
            }
            // From here on bytes holds plain tile data, whether or not it came compressed.
            bytes.swap(raw);
        } else if (kind == "zstd") {
            error = "zstd compression is not supported (use zlib or gzip)";
            return false;
        } else {
            error = "unknown compression \"" + kind + "\"";
            return false;
        }
    }
    if (bytes.size() % 4 != 0) {
        error = "data is " + std::to_string(bytes.size()) + " bytes, not a whole number of tiles";
        return false;
    }
    size_t count = std::min(bytes.size() / 4, expected + 1);
    gids.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* b = &bytes[i * 4];
        // Each number is stored low byte first, so the bytes 5, 0, 0, 128 give 0x80000005.
        // Widening before the shift keeps the highest byte out of the sign bit of an int.
        gids.push_back(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24);
    }
    return true;
}

bool decodeTileElements(const tinyxml2::XMLElement& data, size_t expected, std::vector<uint32_t>& gids,
                        std::string& error) {
    for (const tinyxml2::XMLElement* tile = data.FirstChildElement(); tile && gids.size() <= expected;
         tile = tile->NextSiblingElement()) {
        if (std::strcmp(tile->Name(), "chunk") == 0) {
            error = "infinite maps (chunked data) are not supported";
            return false;
        }
        // Other elements are skipped and do not count as cells.
        if (std::strcmp(tile->Name(), "tile") != 0) {
            continue;
        }
        unsigned gid = 0;
        // A <tile/> without a gid is an empty cell.
        if (tile->QueryUnsignedAttribute("gid", &gid) == tinyxml2::XML_WRONG_ATTRIBUTE_TYPE) {
            error = "a <tile> has a gid that is not a number";
            return false;
        }
        gids.push_back(gid);
    }
    return true;
}

} // namespace

bool decodeLayerData(const tinyxml2::XMLElement& data, size_t expected, std::vector<uint32_t>& gids,
                     std::string& error) {
    gids.clear();
    const char* encoding = data.Attribute("encoding");
    const char* compression = data.Attribute("compression");
    if (data.FirstChildElement("chunk")) {
        error = "infinite maps (chunked data) are not supported";
        return false;
    }
    // GetText gives null for an element without text, and decodeCsv calls strlen on what it is
    // given.
    const char* text = data.GetText() ? data.GetText() : "";
    if (!encoding) {
        if (compression) {
            error = "compressed data needs base64 encoding";
            return false;
        }
        return decodeTileElements(data, expected, gids, error);
    }
    std::string kind = encoding;
    if (kind == "csv") {
        if (compression) {
            error = "CSV data cannot be compressed";
            return false;
        }
        return decodeCsv(text, expected, gids, error);
    }
    if (kind == "base64") {
        return decodeBase64(text, compression, expected, gids, error);
    }
    error = "unknown encoding \"" + kind + "\"";
    return false;
}

} // namespace eng
