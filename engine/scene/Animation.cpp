/*
 * Builds frame animations and keeps them by name in one shared cache, made on first use. An entry
 * is stamped with the current screen change count when added; the sweep at a screen change weighs
 * that stamp and the reference count to decide what goes.
 */
#include "engine/scene/Animation.h"

#include <algorithm>

#include "engine/base/Log.h"

namespace eng {
namespace {

AnimationCache* s_instance = nullptr;

} // namespace

Animation* Animation::create(const RefVector<SpriteFrame>& frames, float delayPerUnit, unsigned loops) {
    if (frames.empty()) {
        warn("animation: no frames");
        return nullptr;
    }
    auto* animation = new Animation();
    animation->m_frames = frames;
    // A negative delay becomes 0 and zero loops become 1, so getDuration() cannot be negative.
    animation->m_delayPerUnit = std::max(0.0f, delayPerUnit);
    animation->m_loops = std::max(1u, loops);
    animation->autorelease();
    return animation;
}

AnimationCache* AnimationCache::getInstance() {
    if (!s_instance) {
        s_instance = new AnimationCache();
    }
    return s_instance;
}

void AnimationCache::destroyInstance() {
    delete s_instance;
    s_instance = nullptr;
}

void AnimationCache::addAnimation(Animation* animation, const std::string& name) {
    if (!animation) {
        warn("animation: nothing to keep under %s", name.c_str());
        return;
    }
    // Adding a name again replaces its entry and renews the stamp, which carries it through the
    // next sweep.
    m_animations[name] = Entry{animation, m_changes};
}

Animation* AnimationCache::getAnimation(const std::string& name) const {
    auto found = m_animations.find(name);
    if (found == m_animations.end()) {
        warn("animation: no animation named %s", name.c_str());
        return nullptr;
    }
    return found->second.animation.get();
}

void AnimationCache::removeAnimation(const std::string& name) {
    m_animations.erase(name);
}

size_t AnimationCache::removeAnimationsNoScreenAdded() {
    size_t removed = 0;
    for (auto it = m_animations.begin(); it != m_animations.end();) {
        // An entry stamped 3 survives the sweep run at count 3 and can go in the one at 4. A
        // reference count of 1 is the cache's own.
        if (it->second.addedIn < m_changes && it->second.animation->getReferenceCount() == 1) {
            it = m_animations.erase(it);
            ++removed;
        } else {
            ++it;
        }
    }
    // Must follow the loop: advanced earlier, it would make animations added since the last sweep
    // removable at once.
    ++m_changes;
    return removed;
}

} // namespace eng
