// Reading TMX map files: orthogonal maps with image tile sets and tile layers (also inside
// group layers). Object groups, image layers and properties are skipped; infinite maps, zstd
// data, image-collection tile sets and other orientations are refused with a log line.
#include <tinyxml2.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/AssetPath.h"
#include "engine/platform/FileProblem.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/TMXLayerData.h"
#include "engine/scene/TMXTiledMap.h"

namespace eng {
namespace {

using tinyxml2::XMLElement;

// With both sides held to 4096 the product of width and height is at most 16,777,216, so the
// multiplications below cannot overflow. kMaxCells still refuses much of that range: 4096 by 256
// tiles just fits, 4096 by 257 does not.
constexpr int kMaxSide = 4096; // tiles along one edge of a map
// Tiles of all layers together: a few kilobytes of compressed data can claim a million tiles a
// layer, and every tile read is kept.
constexpr size_t kMaxCells = 1 << 20;
constexpr int kMaxTilePixels = 4096;     // width or height of one tile
// Keeps the tile arithmetic within an int: one-pixel tiles in a 16384 by 16384 image make
// 268,435,456 tiles, and adding the largest accepted firstgid still fits an unsigned.
constexpr int kMaxImagePixels = 1 << 14; // width or height of a tile set image
constexpr size_t kMaxLayers = 256;
constexpr size_t kMaxTilesets = 256;
// With these bits cleared a tile number is at most 536,870,911, which is also the highest firstgid
// that readTileset accepts.
constexpr uint32_t kFlipBits = 0x80000000u | 0x40000000u | 0x20000000u;
// Tags and attributes ("<" and "=") a map may hold; each becomes a node of the XML tree, which
// is built whole before any limit above is looked at.
constexpr size_t kMaxMarkup = 1 << 17;

using Reporter = FileProblem;

// Where the files a map names (tile set files, their pictures) may be. A map named among the
// assets ("tmx/1-1.tmx") names files among them: a name may not climb above the assets. A map
// given by its path (--map, check) may also name files in its own folder and below it; nothing
// else, symbolic links followed, so that a map cannot have the game read "../../../../etc/passwd".
class MapFolders {
public:
    // The first character of mapDir chooses the mode for the object's whole life. Without a
    // leading slash, an empty mapDir included, m_roots stays empty because resolve never looks at
    // it in that mode.
    explicit MapFolders(const std::string& mapDir) : m_byPath(!mapDir.empty() && mapDir[0] == '/') {
        if (!m_byPath) {
            return;
        }
        // The roots are made canonical once here because resolve compares them with canonical
        // names; a root still holding a symbolic link would match nothing.
        m_roots.push_back(canonical(mapDir));
        for (const std::string& folder : FileUtils::getInstance()->getSearchPaths()) {
            m_roots.push_back(canonical(folder));
        }
    }

