#pragma once
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/scene/SpriteFrame.h"

namespace eng {

// Frames loaded from XML-plist atlases (formats 2 and 3), looked up by name.
class SpriteFrameCache {
public:
    static SpriteFrameCache* getInstance();
    static void destroyInstance();

    // Loads every frame of the atlas; its texture is the plist's "textureFileName" (relative to
    // the plist) or else the plist's name with ".png". Loading the same file again does nothing.
    // False, with a log line naming the file, when the file or its texture cannot be read.
    bool addSpriteFramesWithFile(const std::string& plistPath);
    // Starts decoding the textures of these atlases on a worker thread (TextureCache::
    // preloadImages), so that loading them later is quick.
    void preloadTextures(const std::vector<std::string>& plistPaths);
    // Parses an atlas held in memory (used by the loader and by fuzzing); the texture is found
    // through textureDir when the plist names one.
    bool addSpriteFramesWithData(const std::string& plistText, const std::string& sourceName,
                                 const std::string& textureDir);
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    // Null, with a log line, when no frame has that name.
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;
    bool isSpriteFramesWithFileLoaded(const std::string& plistPath) const;
    void removeSpriteFrames();
    size_t size() const { return m_frames.size(); }

private:
    std::unordered_map<std::string, RefPtr<SpriteFrame>> m_frames;
    std::unordered_map<std::string, bool> m_loadedFiles;
};

} // namespace eng
