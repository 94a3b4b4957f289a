#include "engine/core/Director.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "engine/action/Action.h"
#include "engine/action/ActionManager.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/bridge/Bridge.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Transition.h"
#include "engine/platform/View.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Animation.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/Texture2D.h"

namespace eng {

Director* Director::s_instance = nullptr;

Director::Director()
    : m_scheduler(std::make_unique<Scheduler>()), m_actionManager(std::make_unique<ActionManager>()),
      m_eventDispatcher(std::make_unique<EventDispatcher>()),
      m_textureCache(std::make_unique<TextureCache>()) {}

Director::~Director() {
    delete m_view;
}

Director* Director::getInstance() {
    if (!s_instance) {
        s_instance = new Director();
    }
    return s_instance;
}

void Director::destroyInstance() {
    Director* director = s_instance;
    if (!director) {
        return;
    }
    if (Scene* scene = director->m_runningScene.get()) {
        RefPtr<Scene> keep(scene);
        director->exitScene(scene);
    }
    director->m_runningScene.reset();
    director->m_nextScene.reset();
    director->m_eventDispatcher->removeAllEventListeners();
    director->m_scheduler->unscheduleAll();
    director->m_actionManager->removeAllActions();
    SpriteFrameCache::destroyInstance();
    AnimationCache::destroyInstance();
    AutoreleasePool::current().drain();
    director->m_textureCache->removeAllTextures();
    AutoreleasePool::current().drain();
    // Nodes destroyed from here on find no director and leave the services alone.
    s_instance = nullptr;
    delete director;
}

void Director::exitScene(Scene* scene) {
    if (scene->isRunning()) {
        scene->onExitTransitionDidStart();
        scene->onExit();
    }
    scene->cleanup();
}

namespace {
constexpr unsigned kFramesBetweenLookingForPicturesShownNoMore = 60;
// A new screen's pictures decoded ahead and its sounds decoded after its first frame are done
// by then (5 s), and what their decoding used is free.
constexpr unsigned kFramesFromAScreenChangeToGivingMemoryBack = 300;

// Free pages inside the heap go back to the system (glibc keeps them otherwise: about 1 MB at
// the play screen).
void giveFreeMemoryBack() {
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}
} // namespace

void Director::mainLoop(float dt) {
    if (!m_animating) {
        return;
    }
    applyPendingScene();
    Bridge::getInstance()->deliverPending();
    m_eventDispatcher->dispatchQueued();
    m_scheduler->update(dt);
    m_actionManager->update(dt);
    AutoreleasePool::current().clear();
    if (m_releaseAfterClear != ReleaseAfterClear::No) {
        // After a screen change, once the pool has let go of what it held: the screen that went
        // may have been made outside a frame (the first one, at start-up) and held by the pool
        // until now, and with it every picture it showed.
        releaseUnusedTextures(m_releaseAfterClear == ReleaseAfterClear::ScreenChanged);
        m_releaseAfterClear = ReleaseAfterClear::No;
        m_giveMemoryBackAtFrame = m_totalFrames + kFramesFromAScreenChangeToGivingMemoryBack;
    } else if (m_totalFrames % kFramesBetweenLookingForPicturesShownNoMore == 0) {
        // Within a screen too, a picture that went from it (a page closed, the goal tip tapped
        // away) need not stay decoded.
        if (m_textureCache->removeTexturesShownNoMore() > 0) {
            giveFreeMemoryBack();
        }
    }
    if (m_totalFrames == m_giveMemoryBackAtFrame) {
        m_giveMemoryBackAtFrame = ~0u;
        // A screen at rest: pictures it holds and has not shown yet (a page opened by a tap) can be
        // read again when they are, by a renderer that does so.
        if (m_renderer && m_renderer->readsPicturesAgain()) {
            m_textureCache->releasePixelsNotShownYet();
        }
        giveFreeMemoryBack();
    }
    if (m_needsRedraw && m_renderer) {
        drawScene();
    }
    m_textureCache->decodeAheadBetweenFrames();
    ++m_totalFrames;
    m_totalTime += dt;
    logFrameEnded();
}

void Director::runWithScene(Scene* scene) {
    if (!scene) {
        warn("director: runWithScene without a scene");
        return;
    }
    if (m_runningScene || m_nextScene) {
        replaceScene(scene);
        return;
    }
    m_runningScene = scene;
    scene->onEnter();
    scene->onEnterTransitionDidFinish();
    m_needsRedraw = true;
    m_giveMemoryBackAtFrame = m_totalFrames + kFramesFromAScreenChangeToGivingMemoryBack;
}

void Director::replaceScene(Scene* scene) {
    if (!scene) {
        warn("director: replaceScene without a scene");
        return;
    }
    // Applied at the start of the next frame, never inside the walk or a callback.
    m_nextScene = scene;
}

void Director::finishTransition() {
    RefPtr<TransitionFade> transition(dynamic_cast<TransitionFade*>(m_runningScene.get()));
    if (!transition) {
        return;
    }
    RefPtr<Scene> outScene(transition->getOutScene());
    RefPtr<Scene> inScene(transition->getInScene());
    transition->m_finished = true;
    if (outScene) {
        if (outScene->isRunning()) {
            outScene->onExit();
        }
        outScene->cleanup();
        transition->setOutScene(nullptr);
    }
    m_runningScene = inScene;
    transition->onExit();
    transition->cleanup();
    transition->m_inScene.reset();
    if (inScene) {
        inScene->onEnterTransitionDidFinish();
    }
    m_needsRedraw = true;
}

void Director::applyPendingScene() {
    auto* transition = dynamic_cast<TransitionFade*>(m_runningScene.get());
    // A transition ends at the start of the frame after its time ran out; a new scene change
    // during a transition first completes the transition.
    if (transition && (transition->m_finished || m_nextScene)) {
        finishTransition();
        m_releaseAfterClear = ReleaseAfterClear::ScreenChanged;
    }
    if (!m_nextScene) {
        return;
    }
    RefPtr<Scene> next = std::move(m_nextScene);
    m_nextScene.reset();
    RefPtr<Scene> old = m_runningScene;
    auto* fade = dynamic_cast<TransitionFade*>(next.get());
    if (fade) {
        fade->setOutScene(old.get());
        m_runningScene = next;
        fade->onEnter();
    } else {
        if (old) {
            exitScene(old.get());
        }
        m_runningScene = next;
        next->onEnter();
        next->onEnterTransitionDidFinish();
    }
    old.reset();
    // A fade still shows the old screen: its sheets go when it ends.
    if (!fade) {
        m_releaseAfterClear = ReleaseAfterClear::ScreenChanged;
    } else if (m_releaseAfterClear == ReleaseAfterClear::No) {
        m_releaseAfterClear = ReleaseAfterClear::Pictures;
    }
    m_needsRedraw = true;
}

void Director::releaseUnusedTextures(bool screenChanged) {
    // A screen that has gone lets go of its pictures; the caches would otherwise keep every
    // picture, sheet and animation of every screen visited (the menus would hold the play
    // screen's 11 MB of sweep and burst sheets). Animations go first: they hold sheets' frames.
    if (screenChanged) {
        AnimationCache::getInstance()->removeAnimationsNoScreenAdded();
        SpriteFrameCache::getInstance()->removeSheetsNoScreenAskedFor();
    }
    m_textureCache->removeUnusedTextures();
}

void Director::setOpenGLView(View* view) {
    if (view == m_view) {
        return;
    }
    delete m_view;
    m_view = view;
    m_needsRedraw = true;
}

Size Director::getVisibleSize() const {
    return m_view ? m_view->getVisibleSize() : Size(800, 1280);
}

Vec2 Director::getVisibleOrigin() const {
    return m_view ? m_view->getVisibleOrigin() : Vec2(0, 0);
}

void Director::drawScene() {
    if (!m_renderer) {
        return;
    }
    m_renderer->beginFrame(getVisibleSize());
    if (m_runningScene) {
        DrawContext context;
        context.renderer = m_renderer;
        m_runningScene->visit(context);
    }
    m_renderer->endFrame();
    m_needsRedraw = false;
    ++m_drawnFrames;
}

} // namespace eng