    // name as found in a file of the map in folder base; false when it lies outside.
    bool resolve(const std::string& base, const std::string& name, std::string& out) const {
        std::string resolved;
        // For a map among the assets this answer is the whole decision. The check against the
        // roots below is an extra one for absolute results of a map given by its path.
        if (!resolveAssetPath(base, name, resolved)) {
            return false;
        }
        if (m_byPath && resolved[0] == '/') {
            const std::filesystem::path real = canonical(resolved);
            bool inside = false;
            for (const std::filesystem::path& root : m_roots) {
                // Paths are compared component by component, not character by character: the root
                // /maps holds /maps/a/b.png but not /maps2/b.png. A root holds the file when all
                // its components are matched before the two paths differ.
                inside = inside || std::mismatch(root.begin(), root.end(), real.begin(), real.end()).first ==
                                       root.end();
            }
            if (!inside) {
                return false;
            }
        }
        // out is written only on success, and with the path as resolved, not with the canonical
        // form used for the comparison.
        out = resolved;
        return true;
    }
    // Why name could not be resolved, for "tile set file NAME is ...".
    const char* where(const char* name) const {
        // The wording depends on the name alone here, so this is meant to be called only after
        // resolve has refused that name.
        if (name && name[0] == '/') {
            return "an absolute path: name it relative to the map's folder (as Tiled does)";
        }
        return m_byPath ? "outside the map's folder and the assets" : "outside the assets";
    }

private:
    static std::filesystem::path canonical(const std::string& path) {
        std::error_code ec;
        // The weak form follows links in the part of the path that exists and accepts a missing
        // rest, so a file that is not there still gets a comparable path. With the error code it
        // reports failure instead of throwing, and the path is then only tidied as text.
        std::filesystem::path real = std::filesystem::weakly_canonical(path, ec);
        return (ec ? std::filesystem::path(path) : real).lexically_normal();
    }
    bool m_byPath;
    std::vector<std::filesystem::path> m_roots;
};

// Refuses, before the XML tree is built, a text no map can be: too long, holding a NUL (which
// would end the XML reader's text early) or more markup than any map needs.
bool withinTextLimits(const std::string& text, const Reporter& report) {
    if (text.size() > TMX_MAX_FILE_BYTES) {
        return report.fail("%zu bytes, more than the %zu a map may have", text.size(), TMX_MAX_FILE_BYTES);
    }
    size_t markup = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\0') {
            return report.fail("holds a NUL byte at offset %zu; a map is text", i);
        }
        // Counted over the raw text, so closing tags and the padding of base64 data count too. A
        // tile element with a gid attribute costs two, one for the bracket and one for the equals
        // sign, so a map written that way reaches the limit of 131,072 before it has 65,536 cells.
        if ((c == '<' || c == '=') && ++markup > kMaxMarkup) {
            return report.fail("more than %zu tags and attributes; refused before reading on", kMaxMarkup);
        }
    }
    return true;
}

// An integer attribute within [low, high]; absent means `fallback` unless required.
bool readInt(const XMLElement& element, const char* name, int low, int high, bool required, int fallback,
             int& out, const Reporter& report, const char* what) {
    // An attribute that is present but empty does not take the fallback; it fails the number test
    // below.
    const char* text = element.Attribute(name);
    if (!text) {
        if (required) {
            return report.fail("%s has no %s", what, name);
        }
        out = fallback;
        return true;
    }
    int value = 0;
    if (element.QueryIntAttribute(name, &value) != tinyxml2::XML_SUCCESS) {
        return report.fail("%s has %s=\"%s\", not a number", what, name, text);
    }
    if (value < low || value > high) {
        return report.fail("%s has %s=%d, outside %d..%d", what, name, value, low, high);
    }
    // out changes only when the value is accepted or the fallback applies, so after a failure it
    // still holds what the caller put there.
    out = value;
    return true;
}

