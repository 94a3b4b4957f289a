#include "engine/scene/SpriteFrameCache.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/base/Plist.h"
#include "engine/core/Director.h"
#include "engine/platform/AssetPath.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Renderer.h"

namespace eng {
namespace {

SpriteFrameCache* s_instance = nullptr;

// One plist entry as read, before a frame is made of it. readFrame fills it and fitsTexture checks
// it; rect keeps the unrotated width and height even when rotated is set.
struct FrameFields {
    Rect rect;
    bool rotated = false;
    Vec2 offset;
    Size originalSize;
};

// A missing value and one of another type both give "", so callers can treat either as not given.
std::string stringOf(const PlistValue* value) {
    return value && value->type == PlistValue::Type::String ? value->text : "";
}

// All four numbers must parse before out is touched: "{{2,4},{90,60}}" gives a 90 by 60 rectangle
// at (2,4).
bool readRect(const PlistValue* value, Rect& out) {
    float n[4];
    if (!value || value->type != PlistValue::Type::String || !parsePlistNumbers(value->text, n, 4)) {
        return false;
    }
    out = Rect(n[0], n[1], n[2], n[3]);
    return true;
}

bool readPair(const PlistValue* value, float& a, float& b) {
    float n[2];
    if (!value || value->type != PlistValue::Type::String || !parsePlistNumbers(value->text, n, 2)) {
        return false;
    }
    a = n[0];
    b = n[1];
    return true;
}

// An absent flag means false and is no error, while one that is present must convert to a boolean.
bool readFlag(const PlistValue* value, bool& out) {
    if (!value) {
        out = false;
        return true;
    }
    return value->toBool(out);
}

// The key names of one frame's fields; format 3 renamed those of formats 1 and 2.
struct FrameKeys {
    const char* rect;
    const char* rotated;
    const char* offset;
    const char* sourceSize;
};
constexpr FrameKeys kClassicKeys{"frame", "rotated", "offset", "sourceSize"};
constexpr FrameKeys kFormat3Keys{"textureRect", "textureRotated", "spriteOffset", "spriteSourceSize"};

// Reads one frame's dictionary in the atlas format given; false names the field at fault.
bool readFrame(const PlistValue& dict, int format, FrameFields& f, std::string& bad) {
    // A format of 0 or less means the plist named none; each frame then shows by its own keys
    // which set of names it uses.
    const bool format3 = format == 3 || (format <= 0 && dict.find("textureRect"));
    const FrameKeys& keys = format3 ? kFormat3Keys : kClassicKeys;
    if (!readRect(dict.find(keys.rect), f.rect)) {
        bad = "rect";
        return false;
    }
    if (!readFlag(dict.find(keys.rotated), f.rotated)) {
        bad = "rotation flag";
        return false;
    }
    const PlistValue* offset = dict.find(keys.offset);
    // The offset may be missing and then keeps its default; only a malformed one spoils the frame.
    if (offset && !readPair(offset, f.offset.x, f.offset.y)) {
        bad = "offset";
        return false;
    }
    const PlistValue* source = dict.find(keys.sourceSize);
    if (source && !readPair(source, f.originalSize.width, f.originalSize.height)) {
        bad = "source size";
        return false;
    }
    // Without a source size the frame counts as untrimmed.
    if (!source) {
        f.originalSize = f.rect.size;
    }
    return true;
}

// The rectangle must have a size and lie inside the texture (turned when rotated).
bool fitsTexture(const FrameFields& f, const Texture2D* texture) {
    // A rotated frame takes up its height across and its width down. A 90 by 60 frame at x 950 in
    // a texture 1024 wide ends at 1010 when rotated and fits; unrotated it would end at 1040 and
    // be refused.
    float w = f.rotated ? f.rect.size.height : f.rect.size.width;
    float h = f.rotated ? f.rect.size.width : f.rect.size.height;
    return f.rect.size.width > 0 && f.rect.size.height > 0 && f.rect.origin.x >= 0 && f.rect.origin.y >= 0 &&
           f.rect.origin.x + w <= float(texture->getPixelsWide()) &&
           f.rect.origin.y + h <= float(texture->getPixelsHigh()) && f.originalSize.width > 0 &&
           f.originalSize.height > 0;
}

// The frame's rectangle as whole texels of the texture (turned when rotated); empty when it does
// not lie on whole texels or is rotated (such sheets are not packed).
PixelRect wholeTexels(const FrameFields& f) {
    const Rect& r = f.rect;
    bool whole = r.origin.x == std::floor(r.origin.x) && r.origin.y == std::floor(r.origin.y) &&
                 r.size.width == std::floor(r.size.width) && r.size.height == std::floor(r.size.height);
    if (!whole || f.rotated) {
        return PixelRect{};
    }
    return PixelRect{int(r.origin.x), int(r.origin.y), int(r.size.width), int(r.size.height)};
}

// The parts a sheet of this plist is packed to when it loads (its frames' whole texels), so that
// its picture can be packed as it is decoded ahead. Empty when it would not be packed (a frame not
// on whole texels or rotated) or the plist is not plain; a frame outside the picture makes the
// packing ahead fail, and the sheet is then packed when it loads, as any other.
std::vector<PixelRect> framePartsOf(const PlistValue& root) {
    const PlistValue* frames = root.find("frames");
    const PlistValue* metadata = root.find("metadata");
    const PlistValue* formatValue = metadata && metadata->isDict() ? metadata->find("format") : nullptr;
    double format = 0;
    if (!frames || !frames->isDict() ||
        (formatValue && (!formatValue->toNumber(format) || format < 0 || format > 3))) {
        return {};
    }
    std::vector<PixelRect> parts;
    for (const auto& [name, dict] : frames->dict) {
        FrameFields fields;
        std::string bad;
        if (!dict.isDict() || !readFrame(dict, int(format), fields, bad)) {
            continue;
        }
        PixelRect part = wholeTexels(fields);
        if (part.width <= 0) {
            return {};
        }
        parts.push_back(part);
    }
    return parts;
}

// Moves a frame of a packed sheet to where its visible texels went, its offset such that they
// show where they showed; false when its rectangle is no part of the packing.
bool packedFrame(const Texture2D* texture, FrameFields& f) {
    PixelRect part = wholeTexels(f);
    for (const PackedPart& p : texture->packing()) {
        if (p.part == part && part.width > 0) {
            const float w = float(p.cut.width), h = float(p.cut.height);
            // The old picture's bottom left in the frame's cell (y up), and the cut's corner in it.
            const float left = (f.originalSize.width - f.rect.size.width) / 2 + f.offset.x;
            const float bottom = (f.originalSize.height - f.rect.size.height) / 2 + f.offset.y;
            const float cutLeft = float(p.cut.x - p.part.x);
            const float cutBottom = float(p.part.height - (p.cut.y - p.part.y) - p.cut.height);
            f.offset = Vec2(left + cutLeft - (f.originalSize.width - w) / 2,
                            bottom + cutBottom - (f.originalSize.height - h) / 2);
            f.rect = Rect(float(p.placed.x), float(p.placed.y), w, h);
            return true;
        }
    }
    return false;
}

std::string withPngExtension(const std::string& plistPath) {
    // Only a dot after the last slash starts an extension: "ui/sheet.plist" gives "ui/sheet.png",
    // but "ui.v2/sheet" gives "ui.v2/sheet.png".
    size_t dot = plistPath.find_last_of('.');
    size_t slash = plistPath.find_last_of('/');
    std::string stem = dot != std::string::npos && (slash == std::string::npos || dot > slash)
                           ? plistPath.substr(0, dot)
                           : plistPath;
    return stem + ".png";
}

// The texture named by the plist lies beside it; without a name it is the plist's own name
// with ".png". False when the name leads out of the assets, as no name inside an asset may.
bool atlasTexturePath(const PlistValue* metadata, const std::string& sourceName,
                      const std::string& textureDir, std::string& path) {
    std::string textureName =
        metadata && metadata->isDict() ? stringOf(metadata->find("textureFileName")) : "";
    if (textureName.empty()) {
        // textureDir plays no part here: the path comes from sourceName alone, so a caller that
        // loads from text must pass a usable path there if its plist names no texture.
        path = withPngExtension(sourceName);
        return true;
    }
    return resolveAssetPath(textureDir, textureName, path);
}

} // namespace

SpriteFrameCache* SpriteFrameCache::getInstance() {
    if (!s_instance) {
        s_instance = new SpriteFrameCache();
    }
    return s_instance;
}

// Pointers from earlier getInstance calls are dead after this, and the next call makes a new,
// empty cache.
void SpriteFrameCache::destroyInstance() {
    delete s_instance;
    s_instance = nullptr;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plistPath) {
    FileUtils* files = FileUtils::getInstance();
    // Kept by the file the name stands for now: a language's own sheet under the same name is
    // another sheet.
    const std::string fullPath = files->fullPathForFilename(plistPath);
    auto loaded = m_sheets.find(fullPath);
    if (!fullPath.empty() && loaded != m_sheets.end()) {
        loaded->second.askedIn = m_changes;
        return true;
    }
    std::string text;
    if (fullPath.empty()) {
        warn("plist: %s: file not found", plistPath.c_str());
        return false;
    }
    if (!files->getContents(fullPath, text)) {
        warn("plist: %s: cannot be read", plistPath.c_str());
        return false;
    }
    Sheet sheet;
    if (!loadFrames(text, plistPath, FileUtils::directoryOf(plistPath), &sheet)) {
        return false;
    }
    sheet.askedIn = m_changes;
    // A sheet's frames are often first drawn in the middle of an animation; the renderer takes
    // the whole picture now, while the screen that asked for it is being built.
    if (Renderer* renderer = Director::getInstance()->getRenderer(); renderer && sheet.texture) {
        renderer->prepare(sheet.texture.get());
    }
    m_sheets[fullPath] = std::move(sheet);
    return true;
}

void SpriteFrameCache::preloadTextures(const std::vector<std::string>& plistPaths) {
    std::vector<std::string> textures;
    std::vector<std::vector<PixelRect>> parts;
    for (const std::string& plistPath : plistPaths) {
        std::string text;
        PlistValue root;
        std::string error;
        // Whatever is wrong with a plist is reported when it is loaded for real.
        if (isSpriteFramesWithFileLoaded(plistPath) ||
            FileUtils::getInstance()->fullPathForFilename(plistPath).empty() ||
            !FileUtils::getInstance()->getContents(plistPath, text) || !parsePlist(text, root, error) ||
            !root.isDict()) {
            continue;
        }
        std::string texture;
        if (atlasTexturePath(root.find("metadata"), plistPath, FileUtils::directoryOf(plistPath), texture)) {
            textures.push_back(texture);
            parts.push_back(framePartsOf(root));
        }
    }
    Director::getInstance()->getTextureCache()->preloadImages(textures, &parts);
}

bool SpriteFrameCache::addSpriteFramesWithData(const std::string& plistText, const std::string& sourceName,
                                               const std::string& textureDir) {
    // With no Sheet nothing records where these frames came from, so removeSheetsNoScreenAskedFor
    // leaves them alone; they stay until replaced or until removeSpriteFrames.
    return loadFrames(plistText, sourceName, textureDir, nullptr);
}

bool SpriteFrameCache::loadFrames(const std::string& plistText, const std::string& sourceName,
                                  const std::string& textureDir, Sheet* sheet) {
    PlistValue root;
    std::string error;
    if (!parsePlist(plistText, root, error)) {
        warn("plist: %s: %s", sourceName.c_str(), error.c_str());
        return false;
    }
    if (!root.isDict()) {
        warn("plist: %s: the top level is not a dictionary", sourceName.c_str());
        return false;
    }
    const PlistValue* frames = root.find("frames");
    if (!frames || !frames->isDict()) {
        warn("plist: %s: no \"frames\" dictionary", sourceName.c_str());
        return false;
    }
    int format = 0;
    const PlistValue* metadata = root.find("metadata");
    if (metadata && metadata->isDict()) {
        double value = 0;
        const PlistValue* formatValue = metadata->find("format");
        if (formatValue) {
            if (!formatValue->toNumber(value)) {
                warn("plist: %s: the format is not a number", sourceName.c_str());
                return false;
            }
            // Beyond int's range the conversion itself would be undefined.
            if (!(value > -1000 && value < 1000)) {
                warn("plist: %s: atlas format %g is not supported (1, 2 or 3)", sourceName.c_str(), value);
                return false;
            }
            format = int(value);
        }
    }
    if (format != 0 && format != 1 && format != 2 && format != 3) {
        warn("plist: %s: atlas format %d is not supported (1, 2 or 3)", sourceName.c_str(), format);
        return false;
    }

    std::string texturePath;
    if (!atlasTexturePath(metadata, sourceName, textureDir, texturePath)) {
        warn("plist: %s: names the texture \"%s\", which is outside the assets", sourceName.c_str(),
             stringOf(metadata->find("textureFileName")).c_str());
        return false;
    }
    Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(texturePath);
    if (!texture) {
        warn("plist: %s: cannot load its texture %s", sourceName.c_str(), texturePath.c_str());
        return false;
    }
    if (sheet) {
        sheet->texture = texture;
    }

    struct Read {
        const std::string* name;
        const PlistValue* dict;
        FrameFields fields;
    };
    std::vector<Read> read;
    for (const auto& [name, dict] : frames->dict) {
        if (!dict.isDict()) {
            warn("plist: %s: frame %s is not a dictionary", sourceName.c_str(), name.c_str());
            continue;
        }
        FrameFields fields;
        std::string bad;
        if (!readFrame(dict, format, fields, bad)) {
            warn("plist: %s: frame %s has a bad %s", sourceName.c_str(), name.c_str(), bad.c_str());
            continue;
        }
        // A sheet packed when it was loaded before: its frames are found in the packing.
        if (texture->packing().empty() ? !fitsTexture(fields, texture) : !packedFrame(texture, fields)) {
            warn("plist: %s: frame %s has a bad rect", sourceName.c_str(), name.c_str());
            continue;
        }
        read.push_back(Read{&name, &dict, fields});
    }
    // A sheet loaded from its file keeps only what its frames show.
    if (sheet && texture->packing().empty()) {
        std::vector<PixelRect> parts;
        for (const Read& r : read) {
            parts.push_back(wholeTexels(r.fields));
        }
        bool whole = std::all_of(parts.begin(), parts.end(), [](const PixelRect& p) { return p.width > 0; });
        if (whole && texture->packParts(parts)) {
            for (Read& r : read) {
                packedFrame(texture, r.fields);
            }
        }
    }

    size_t loaded = 0;
    for (const Read& r : read) {
        const FrameFields& fields = r.fields;
        SpriteFrame* frame =
            SpriteFrame::create(texture, fields.rect, fields.rotated, fields.offset, fields.originalSize);
        frame->setName(*r.name);
        m_frames[*r.name] = frame;
        if (sheet) {
            sheet->names.emplace_back(*r.name, frame);
        }
        ++loaded;
        // Format 3 may give a frame further names.
        if (const PlistValue* aliases = r.dict->find("aliases")) {
            for (const PlistValue& alias : aliases->array) {
                if (alias.type == PlistValue::Type::String && !alias.text.empty()) {
                    m_frames[alias.text] = frame;
                    if (sheet) {
                        sheet->names.emplace_back(alias.text, frame);
                    }
                }
            }
        }
    }
    if (loaded == 0 && !frames->dict.empty()) {
        warn("plist: %s: no usable frame", sourceName.c_str());
    }
    return true;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (!frame) {
        warn("plist: no frame to keep under %s", name.c_str());
        return;
    }
    // The name joins no sheet. If the frame itself came from a sheet, a further name for it adds a
    // hold that inUse does not expect, which keeps that sheet loaded.
    m_frames[name] = frame;
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    SpriteFrame* frame = findSpriteFrame(name);
    if (!frame) {
        warn("plist: no frame named %s", name.c_str());
    }
    return frame;
}

SpriteFrame* SpriteFrameCache::findSpriteFrame(const std::string& name) const {
    auto found = m_frames.find(name);
    return found == m_frames.end() ? nullptr : found->second.get();
}

bool SpriteFrameCache::isSpriteFramesWithFileLoaded(const std::string& plistPath) const {
    const std::string fullPath = FileUtils::getInstance()->fullPathForFilename(plistPath);
    return !fullPath.empty() && m_sheets.count(fullPath) > 0;
}

bool SpriteFrameCache::inUse(const Sheet& sheet) const {
    // How many of the cache's names hold each of the sheet's frames still under them.
    std::unordered_map<const SpriteFrame*, unsigned> cached;
    // Another sheet may have taken over a name since, so the recorded frame is only compared here
    // and is followed later only if the cache still holds it.
    for (const auto& [name, frame] : sheet.names) {
        auto found = m_frames.find(name);
        if (found != m_frames.end() && found->second.get() == frame) {
            ++cached[frame];
        }
    }
    for (const auto& [frame, holds] : cached) {
        // A frame with one alias has 2 holds from the cache, so a count of 3 means that someone
        // else has it.
        if (frame->getReferenceCount() > holds) {
            return true; // a sprite shows it or an animation plays it
        }
    }
    // The texture cache, the sheet and each cached frame hold the picture; anything more is a
    // sprite or an older frame of it.
    return sheet.texture && sheet.texture->getReferenceCount() > 2 + cached.size();
}

size_t SpriteFrameCache::removeSheetsNoScreenAskedFor() {
    size_t removed = 0;
    for (auto it = m_sheets.begin(); it != m_sheets.end();) {
        // A sheet asked for while m_changes is 4 survives the call made at 4, which raises it to
        // 5. The next call removes the sheet unless it was asked for again or is in use.
        if (it->second.askedIn < m_changes && !inUse(it->second)) {
            for (const auto& [name, frame] : it->second.names) {
                auto found = m_frames.find(name);
                // A name that another sheet has since taken over must stay, as it now leads to
                // that sheet's frame.
                if (found != m_frames.end() && found->second.get() == frame) {
                    m_frames.erase(found);
                }
            }
            // erase returns the next entry, which is why the loop header has no step of its own.
            it = m_sheets.erase(it);
            ++removed;
        } else {
            ++it;
        }
    }
    ++m_changes;
    return removed;
}

// Drops everything without asking inUse. Sprites keep the frames they hold, and any sheet asked
// for afterwards is read from its file again.
void SpriteFrameCache::removeSpriteFrames() {
    m_frames.clear();
    m_sheets.clear();
}

} // namespace eng
