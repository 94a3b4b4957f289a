// Scene changes: when they apply, the fade's life-cycle order, redraw only on change.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core_support.h"
#include "engine/action/IntervalActions.h"
#include "engine/bridge/Bridge.h"
#include "engine/core/Transition.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Texture2D.h"
#include "support/headless.h"

using namespace eng;

namespace {

// Points at the current fixture's m_events between SetUp and the end of TearDown and is null
// otherwise, so a scene that dies outside a test records nothing.
std::vector<std::string>* g_events = nullptr;

// A scene that records its life cycle as "name:event".
class ProbeScene : public Scene {
public:
    // The name is set before the scene is handed out, because each event is prefixed with
    // getName(). The scene comes back autoreleased, so a caller that doesn't pass it to the
    // director at once has to hold its own reference.
    static ProbeScene* make(const std::string& name) {
        auto* scene = new ProbeScene();
        scene->init();
        scene->setName(name);
        scene->autorelease();
        return scene;
    }
    // getName() still works here: the Scene part is torn down only after this body has run.
    ~ProbeScene() override { note("destroyed"); }
    // As in the other overrides, Scene's own step runs first, so an event is recorded once that
    // step is complete.
    void onEnter() override {
        Scene::onEnter();
        note("enter");
    }
    void onEnterTransitionDidFinish() override {
        Scene::onEnterTransitionDidFinish();
        note("finish");
    }
    void onExitTransitionDidStart() override {
        Scene::onExitTransitionDidStart();
        note("exitStart");
    }
    void onExit() override {
        Scene::onExit();
        note("exit");
    }

private:
    void note(const char* what) {
        if (g_events) {
            g_events->push_back(getName() + ":" + what);
        }
    }
};

class DirectorTest : public headless::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        g_events = &m_events;
    }
    void TearDown() override {
        // The base goes first, while g_events still points at a living vector, so scenes destroyed
        // by it can still record. Clearing the pointer afterwards keeps it from outliving
        // m_events.
        HeadlessTest::TearDown();
        g_events = nullptr;
    }
    // Swapping empties m_events in place, so g_events stays valid and each call returns only what
    // happened since the last one.
    std::vector<std::string> takeEvents() {
        std::vector<std::string> events;
        events.swap(m_events);
        return events;
    }
    std::vector<std::string> m_events;
};

} // namespace

TEST_F(DirectorTest, ReplaceSceneAppliesAtTheStartOfTheNextFrame) {
    ProbeScene* first = ProbeScene::make("a");
    director()->runWithScene(first);
    // No frame has been stepped yet: the first scene enters and finishes inside runWithScene
    // itself.
    EXPECT_EQ(takeEvents(), (std::vector<std::string>{"a:enter", "a:finish"}));

    // Asked from inside a timer of the running scene: nothing changes until the next frame.
    first->scheduleOnce([&](float) { director()->replaceScene(ProbeScene::make("b")); }, 0, "go");
    // The timer fires within this frame and asks for b, yet a is still running when the frame
    // ends.
    headless::stepFrames(1);
    EXPECT_EQ(director()->getRunningScene(), first);
    EXPECT_TRUE(takeEvents().empty());
    headless::stepFrames(1);
    EXPECT_EQ(director()->getRunningScene()->getName(), "b");
    // a leaves completely before b enters, and is released only after b has finished entering.
    EXPECT_EQ(takeEvents(),
              (std::vector<std::string>{"a:exitStart", "a:exit", "b:enter", "b:finish", "a:destroyed"}));
}

TEST_F(DirectorTest, AFadeEntersTheNewSceneAtOnceAndSwapsWhenItEnds) {
    director()->runWithScene(ProbeScene::make("old"));
    takeEvents();
    director()->replaceScene(TransitionFade::create(0.1f, ProbeScene::make("new")));
    headless::stepFrames(1);
    // Both scenes are alive from here on: old has no exit yet and new no finish until the fade
    // ends.
    EXPECT_EQ(takeEvents(), (std::vector<std::string>{"new:enter", "old:exitStart"}));
    EXPECT_NE(dynamic_cast<TransitionFade*>(director()->getRunningScene()), nullptr);

    // 0.1 s is six frames; the swap comes at the start of the frame after.
    headless::stepFrames(5);
    EXPECT_TRUE(takeEvents().empty());
    headless::stepFrames(1);
    EXPECT_EQ(takeEvents(), (std::vector<std::string>{"old:exit", "new:finish", "old:destroyed"}));
    EXPECT_EQ(director()->getRunningScene()->getName(), "new");
}

TEST_F(DirectorTest, TheSceneBroughtInTicksDuringTheFade) {
    director()->runWithScene(Scene::create());
    // The reference keeps the scene alive over the frames stepped before the director receives it.
    RefPtr<Scene> next(Scene::create());
    Node* mover = Node::create();
    next->addChild(mover);
    mover->runAction(MoveBy::create(1.0f, Vec2(60, 0)));
    headless::stepFrames(3);
    EXPECT_EQ(mover->getPositionX(), 0.0f) << "built off-scene: paused";
    director()->replaceScene(TransitionFade::create(0.1f, next.get()));
    headless::stepFrames(10);
    // Ten frames of 1/60 s at 60 units a second give 10, so no tick is lost, neither in the fade's
    // first frame nor at the swap after six.
    EXPECT_FLOAT_EQ(mover->getPositionX(), 10.0f);
}

