#include "engine/core/Transition.h"

#include <algorithm>

#include "engine/base/Create.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/render/Renderer.h"

namespace eng {
namespace {

constexpr double kTolerance = 1e-6;

} // namespace

TransitionFade* TransitionFade::create(float duration, Scene* scene) {
    return createWith(new (std::nothrow) TransitionFade(),
                      [&](TransitionFade* fade) { return fade->initWithScene(duration, scene); });
}

bool TransitionFade::initWithScene(float duration, Scene* scene) {
    if (!scene) {
        warn("transition: fade without a scene to bring in");
        return false;
    }
    if (!Scene::init()) {
        return false;
    }
    m_duration = std::max(0.0f, duration);
    m_inScene = scene;
    scheduleUpdate();
    return true;
}

void TransitionFade::onEnter() {
    Scene::onEnter();
    if (m_inScene) {
        m_inScene->onEnter();
    }
    if (m_outScene) {
        m_outScene->onExitTransitionDidStart();
    }
}

void TransitionFade::onExit() {
    Scene::onExit();
    // Torn down before its end (the director went away): both scenes leave with it.
    if (!m_finished) {
        if (m_outScene && m_outScene->isRunning()) {
            m_outScene->onExit();
        }
        if (m_inScene && m_inScene->isRunning()) {
            m_inScene->onExit();
        }
    }
}

void TransitionFade::update(float dt) {
    m_elapsed += dt;
    markDirty();
    // The director swaps the scenes at the start of the next frame, outside any callback.
    if (m_elapsed + kTolerance >= m_duration) {
        finish();
    }
}

void TransitionFade::finish() {
    m_finished = true;
}

void TransitionFade::visit(const DrawContext& context) {
    double progress = m_duration > 0 ? std::clamp(m_elapsed / m_duration, 0.0, 1.0) : 1.0;
    // First half: the old scene darkens to black; second half: the new one comes out of it.
    Scene* shown = progress < 0.5 ? m_outScene.get() : m_inScene.get();
    double darkness = progress < 0.5 ? progress * 2 : (1.0 - progress) * 2;
    if (shown) {
        shown->visit(context);
    }
    if (context.renderer) {
        Size size = Director::getInstance()->getVisibleSize();
        Vec2 corners[4] = {context.world.apply({0, 0}), context.world.apply({size.width, 0}),
                           context.world.apply({size.width, size.height}),
                           context.world.apply({0, size.height})};
        Color4B black{0, 0, 0, uint8_t(std::clamp(darkness, 0.0, 1.0) * 255.0 + 0.5)};
        context.renderer->fillQuad(corners, black);
    }
}

} // namespace eng