// Fills the geometry and image of a tile set from a <tileset> element (inline or the root of a
// .tsx file); imageDir is the folder its image name is relative to.
bool readTilesetBody(const XMLElement& element, const std::string& imageDir, const MapFolders& folders,
                     TMXTilesetInfo& set, const Reporter& report) {
    // For an external tile set readTileset has already put the file's path into set.name, so
    // messages have something to show when the element carries no name of its own.
    std::string what = "tile set \"" + set.name + "\"";
    if (const char* name = element.Attribute("name")) {
        set.name = name;
        what = "tile set \"" + set.name + "\"";
    }
    // Taken only after the last change to what: assigning to the string again would leave this
    // pointer dangling for all the messages below.
    const char* w = what.c_str();
    if (!readInt(element, "tilewidth", 1, kMaxTilePixels, true, 0, set.tileWidth, report, w) ||
        !readInt(element, "tileheight", 1, kMaxTilePixels, true, 0, set.tileHeight, report, w) ||
        !readInt(element, "spacing", 0, kMaxTilePixels, false, 0, set.spacing, report, w) ||
        !readInt(element, "margin", 0, kMaxTilePixels, false, 0, set.margin, report, w)) {
        return false;
    }
    const XMLElement* image = element.FirstChildElement("image");
    if (!image || !image->Attribute("source")) {
        return report.fail("%s has no image (tile sets of separate images are not supported)", w);
    }
    // The name is resolved but the picture is not opened. The sizes used below are those the
    // element claims; TMXTiledMap::initWithInfo compares them with the real picture later.
    if (!folders.resolve(imageDir, image->Attribute("source"), set.imagePath)) {
        return report.fail("%s names the image \"%s\", which is %s", w, image->Attribute("source"),
                           folders.where(image->Attribute("source")));
    }
    if (!readInt(*image, "width", 1, kMaxImagePixels, true, 0, set.imageWidth, report, w) ||
        !readInt(*image, "height", 1, kMaxImagePixels, true, 0, set.imageHeight, report, w)) {
        return false;
    }
    // The last tile of a row needs no spacing after it, hence the added spacing. A 256 pixel wide
    // image with margin 1, spacing 2 and 16 pixel tiles gives (256 - 2 + 2) / 18, so 14 columns. A
    // margin larger than the image makes the result zero or negative, which the next test refuses.
    // Both tile sides are at least 1 by now, so the division is never by zero.
    int fitColumns = (set.imageWidth - 2 * set.margin + set.spacing) / (set.tileWidth + set.spacing);
    int fitRows = (set.imageHeight - 2 * set.margin + set.spacing) / (set.tileHeight + set.spacing);
    if (fitColumns < 1 || fitRows < 1) {
        return report.fail("%s: its %dx%d image holds no %dx%d tile", w, set.imageWidth, set.imageHeight,
                           set.tileWidth, set.tileHeight);
    }
    // The file may use fewer columns than fit but not more, and an absent attribute means as many
    // as fit.
    if (!readInt(element, "columns", 1, fitColumns, false, fitColumns, set.columns, report, w)) {
        return false;
    }
    // The limit follows the columns actually used: 10 columns and 14 rows allow 140 tiles even if
    // 14 columns would fit. Each accepted tile number therefore has a rectangle within the claimed
    // image size, which rectForGid does not check itself.
    int fitCount = set.columns * fitRows;
    if (!readInt(element, "tilecount", 1, fitCount, false, fitCount, set.tileCount, report, w)) {
        return false;
    }
    return true;
}

// The first tile number always comes from the map's own element. The rest comes from that element
// too when it has no source attribute, and otherwise from the root of the file it names. A source
// attribute therefore makes any geometry written in the map itself irrelevant.
bool readTileset(const XMLElement& element, const std::string& mapDir, const MapFolders& folders,
                 TMXTilesetInfo& set, const Reporter& report) {
    int firstGid = 0;
    if (!readInt(element, "firstgid", 1, int(~kFlipBits), true, 0, firstGid, report, "a tile set")) {
        return false;
    }
    set.firstGid = unsigned(firstGid);
    const char* source = element.Attribute("source");
    if (!source) {
        return readTilesetBody(element, mapDir, folders, set, report);
    }
    std::string tsxPath;
    if (!folders.resolve(mapDir, source, tsxPath)) {
        return report.fail("tile set file \"%s\" is %s", source, folders.where(source));
    }
    std::string text;
    if (!FileUtils::getInstance()->getContents(tsxPath, text, TMX_MAX_FILE_BYTES)) {
        return report.fail("tile set file %s cannot be read", tsxPath.c_str());
    }
    // The limits are reported under the tile set file's own path, and the line after it names the
    // map, so the log shows both the cause and where it was used.
    if (!withinTextLimits(text, Reporter("tmx", tsxPath))) {
        return report.fail("tile set file %s is refused", tsxPath.c_str());
    }
    // Elements belong to this document and die with it, so readTilesetBody has to copy what it
    // keeps into set before this function returns.
    tinyxml2::XMLDocument document;
    if (document.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS) {
        return report.fail("tile set file %s is not valid XML (%s)", tsxPath.c_str(), document.ErrorStr());
    }
    const XMLElement* root = document.RootElement();
    if (!root || std::strcmp(root->Name(), "tileset") != 0) {
        return report.fail("tile set file %s has no <tileset>", tsxPath.c_str());
    }
    set.name = tsxPath;
    // An image named in an external file is relative to that file's folder, not to the map's,
    // while the same MapFolders still decides whether it may be used.
    return readTilesetBody(*root, FileUtils::directoryOf(tsxPath), folders, set, report);
}

