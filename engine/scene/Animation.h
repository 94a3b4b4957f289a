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

// Named animations shared by the screens.
class AnimationCache {
public:
    static AnimationCache* getInstance();
    static void destroyInstance();
    void addAnimation(Animation* animation, const std::string& name);
    // Null, with a log line, when no animation has that name.
    Animation* getAnimation(const std::string& name) const;
    void removeAnimation(const std::string& name);

private:
    std::unordered_map<std::string, RefPtr<Animation>> m_animations;
};

} // namespace eng
