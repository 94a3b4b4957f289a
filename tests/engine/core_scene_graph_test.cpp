// The scene graph: child order, tags, clean-up on removal, life cycle, transforms.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core_support.h"
#include "engine/action/InstantActions.h"
#include "engine/action/IntervalActions.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "support/headless.h"

using namespace eng;

namespace {

// Checks how nodes behave as a tree, from draw order and tag lookup to what happens when a node
// enters or leaves a running scene. Tests about structure or geometry build nodes and read them
// back at once. Tests about actions and timers first put a scene on the director with runScene(),
// attach nodes to it and advance time with headless::stepFrames. The expected counts assume 60
// frames to a second, so a 0.4 s wait ends on frame 24. The last test stops the headless director
// itself and starts a new one.
class SceneGraphTest : public headless::HeadlessTest {
protected:
    // Call this before stepping frames when a test needs nodes to be live: actions and timers
    // stand still until their node is below a running scene.
    Scene* runScene() {
        Scene* scene = Scene::create();
        director()->runWithScene(scene);
        return scene;
    }
};

// Gives the children's tags in drawing order, not insertion order. appendDrawOrder also lists the
// parent, between negative and non-negative z, so the parent is filtered out here.
std::vector<int> tagsOf(const Node* parent) {
    std::vector<int> tags;
    std::vector<Node*> order;
    parent->appendDrawOrder(order);
    for (Node* node : order) {
        if (node != parent) {
            tags.push_back(node->getTag());
        }
    }
    return tags;
}

} // namespace

TEST_F(SceneGraphTest, EqualZKeepsInsertionOrderAndNegativeZDrawsBelowTheParent) {
    Node* parent = Node::create();
    struct Child {
        int z, tag;
    };
    // Tags 1 to 6 record insertion order. Grouped by z with ties kept in that order, they become
    // 2, 5 at z -1, then 1, 3, 6 at z 0, then 4 at z 2.
    for (Child c : {Child{0, 1}, Child{-1, 2}, Child{0, 3}, Child{2, 4}, Child{-1, 5}, Child{0, 6}}) {
        parent->addChild(Node::create(), c.z, c.tag);
    }
    std::vector<Node*> order;
    parent->appendDrawOrder(order);
    // Negative z first (in insertion order), then the parent itself, then the rest by z.
    ASSERT_EQ(order.size(), 7u);
    // Two children have negative z, so the parent takes index 2.
    EXPECT_EQ(order[2], parent);
    EXPECT_EQ(tagsOf(parent), (std::vector<int>{2, 5, 1, 3, 6, 4}));

    // Re-ordering puts a child after those already at its new z.
    parent->getChildByTag(1)->setLocalZOrder(2);
    // Tag 1 was added long before tag 4, yet lands behind it: at its new z a moved child counts as
    // the latest arrival.
    EXPECT_EQ(tagsOf(parent), (std::vector<int>{2, 5, 3, 6, 4, 1}));
}

TEST_F(SceneGraphTest, TagLookupFindsTheFirstChildWithTheTag) {
    Node* parent = Node::create();
    Node* first = Node::create();
    Node* second = Node::create();
    parent->addChild(first, 0, 37);
    parent->addChild(second, 0, 37);
    parent->addChild(Node::create(), 0, 38);
    EXPECT_EQ(parent->getChildByTag(37), first);
    EXPECT_EQ(parent->getChildByTag(99), nullptr);
    // Removes one match, not every child with the tag. The second 37 and the 38 stay, which gives
    // the count of 2 below.
    parent->removeChildByTag(37);
    EXPECT_EQ(parent->getChildByTag(37), second);
    EXPECT_EQ(first->getParent(), nullptr);
    EXPECT_EQ(parent->getChildrenCount(), 2u);
}

TEST_F(SceneGraphTest, RemovalWithCleanupStopsActionsAndTimersOfTheWholeSubtree) {
    Scene* scene = runScene();
    Node* parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child);
    scene->addChild(parent);
    int ticks = 0;
    // Interval 0 means once per frame, so two frames give two ticks.
    child->schedule([&](float) { ++ticks; }, 0, "tick");
    // This move needs 60 frames and the parent's rotation repeats forever, so neither can have
    // ended by itself when the subtree is removed after frame 2.
    child->runAction(MoveBy::create(1.0f, Vec2(100, 0)));
    parent->runAction(RepeatForever::create(RotateTo::create(0.5f, 90)));
    headless::stepFrames(2);
    EXPECT_EQ(ticks, 2);

    // The tree may drop its last reference to the child on removal. Holding one here keeps the
    // later checks on a live object.
    RefPtr<Node> keepChild(child);
    scene->removeChild(parent, true);
    headless::stepFrames(3);
    EXPECT_EQ(ticks, 2);
    EXPECT_EQ(child->getNumberOfRunningActions(), 0u);
    EXPECT_FALSE(child->isScheduled("tick"));
    EXPECT_FALSE(child->isRunning());
}

