#pragma once
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/Texture2D.h"

namespace eng {

// Frames loaded from XML-plist atlases (formats 2 and 3), looked up by name. Each screen loads the
// sheets it shows when it is made; a sheet loaded from a file stays until a screen change after
// which no screen has asked for it again and nothing shows or plays its frames.
class SpriteFrameCache {
public:
    static SpriteFrameCache* getInstance();
    static void destroyInstance();

    // Loads every frame of the atlas; its texture is the plist's "textureFileName" (relative to
    // the plist) or else the plist's name with ".png". Loading the same file again only notes
    // that a screen still wants it. False, with a log line naming the file, when the file or its
    // texture cannot be read.
    bool addSpriteFramesWithFile(const std::string& plistPath);
    // Starts decoding the textures of these atlases on a worker thread (TextureCache::
    // preloadImages), so that loading them later is quick.
    void preloadTextures(const std::vector<std::string>& plistPaths);
    // Parses an atlas held in memory (used by the loader and by fuzzing); the texture is found
    // through textureDir when the plist names one. Its frames stay until removeSpriteFrames().
    bool addSpriteFramesWithData(const std::string& plistText, const std::string& sourceName,
                                 const std::string& textureDir);
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    // Null, with a log line, when no frame has that name.
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;
    // Null, quietly, when no frame has that name: for a caller that reports the miss itself.
    SpriteFrame* findSpriteFrame(const std::string& name) const;
    bool isSpriteFramesWithFileLoaded(const std::string& plistPath) const;
    // At a screen change (the director calls it, after the animation cache's turn): lets go of
    // the sheets asked for before the last change whose frames and picture nothing but the caches
    // hold. Returns how many sheets went.
    size_t removeSheetsNoScreenAskedFor();
    void removeSpriteFrames();
    size_t size() const { return m_frames.size(); }

private:
    struct Sheet {
        RefPtr<Texture2D> texture;
        // Every name it gave a frame (the frame may since have been replaced under that name).
        std::vector<std::pair<std::string, SpriteFrame*>> names;
        unsigned askedIn = 0; // the screen change count when a screen last asked for it
    };
    bool loadFrames(const std::string& plistText, const std::string& sourceName,
                    const std::string& textureDir, Sheet* sheet);
    bool inUse(const Sheet& sheet) const;
    std::unordered_map<std::string, RefPtr<SpriteFrame>> m_frames;
    std::unordered_map<std::string, Sheet> m_sheets;
    unsigned m_changes = 0;
};

} // namespace eng