TEST_F(DirectorTest, ASceneChangeDuringAFadeCompletesItFirst) {
    director()->runWithScene(ProbeScene::make("a"));
    director()->replaceScene(TransitionFade::create(0.1f, ProbeScene::make("b")));
    headless::stepFrames(2);
    takeEvents();
    director()->replaceScene(TransitionFade::create(0.1f, ProbeScene::make("c")));
    headless::stepFrames(1);
    // One frame does both: the first fade is completed, with a gone and b finished, before c
    // enters and b starts to leave.
    EXPECT_EQ(takeEvents(),
              (std::vector<std::string>{"a:exit", "b:finish", "a:destroyed", "c:enter", "b:exitStart"}));
    // And a plain replacement in the middle of that second fade.
    director()->replaceScene(ProbeScene::make("d"));
    headless::stepFrames(1);
    // c gets its finish before its exitStart, so even a scene replaced in mid-fade sees its whole
    // life cycle in order.
    EXPECT_EQ(takeEvents(), (std::vector<std::string>{"b:exit", "c:finish", "b:destroyed", "c:exitStart",
                                                      "c:exit", "d:enter", "d:finish", "c:destroyed"}));
    EXPECT_EQ(director()->getRunningScene()->getName(), "d");
}

TEST_F(DirectorTest, DestroyingTheDirectorDuringAFadeExitsBothScenes) {
    director()->runWithScene(ProbeScene::make("a"));
    director()->replaceScene(TransitionFade::create(0.5f, ProbeScene::make("b")));
    // A 0.5 s fade lasts 30 frames, so after three both scenes are still entered.
    headless::stepFrames(3);
    takeEvents();
    // Stopped here rather than left to TearDown, so that the events can be checked inside the
    // test.
    headless::stop();
    std::vector<std::string> events = takeEvents();
    // Only the presence of these events is checked, not their order.
    for (const char* expected : {"a:exit", "b:exit", "a:destroyed", "b:destroyed"}) {
        EXPECT_NE(std::find(events.begin(), events.end(), expected), events.end()) << expected;
    }
}

TEST_F(DirectorTest, FramesAreDrawnOnlyWhenSomethingVisibleChanged) {
    coretest::RecordingRenderer renderer;
    director()->setRenderer(&renderer);
    Scene* scene = Scene::create();
    Texture2D* texture = Texture2D::createWithPixels(std::vector<uint8_t>(4 * 4 * 4, 255), 4, 4, "dot");
    Sprite* sprite = Sprite::createWithTexture(texture);
    scene->addChild(sprite);
    director()->runWithScene(scene);
    headless::stepFrames(1);
    EXPECT_EQ(director()->getDrawnFrames(), 1u);
    headless::stepFrames(5);
    EXPECT_EQ(director()->getDrawnFrames(), 1u) << "idle frames were redrawn";
    sprite->setPosition(10, 10);
    headless::stepFrames(1);
    EXPECT_EQ(director()->getDrawnFrames(), 2u);
    sprite->runAction(FadeOut::create(0.1f));
    headless::stepFrames(10);
    // The fade changes the sprite in six of the ten frames: 2 + 6 = 8, and the four idle ones draw
    // nothing.
    EXPECT_EQ(director()->getDrawnFrames(), 8u);
    sprite->removeFromParent();
    headless::stepFrames(1);
    EXPECT_EQ(director()->getDrawnFrames(), 9u);
    // Every stepped frame counts here, drawn or not: 1 + 5 + 1 + 10 + 1 = 18.
    EXPECT_EQ(director()->getTotalFrames(), 18u);
    // The renderer is a local of this test, so the director must let go of it before it is
    // destroyed.
    director()->setRenderer(nullptr);
}

TEST_F(DirectorTest, AStoppedLoopRunsNothing) {
    director()->runWithScene(Scene::create());
    int ticks = 0;
    director()->getRunningScene()->schedule([&](float) { ++ticks; }, 0, "t");
    director()->stopAnimation();
    headless::stepFrames(5);
    director()->startAnimation();
    headless::stepFrames(2);
    // Only the two frames after the restart tick; the five stepped while stopped are not made up
    // for.
    EXPECT_EQ(ticks, 2);
}

TEST_F(DirectorTest, AFrameDeliversBridgeMessagesBeforeInputAndTimers) {
    director()->runWithScene(Scene::create());
    std::vector<std::string> order;
    Bridge* bridge = Bridge::getInstance();
    // The bridge is shared by the whole process and the handler captures the local order by
    // reference, hence a reset at both ends of the test.
    bridge->reset();
    bridge->addHandler("group_core", "ping", [&](std::string) { order.push_back("bridge"); });
    director()->getRunningScene()->schedule([&](float) { order.push_back("timer"); }, 0, "t");
    bridge->postIncoming(R"({"to_group":"group_core","calling_method_name":"ping"})");
    // Posting only queues the message; the handler runs in the next frame.
    EXPECT_TRUE(order.empty());
    headless::stepFrames(1);
    EXPECT_EQ(order, (std::vector<std::string>{"bridge", "timer"}));
    bridge->reset();
}
