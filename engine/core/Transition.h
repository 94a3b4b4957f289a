#pragma once
#include "engine/base/RefPtr.h"
#include "engine/scene/Scene.h"

namespace eng {

// A scene change that fades the old scene out to black, then the new one in. The director
// treats it as the running scene until it ends; then the old scene's onExit runs and it is
// released, the new scene becomes the running scene and gets onEnterTransitionDidFinish.
class TransitionFade : public Scene {
public:
    static TransitionFade* create(float duration, Scene* scene);
    Scene* getInScene() const { return m_inScene.get(); }
    Scene* getOutScene() const { return m_outScene.get(); }
    float getDuration() const { return m_duration; }

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    void visit(const DrawContext& context) override;

private:
    friend class Director;
    TransitionFade() = default;
    bool initWithScene(float duration, Scene* scene);
    void setOutScene(Scene* scene) { m_outScene = scene; }
    void finish();

    RefPtr<Scene> m_inScene;
    RefPtr<Scene> m_outScene;
    float m_duration = 0;
    double m_elapsed = 0;
    bool m_finished = false;
};

} // namespace eng
