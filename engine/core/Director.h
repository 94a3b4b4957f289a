#pragma once
#include <memory>

#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"

namespace eng {

class ActionManager;
class EventDispatcher;
class Renderer;
class Scene;
class Scheduler;
class TextureCache;
class View;

// Owns time and the running scene. One frame, mainLoop(dt): deliver queued bridge messages,
// dispatch queued input, run the scheduler (timers and updates), then actions, drain the
// autorelease pool, and draw through the renderer when something visible changed.
class Director {
public:
    static Director* getInstance();
    // The director if one exists, without creating one (destructors and clean-up paths).
    static Director* peekInstance() { return s_instance; }
    // Tears down the running scene, caches and services, so a test can start afresh.
    static void destroyInstance();

    void mainLoop(float dt);

    void runWithScene(Scene* scene);
    // Replaces the running scene (or the one a transition is bringing in) at the start of the
    // next frame: the old scene's onExit runs and it is released; a TransitionFade delays this.
    void replaceScene(Scene* scene);
    // The running scene; a TransitionFade while one runs.
    Scene* getRunningScene() const { return m_runningScene.get(); }
    // A scene given to replaceScene that has not started running yet.
    bool hasPendingScene() const { return m_nextScene != nullptr; }
    bool isSendCleanupToScene() const { return true; }

    // Asks the program to end; the host stops its loop when it sees this.
    void end() { m_endRequested = true; }
    bool isEndRequested() const { return m_endRequested; }

    // The frame loop stops (background) and restarts (foreground).
    void stopAnimation() { m_animating = false; }
    void startAnimation() { m_animating = true; }
    bool isAnimating() const { return m_animating; }
    void setAnimationInterval(float seconds) { m_animationInterval = seconds; }
    float getAnimationInterval() const { return m_animationInterval; }
    void setDisplayStats(bool show) { m_displayStats = show; }

    // The director owns the view from then on: it deletes it when another view is set and when
    // the director is destroyed.
    void setOpenGLView(View* view);
    View* getOpenGLView() const { return m_view; }
    // The design area visible on the device (the design resolution under show-all).
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    Size getWinSize() const { return getVisibleSize(); }

    Scheduler* getScheduler() const { return m_scheduler.get(); }
    ActionManager* getActionManager() const { return m_actionManager.get(); }
    EventDispatcher* getEventDispatcher() const { return m_eventDispatcher.get(); }
    TextureCache* getTextureCache() const { return m_textureCache.get(); }

    // The renderer frames are drawn with (null: nothing is drawn). Not owned.
    void setRenderer(Renderer* renderer) {
        m_renderer = renderer;
        m_needsRedraw = true;
    }
    Renderer* getRenderer() const { return m_renderer; }
    // Something visible changed; the next frame is drawn.
    void setNeedsRedraw() { m_needsRedraw = true; }
    bool needsRedraw() const { return m_needsRedraw; }
    // Draws the running scene now, whatever changed (screenshots).
    void drawScene();

    unsigned getTotalFrames() const { return m_totalFrames; }
    double getTotalTime() const { return m_totalTime; }
    // Frames actually drawn (skipped when nothing changed).
    unsigned getDrawnFrames() const { return m_drawnFrames; }

    ~Director();

private:
    // Inline for the per-frame paths that ask for it (every node change marks the frame dirty).
    static Director* s_instance;
    Director();
    void applyPendingScene();
    void finishTransition();
    void exitScene(Scene* scene);
    // screenChanged: a new screen now runs alone (no fade shows the old one any more).
    void releaseUnusedTextures(bool screenChanged);
    // A screen change asks for it, done once the frame's updates are over and the autorelease
    // pool has let go of what it held.
    enum class ReleaseAfterClear { No, Pictures, ScreenChanged };
    ReleaseAfterClear m_releaseAfterClear = ReleaseAfterClear::No;

    std::unique_ptr<Scheduler> m_scheduler;
    std::unique_ptr<ActionManager> m_actionManager;
    std::unique_ptr<EventDispatcher> m_eventDispatcher;
    std::unique_ptr<TextureCache> m_textureCache;
    RefPtr<Scene> m_runningScene;
    RefPtr<Scene> m_nextScene;
    View* m_view = nullptr;
    Renderer* m_renderer = nullptr;
    float m_animationInterval = 1.0f / 60;
    bool m_animating = true;
    bool m_endRequested = false;
    bool m_displayStats = false;
    bool m_needsRedraw = true;
    unsigned m_totalFrames = 0;
    unsigned m_giveMemoryBackAtFrame = ~0u; // none due
    unsigned m_drawnFrames = 0;
    double m_totalTime = 0;
};

} // namespace eng