TEST_F(SceneGraphTest, RemovalWithoutCleanupPausesAndReaddingResumes) {
    Scene* scene = runScene();
    Node* node = Node::create();
    scene->addChild(node);
    // 60 units in one second is one unit per frame, so the x position counts the frames the action
    // really ran.
    node->runAction(MoveBy::create(1.0f, Vec2(60, 0)));
    headless::stepFrames(10);
    RefPtr<Node> keep(node);
    scene->removeChild(node, false);
    headless::stepFrames(10);
    // The ten frames spent outside the scene add nothing: x stays at 10 and the action is still
    // listed, only paused.
    EXPECT_FLOAT_EQ(node->getPositionX(), 10.0f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    scene->addChild(node);
    headless::stepFrames(10);
    // Going on from 10 to 20 shows that the action neither restarted nor caught up on the missed
    // frames.
    EXPECT_FLOAT_EQ(node->getPositionX(), 20.0f);
}

TEST_F(SceneGraphTest, ACallbackMayRemoveItsOwnTarget) {
    Scene* scene = runScene();
    Node* sprite = Node::create();
    scene->addChild(sprite);
    bool ranAfterRemoval = false;
    // "A wait of 0.4 s followed by removeSprite(node)", with one more step after it.
    sprite->runAction(Sequence::create(
        {DelayTime::create(0.4f), CallFuncN::create([](Node* n) { n->removeFromParentAndCleanup(true); }),
         CallFunc::create([&] { ranAfterRemoval = true; })}));
    // A second action on the same node, so the clean-up inside the callback has to drop more than
    // the sequence that is being stepped.
    sprite->runAction(MoveBy::create(2.0f, Vec2(10, 0)));
    // 0.4 s is 24 frames. After 23 the node must still be there, and the next frame removes it.
    headless::stepFrames(23);
    EXPECT_EQ(scene->getChildrenCount(), 1u);
    headless::stepFrames(1);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    headless::stepFrames(5);
    EXPECT_FALSE(ranAfterRemoval) << "a sequence went on after clean-up stopped it";
}

TEST_F(SceneGraphTest, RemovingSiblingsAndChildrenFromTimersIsSafe) {
    Scene* scene = runScene();
    Node* a = Node::create();
    Node* b = Node::create();
    scene->addChild(a);
    scene->addChild(b);
    int bTicks = 0;
    // The callback removes its own node and b while the frame's timers are being run. Its timer
    // was scheduled first, so b is cleaned up before b's timer gets its turn, even on the very
    // first frame.
    a->schedule([&](float) { scene->removeAllChildren(); }, 0, "a");
    b->schedule([&](float) { ++bTicks; }, 0, "b");
    headless::stepFrames(3);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    EXPECT_EQ(bTicks, 0) << "a timer of a node cleaned up earlier in the frame fired";
}

TEST_F(SceneGraphTest, NodesBuiltOffSceneStartPausedAndTickOnceTheyEnter) {
    Scene* scene = runScene();
    Layer* screen = Layer::create();
    int updates = 0;
    // Scheduling and running actions is allowed before the layer has a parent; both are kept but
    // gather no time.
    screen->schedule([&](float) { ++updates; }, 0, "u");
    screen->runAction(MoveTo::create(0.5f, Vec2(30, 0)));
    headless::stepFrames(5);
    EXPECT_EQ(updates, 0);
    EXPECT_EQ(screen->getPositionX(), 0.0f);
    scene->addChild(screen);
    // Thirty frames are exactly the 0.5 s of the move. The counter also reads 30, so the five
    // earlier frames were not made up for on entering.
    headless::stepFrames(30);
    EXPECT_EQ(updates, 30);
    EXPECT_FLOAT_EQ(screen->getPositionX(), 30.0f);
}

TEST_F(SceneGraphTest, TransformsRotateClockwiseAroundTheAnchor) {
    Node* parent = Node::create();
    parent->setPosition(100, 200);
    parent->setScale(2.0f);
    Node* child = Node::create();
    child->setContentSize(Size(10, 20));
    child->setAnchorPoint(Vec2(0.5f, 0.5f));
    child->setPosition(5, 5);
    child->setRotation(90);
    parent->addChild(child);

    // A quarter turn clockwise: the 10 x 20 box stands 20 wide and 10 high around its position.
    Rect box = child->getBoundingBox();
    EXPECT_NEAR(box.getMinX(), -5, 1e-4);
    EXPECT_NEAR(box.getMaxX(), 15, 1e-4);
    EXPECT_NEAR(box.getMinY(), 0, 1e-4);
    EXPECT_NEAR(box.getMaxY(), 10, 1e-4);
    // The child's local top-centre (pointing up) turns to point right.
    Vec2 world = child->convertToWorldSpace(Vec2(5, 20));
    // The point lies 10 above the anchor at local (5, 10). After the turn it lies 10 to the right,
    // at (15, 5) in the parent, and the parent's scale and position take it to (130, 210).
    EXPECT_NEAR(world.x, 100 + 2 * (5 + 10), 1e-3);
    EXPECT_NEAR(world.y, 200 + 2 * 5, 1e-3);
    Vec2 back = child->convertToNodeSpace(world);
    EXPECT_NEAR(back.x, 5, 1e-3);
    EXPECT_NEAR(back.y, 20, 1e-3);
}

TEST_F(SceneGraphTest, DefaultAnchorsAndScreenSizes) {
    EXPECT_EQ(Node::create()->getAnchorPoint(), Vec2(0, 0));
    Layer* layer = Layer::create();
    EXPECT_EQ(layer->getAnchorPoint(), Vec2(0, 0));
    // No size was set: a new layer takes the headless screen's 800 x 1280.
    EXPECT_EQ(layer->getContentSize(), Size(800, 1280));
    EXPECT_EQ(Sprite::create()->getAnchorPoint(), Vec2(0.5f, 0.5f));
}

TEST_F(SceneGraphTest, TypeNamesDropTheNamespace) {
    EXPECT_EQ(Layer::create()->getTypeName(), "Layer");
    EXPECT_EQ(Sprite::create()->getTypeName(), "Sprite");
    // Held as a plain Node pointer, so the name has to come from the object's real type.
    Node* scene = Scene::create();
    EXPECT_EQ(scene->getTypeName(), "Scene");
}

TEST_F(SceneGraphTest, LifeCycleCallbacksReachEveryLevel) {
    struct Probe : Node {
        std::vector<std::string>* events = nullptr;
        void onEnter() override {
            // The base call comes first and passes the event on to the children, so an inner node
            // logs before its outer one. Logging before the base call would reverse the order.
            Node::onEnter();
            events->push_back(getName() + " enter");
        }
        void onEnterTransitionDidFinish() override {
            Node::onEnterTransitionDidFinish();
            events->push_back(getName() + " finish");
        }
        void onExit() override {
            Node::onExit();
            events->push_back(getName() + " exit");
        }
    };
    std::vector<std::string> events;
    auto probe = [&](const char* name) {
        auto* p = new Probe();
        // Must be set before the node enters a scene, because the callbacks write through this
        // pointer without a check.
        p->events = &events;
        p->setName(name);
        p->autorelease();
        return p;
    };
    Scene* scene = runScene();
    Probe* outer = probe("outer");
    outer->addChild(probe("inner"));
    // The scene is already running, so this one call brings both the enter and the finish events,
    // each going through the whole subtree before the next begins.
    scene->addChild(outer);
    outer->removeFromParent();
    EXPECT_EQ(events, (std::vector<std::string>{"inner enter", "outer enter", "inner finish", "outer finish",
                                                "inner exit", "outer exit"}));
}

TEST_F(SceneGraphTest, DestroyingTheDirectorReleasesTheSceneAndStartsAfresh) {
    struct Counted : Scene {
        int* alive = nullptr;
        // Counts down through a pointer to the test's local variable, so destruction can still be
        // seen once the scene is gone.
        ~Counted() override { --*alive; }
    };
    int alive = 1;
    auto* scene = new Counted();
    scene->alive = &alive;
    // Building with new skips create(), so init() and autorelease() are called by hand.
    scene->init();
    scene->autorelease();
    director()->runWithScene(scene);
    // An endless action and a repeating timer are still active at the stop, so the check also
    // shows that neither keeps the scene alive.
    scene->runAction(RepeatForever::create(MoveBy::create(1, Vec2(1, 1))));
    scene->schedule([](float) {}, 1, "t");
    headless::stepFrames(2);
    headless::stop();
    EXPECT_EQ(alive, 0);
    Director* fresh = headless::start();
    EXPECT_EQ(fresh->getRunningScene(), nullptr);
    // Two frames were stepped before the stop, so a count of 0 shows that nothing was carried
    // over.
    EXPECT_EQ(fresh->getTotalFrames(), 0u);
}
