/*
 * Plays an Animation on a sprite by mapping progress to a frame index. The start caches the sprite
 * and the frame it shows, updates change the picture only when the index changes, and the stop may
 * put the cached frame back. On a target that is not a sprite the updates do nothing.
 */
#include "engine/action/IntervalActions.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/scene/Animation.h"
#include "engine/scene/Sprite.h"

namespace eng {

Animate* Animate::create(Animation* animation) {
    if (!animation) {
        warn("action: animate without an animation");
        return nullptr;
    }
    auto* animate = new Animate();
    animate->m_animation = animation;
    animate->initWithDuration(animation->getDuration());
    animate->autorelease();
    return animate;
}

Animate* Animate::clone() const {
    return create(m_animation.get());
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // No index equals -1, so the first update sets a frame even if that is frame 0.
    m_lastFrame = -1;
    auto* sprite = dynamic_cast<Sprite*>(target);
    m_sprite = sprite;
    if (!sprite) {
        warn("action: animate runs on a %s, not a sprite; nothing is shown",
             target ? target->getTypeName().c_str() : "null target");
    }
    m_originalFrame = sprite ? sprite->getSpriteFrame() : nullptr;
}

void Animate::update(float t) {
    // A stop (which clears the target) ends the showing too.
    Sprite* sprite = m_target ? m_sprite : nullptr;
    const RefVector<SpriteFrame>& frames = m_animation->getFrames();
    if (!sprite || frames.empty()) {
        return;
    }
    // Each frame shows for an equal share of one loop; the end shows the last frame.
    size_t count = frames.size();
    double position = double(t) * double(count) * double(m_animation->getLoops());
    // With 4 frames and 2 loops, t = 0.625 gives position 5, so frame 1. The small addition keeps
    // a product just under a whole number from showing the previous frame. At t = 1 the modulo
    // would wrap to frame 0, hence the separate case.
    size_t index = t >= 1.0f ? count - 1 : size_t(std::floor(position + 1e-6)) % count;
    if (int(index) == m_lastFrame) {
        return;
    }
    m_lastFrame = int(index);
    sprite->setSpriteFrame(frames[index]);
}

void Animate::stop() {
    // The restore depends on m_target, so it has to come before the base stop.
    if (Sprite* sprite = m_target ? m_sprite : nullptr) {
        if (m_animation->getRestoreOriginalFrame() && m_originalFrame) {
            sprite->setSpriteFrame(m_originalFrame.get());
        }
    }
    m_originalFrame.reset();
    m_sprite = nullptr;
    ActionInterval::stop();
}

} // namespace eng