// Relies on the ascending, non-overlapping order that readTilesets enforces: from the back, the
// first set starting at or below gid is the only one that can hold it. With sets starting at 1 (10
// tiles) and 21, number 25 belongs to the second, and 15 falls in the gap and gives null.
const TMXTilesetInfo* tilesetFor(const std::vector<TMXTilesetInfo>& sets, uint32_t gid) {
    for (auto it = sets.rbegin(); it != sets.rend(); ++it) {
        if (gid >= it->firstGid) {
            return gid - it->firstGid < uint32_t(it->tileCount) ? &*it : nullptr;
        }
    }
    return nullptr;
}

// What a layer inherits from the groups around it. Groups leave no entry of their own in the map,
// so their visibility and opacity have to be folded into each layer.
struct LayerContext {
    bool visible = true;
    float opacity = 1;
};

// Appends layers to a map whose size and tile sets are already filled in, since both are used to
// check each layer. It holds references to the map and the reporter, which must outlive it. After
// a failure the layers read before it remain in the map, so the caller has to discard it.
class MapReader {
public:
    MapReader(TMXMapInfo& map, const Reporter& report) : m_map(map), m_report(report) {}

    // Tile layers in document order, descending into group layers.
    bool readLayers(const XMLElement& parent, const LayerContext& context) {
        for (const XMLElement* child = parent.FirstChildElement(); child;
             child = child->NextSiblingElement()) {
            const char* name = child->Name();
            if (std::strcmp(name, "layer") == 0) {
                if (!readLayer(*child, context)) {
                    return false;
                }
            } else if (std::strcmp(name, "group") == 0) {
                // A copy, so that a group's settings reach its own children but not the siblings
                // that follow it.
                LayerContext inner = context;
                if (!readVisibility(*child, inner, "a group layer")) {
                    return false;
                }
                if (!readLayers(*child, inner)) {
                    return false;
                }
            }
        }
        return true;
    }

private:
    bool readVisibility(const XMLElement& element, LayerContext& context, const char* what) {
        int visible = 1;
        if (!readInt(element, "visible", 0, 1, false, 1, visible, m_report, what)) {
            return false;
        }
        float opacity = 1;
        if (element.Attribute("opacity") &&
            element.QueryFloatAttribute("opacity", &opacity) != tinyxml2::XML_SUCCESS) {
            return m_report.fail("%s has an opacity that is not a number", what);
        }
        // Written as a negated range so that a NaN, which fails every comparison, is refused as
        // well.
        if (!(opacity >= 0 && opacity <= 1)) {
            return m_report.fail("%s has opacity %g, outside 0..1", what, double(opacity));
        }
        // A layer shows only if it and all its groups do, and opacities multiply: a layer of 0.5
        // in a group of 0.5 ends at 0.25.
        context.visible = context.visible && visible != 0;
        context.opacity *= opacity;
        return true;
    }

