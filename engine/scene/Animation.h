#pragma once
#include <string>
#include <unordered_map>

#include "engine/base/RefPtr.h"
#include "engine/base/RefVector.h"
#include "engine/scene/SpriteFrame.h"

namespace eng {

// A frame animation: frames shown for delayPerUnit seconds each.
class Animation : public Ref {
public:
    static Animation* create(const RefVector<SpriteFrame>& frames, float delayPerUnit, unsigned loops = 1);
    const RefVector<SpriteFrame>& getFrames() const { return m_frames; }
    float getDelayPerUnit() const { return m_delayPerUnit; }
    unsigned getLoops() const { return m_loops; }
    // false: the sprite keeps the last frame when the animation ends.
    void setRestoreOriginalFrame(bool restore) { m_restoreOriginalFrame = restore; }
    bool getRestoreOriginalFrame() const { return m_restoreOriginalFrame; }
    float getDuration() const { return m_delayPerUnit * float(m_frames.size()) * float(m_loops); }

private:
    Animation() = default;
    RefVector<SpriteFrame> m_frames;
    float m_delayPerUnit = 0;
    unsigned m_loops = 1;
    bool m_restoreOriginalFrame = false;
};

// Named animations shared by the screens. A screen adds the animations it plays when it is made;
// they stay until a screen change after which no screen has added them again and nothing plays
// them (they hold their frames, and so their sheets' pictures).
class AnimationCache {
public:
    static AnimationCache* getInstance();
    static void destroyInstance();
    void addAnimation(Animation* animation, const std::string& name);
    // Null, with a log line, when no animation has that name.
    Animation* getAnimation(const std::string& name) const;
    void removeAnimation(const std::string& name);
    // At a screen change (the director calls it): lets go of the animations added before the
    // last change that nothing but the cache holds. Returns how many went.
    size_t removeAnimationsNoScreenAdded();
    size_t size() const { return m_animations.size(); }

private:
    struct Entry {
        RefPtr<Animation> animation;
        unsigned addedIn = 0; // the screen change count when it was added
    };
    std::unordered_map<std::string, Entry> m_animations;
    unsigned m_changes = 0;
};

} // namespace eng