    bool readLayer(const XMLElement& element, const LayerContext& outer) {
        if (m_map.layers.size() >= kMaxLayers) {
            return m_report.fail("more than %zu layers", kMaxLayers);
        }
        // Counts from 1 across the whole file, groups included, because all layers go into one
        // list. It identifies layers in messages even when they have no name.
        size_t number = m_map.layers.size() + 1;
        std::string what = "layer " + std::to_string(number);
        TMXLayerInfo layer;
        layer.name = element.Attribute("name") ? element.Attribute("name") : "";
        LayerContext context = outer;
        if (!readVisibility(element, context, what.c_str()) ||
            !readInt(element, "width", 1, kMaxSide, true, 0, layer.width, m_report, what.c_str()) ||
            !readInt(element, "height", 1, kMaxSide, true, 0, layer.height, m_report, what.c_str())) {
            return false;
        }
        layer.visible = context.visible;
        layer.opacity = context.opacity;
        if (layer.width != m_map.width || layer.height != m_map.height) {
            return m_report.fail("%s is %dx%d tiles, the map %dx%d", what.c_str(), layer.width, layer.height,
                                 m_map.width, m_map.height);
        }
        const XMLElement* data = element.FirstChildElement("data");
        if (!data) {
            return m_report.fail("%s has no <data>", what.c_str());
        }
        size_t expected = size_t(layer.width) * size_t(layer.height);
        // Checked before decoding, so a small compressed text cannot make the decoder produce
        // tiles beyond the budget. A 1024 by 256 map has 262,144 cells and can thus hold four
        // layers.
        if (m_cells + expected > kMaxCells) {
            return m_report.fail(
                "%s would bring the tiles of all layers to %zu, more than the %zu a map may have",
                what.c_str(), m_cells + expected, kMaxCells);
        }
        m_cells += expected;
        std::string error;
        if (!decodeLayerData(*data, expected, layer.gids, error)) {
            return m_report.fail("%s: %s", what.c_str(), error.c_str());
        }
        // The decoder stops one past the expected number, so with too many tiles the true total is
        // unknown and the message says only "more than".
        if (layer.gids.size() != expected) {
            return m_report.fail("%s has %s%zu tiles, expected %zu", what.c_str(),
                                 layer.gids.size() > expected ? "more than " : "",
                                 layer.gids.size() > expected ? expected : layer.gids.size(), expected);
        }
        for (size_t i = 0; i < layer.gids.size(); ++i) {
            // The value 2147483653 is 5 with the top bit set and becomes 5. The flips are dropped
            // here, so nothing after the parser sees them. Zero marks an empty cell and needs no
            // tile set.
            uint32_t gid = layer.gids[i] & ~kFlipBits;
            if (gid != 0 && !tilesetFor(m_map.tilesets, gid)) {
                // Cells run row by row, so in a layer 80 tiles wide index 83 is reported as (3,
                // 1).
                return m_report.fail("%s has tile number %u at (%zu, %zu), which no tile set holds",
                                     what.c_str(), gid, i % size_t(layer.width), i / size_t(layer.width));
            }
            layer.gids[i] = gid;
        }
        m_map.layers.push_back(std::move(layer));
        return true;
    }

    TMXMapInfo& m_map;
    const Reporter& m_report;
    // Tiles of the layers read so far.
    size_t m_cells = 0;
};

// Must run before any layer is read, because readLayer looks up each tile number in the finished
// list.
bool readTilesets(const XMLElement& root, const std::string& mapDir, TMXMapInfo& map,
                  const Reporter& report) {
    const MapFolders folders(mapDir);
    for (const XMLElement* element = root.FirstChildElement("tileset"); element;
         element = element->NextSiblingElement("tileset")) {
        if (map.tilesets.size() >= kMaxTilesets) {
            return report.fail("more than %zu tile sets", kMaxTilesets);
        }
        TMXTilesetInfo set;
        if (!readTileset(*element, mapDir, folders, set, report)) {
            return false;
        }
        if (!map.tilesets.empty()) {
            const TMXTilesetInfo& previous = map.tilesets.back();
            // Keeps the list ascending and free of overlaps, on which both tilesetFor lookups
            // depend. After a set starting at 1 with 100 tiles the next may start at 101 or later;
            // gaps are allowed, a set listed out of order is not.
            if (set.firstGid < previous.firstGid + unsigned(previous.tileCount)) {
                return report.fail("tile set \"%s\" starts at %u, inside tile set \"%s\"", set.name.c_str(),
                                   set.firstGid, previous.name.c_str());
            }
        }
        map.tilesets.push_back(std::move(set));
    }
    return true;
}

} // namespace

Rect TMXTilesetInfo::rectForGid(unsigned gid) const {
    // A number below firstGid is treated as the first tile, and zero columns, as in a default-made
    // set, give column and row 0 instead of a division by zero. With firstGid 1, 14 columns, 16
    // pixel tiles, spacing 2 and margin 1, number 17 is local tile 16, column 2 and row 1, at (37,
    // 19).
    unsigned local = gid >= firstGid ? gid - firstGid : 0;
    int column = columns > 0 ? int(local % unsigned(columns)) : 0;
    int row = columns > 0 ? int(local / unsigned(columns)) : 0;
    return Rect(float(margin + column * (tileWidth + spacing)), float(margin + row * (tileHeight + spacing)),
                float(tileWidth), float(tileHeight));
}

// Checks run from the cheapest to the costliest: text limits, XML, the map's own attributes, then
// tile sets and finally layers, which need the results of both earlier steps. Each failure logs
// its reason and returns at once.
bool parseTMX(const std::string& text, const std::string& sourceName, const std::string& mapDir,
              TMXMapInfo& out, TMXRead what) {
    Reporter report("tmx", sourceName);
    if (!withinTextLimits(text, report)) {
        return false;
    }
    tinyxml2::XMLDocument document;
    if (document.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS) {
        return report.fail("not valid XML (%s)", document.ErrorStr());
    }
    const XMLElement* root = document.RootElement();
    if (!root || std::strcmp(root->Name(), "map") != 0) {
        return report.fail("no <map> element");
    }
    const char* orientation = root->Attribute("orientation");
    if (!orientation || std::strcmp(orientation, "orthogonal") != 0) {
        return report.fail("orientation \"%s\" is not supported (orthogonal maps only)",
                           orientation ? orientation : "");
    }
    int infinite = 0;
    if (!readInt(*root, "infinite", 0, 1, false, 0, infinite, report, "the map")) {
        return false;
    }
    if (infinite) {
        return report.fail("infinite maps are not supported");
    }
    // Everything is gathered in this local map and moved to out only at the two successful ends,
    // so a failed parse leaves the caller's map as it was.
    TMXMapInfo map;
    map.sourceName = sourceName;
    if (!readInt(*root, "width", 1, kMaxSide, true, 0, map.width, report, "the map") ||
        !readInt(*root, "height", 1, kMaxSide, true, 0, map.height, report, "the map") ||
        !readInt(*root, "tilewidth", 1, kMaxTilePixels, true, 0, map.tileWidth, report, "the map") ||
        !readInt(*root, "tileheight", 1, kMaxTilePixels, true, 0, map.tileHeight, report, "the map")) {
        return false;
    }
    if (size_t(map.width) * size_t(map.height) > kMaxCells) {
        return report.fail("a map of %dx%d tiles is too large (at most %zu tiles)", map.width, map.height,
                           kMaxCells);
    }
    // In this mode out has its sizes and source name but empty tile set and layer lists, so it
    // does not describe a drawable map.
    if (what == TMXRead::Header) {
        out = std::move(map);
        return true;
    }
    if (!readTilesets(*root, mapDir, map, report)) {
        return false;
    }
    MapReader reader(map, report);
    // The default context, visible and fully opaque, is the neutral start for the combining done
    // in readVisibility.
    if (!reader.readLayers(*root, LayerContext{})) {
        return false;
    }
    out = std::move(map);
    return true;
}

} // namespace eng
