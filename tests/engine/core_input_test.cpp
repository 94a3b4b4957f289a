// Touch and key routing: priority by what is drawn on top, claiming, swallowing, menus.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/EventDispatcher.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Texture2D.h"
#include "support/headless.h"

using namespace eng;

namespace {

// Drives the event dispatcher by hand and compares the order in which listeners report back. Each
// test starts with an empty running scene; layers are added at chosen z values, touches and keys
// are sent through events(), and the callbacks append to m_log or to a local vector that is then
// matched whole. Because whole sequences are compared, a missing, extra or misplaced call fails
// the test. The menu tests build on the same fixture, adding one item whose callback writes to the
// same log.
class InputTest : public headless::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        m_scene = Scene::create();
        director()->runWithScene(m_scene);
    }
    EventDispatcher* events() const { return director()->getEventDispatcher(); }

    // A listener on a new layer of z that logs "name:phase" and claims when told to.
    Layer* listeningLayer(const std::string& name, int z, bool claim, bool swallow) {
        Layer* layer = Layer::create();
        m_scene->addChild(layer, z);
        auto* listener = EventListenerTouchOneByOne::create();
        listener->setSwallowTouches(swallow);
        // The lambda outlives this call, so name and claim are captured by value; the log is
        // reached through this. The return value is the claim: false means no moved or ended for
        // this finger.
        listener->onTouchBegan = [=, this](Touch* t, Event*) {
            m_log.push_back(name + ":began" + std::to_string(t->getID()));
            return claim;
        };
        listener->onTouchMoved = [=, this](Touch*, Event*) { m_log.push_back(name + ":moved"); };
        listener->onTouchEnded = [=, this](Touch*, Event*) { m_log.push_back(name + ":ended"); };
        events()->addEventListenerWithSceneGraphPriority(listener, layer);
        return layer;
    }
    // Moves and lifts one unit up and right of where the finger came down, so a test that taps
    // near an edge must allow for it: a tap at (449,619) ends at (450,620).
    void tap(Vec2 at, int id = 0) {
        events()->dispatchTouch(TouchPhase::Began, id, at);
        events()->dispatchTouch(TouchPhase::Moved, id, at + Vec2(1, 1));
        events()->dispatchTouch(TouchPhase::Ended, id, at + Vec2(1, 1));
    }

    Scene* m_scene = nullptr;
    std::vector<std::string> m_log;
};

} // namespace

TEST_F(InputTest, TheTopMostListenerIsAskedFirstAndSwallowingStopsTheRest) {
    struct Case {
        const char* what;
        bool topClaims, topSwallows;
        std::vector<std::string> expected;
    };
    // In the last row the top layer has swallowing switched on but declines, and the bottom layer
    // still hears the touch: swallowing takes effect only together with a claim. In the middle row
    // both layers claim, so each phase runs through both, top first, before the next phase starts.
    std::vector<Case> cases = {
        {"claim and swallow", true, true, {"top:began0", "top:moved", "top:ended"}},
        {"claim without swallowing",
         true,
         false,
         {"top:began0", "bottom:began0", "top:moved", "bottom:moved", "top:ended", "bottom:ended"}},
        {"decline", false, true, {"top:began0", "bottom:began0", "bottom:moved", "bottom:ended"}},
    };
    for (const Case& c : cases) {
        // Takes the layers of the previous row out of the scene, so that their listeners cannot
        // write into this row's log.
        m_scene->removeAllChildren();
        m_log.clear();
        // Added first but drawn above: z decides, not the order of registration.
        listeningLayer("top", 5, c.topClaims, c.topSwallows);
        listeningLayer("bottom", 1, true, true);
        tap(Vec2(10, 10));
        EXPECT_EQ(m_log, c.expected) << c.what;
    }
}

TEST_F(InputTest, MovesAndEndsGoOnlyToTheClaimerOfThatFinger) {
    // The claimer sits at z 2, below the layer added later at z 3. If claims were worked out again
    // on every phase, the later one would come first and show up in the log.
    listeningLayer("a", 2, true, true);
    events()->dispatchTouch(TouchPhase::Began, 0, Vec2(1, 1));
    listeningLayer("late", 3, true, true); // joins after the touch began: not a claimer
    events()->dispatchTouch(TouchPhase::Moved, 0, Vec2(2, 2));
    events()->dispatchTouch(TouchPhase::Moved, 7, Vec2(2, 2)); // a finger that never began
    events()->dispatchTouch(TouchPhase::Ended, 0, Vec2(2, 2));
    EXPECT_EQ(m_log, (std::vector<std::string>{"a:began0", "a:moved", "a:ended"}));
}

TEST_F(InputTest, ListenersOfHiddenOrDetachedNodesGetNothing) {
    Layer* hiddenParent = Layer::create();
    m_scene->addChild(hiddenParent, 9);
    Layer* child = Layer::create();
    // The listener hangs on the child, which is itself visible. Only the parent gets hidden, so
    // the dispatcher has to take the ancestors into account.
    hiddenParent->addChild(child);
    auto* listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](Touch*, Event*) {
        m_log.push_back("hidden");
        return true;
    };
    events()->addEventListenerWithSceneGraphPriority(listener, child);
    hiddenParent->setVisible(false);

    // Never added to a parent, so it stays outside the running scene although it is visible and
    // has a listener that would claim.
    Layer* offScene = Layer::create();
    auto* detached = EventListenerTouchOneByOne::create();
    detached->onTouchBegan = [this](Touch*, Event*) {
        m_log.push_back("detached");
        return true;
    };
    events()->addEventListenerWithSceneGraphPriority(detached, offScene);
    listeningLayer("shown", 1, true, true);
    tap(Vec2(5, 5));
    EXPECT_EQ(m_log, (std::vector<std::string>{"shown:began0", "shown:moved", "shown:ended"}));

    // Shown again, the parent at z 9 lies above the "shown" layer at z 1. Its child claims and
    // swallows, so "hidden" is the only entry; the listener did not have to be registered again.
    hiddenParent->setVisible(true);
    m_log.clear();
    events()->dispatchTouch(TouchPhase::Began, 0, Vec2(5, 5));
    EXPECT_EQ(m_log, (std::vector<std::string>{"hidden"}));
}

TEST_F(InputTest, RemovingTheListenerNodeDuringItsCallbackIsSafe) {
    Layer* layer = Layer::create();
    m_scene->addChild(layer);
    auto* listener = EventListenerTouchOneByOne::create();
    // Capturing by reference works here because layer and the log live until the test body ends,
    // after the last dispatch.
    listener->onTouchBegan = [&](Touch*, Event*) {
        // The node goes away while the dispatcher is still inside its callback. The touch is
        // claimed all the same, so the moved and ended phases of this tap arrive for a claimer
        // that has left the scene and must not reach it.
        layer->removeFromParent();
        return true;
    };
    listener->onTouchEnded = [this](Touch*, Event*) { m_log.push_back("ended after removal"); };
    events()->addEventListenerWithSceneGraphPriority(listener, layer);
    tap(Vec2(1, 1));
    headless::stepFrames(2); // the layer is destroyed with the frame's pool
    // By now the node is gone altogether. A listener still registered for it would run the began
    // callback on a dead layer.
    tap(Vec2(1, 1));
    EXPECT_TRUE(m_log.empty());
}

TEST_F(InputTest, RemovingListenersLeavesTheOthersAskedInTheirOrder) {
    std::vector<std::string> heard;
    auto keyboard = [&heard](const std::string& name) {
        auto* listener = EventListenerKeyboard::create();
        listener->onKeyReleased = [&heard, name](int, Event*) { heard.push_back(name); };
        return listener;
    };
    // Forty layers, each drawn above the one before, with two listeners each, registered in
    // turns; two fixed-priority listeners besides.
    std::vector<Layer*> layers;
    std::vector<EventListener*> seconds;
    for (int i = 0; i < 40; ++i) {
        layers.push_back(Layer::create());
        m_scene->addChild(layers.back(), i);
        events()->addEventListenerWithSceneGraphPriority(keyboard("L" + std::to_string(i) + "a"), layers.back());
    }
    for (int i = 0; i < 40; ++i) {
        seconds.push_back(keyboard("L" + std::to_string(i) + "b"));
        events()->addEventListenerWithSceneGraphPriority(seconds.back(), layers[size_t(i)]);
    }
    events()->addEventListenerWithFixedPriority(keyboard("late fixed"), 2);
    events()->addEventListenerWithFixedPriority(keyboard("early fixed"), 1);
    // Every third layer's listeners go, the second listener of every fifth, a layer's again (nothing
    // left to remove), and a layer that never had any.
    std::vector<std::string> expected;
    for (int i = 0; i < 40; ++i) {
        if (i % 3 == 0) {
            events()->removeEventListenersForTarget(layers[size_t(i)]);
        } else if (i % 5 == 0) {
            events()->removeEventListener(seconds[size_t(i)]);
        }
    }
    events()->removeEventListenersForTarget(layers[0]);
    events()->removeEventListenersForTarget(Layer::create());
    for (int i = 39; i >= 0; --i) {
        if (i % 3 != 0) {
            expected.push_back("L" + std::to_string(i) + "a");
            if (i % 5 != 0) {
                expected.push_back("L" + std::to_string(i) + "b");
            }
        }
    }
    expected.push_back("early fixed");
    expected.push_back("late fixed");
    events()->dispatchKey(KEY_BACK, false);
    EXPECT_EQ(heard, expected);

    // During a dispatch: a listener of the top layer with listeners takes that layer's away and
    // registers itself again, with a fixed priority; it is asked once, the layer's others no more.
    heard.clear();
    EventListener* top = nullptr;
    auto* again = keyboard("again");
    again->onKeyReleased = [&, again](int, Event*) {
        heard.push_back("again");
        if (!top) {
            events()->removeEventListenersForTarget(layers[38]);
            events()->addEventListenerWithFixedPriority(again, 3);
            top = again;
        }
    };
    events()->addEventListenerWithSceneGraphPriority(again, layers[38]);
    events()->dispatchKey(KEY_BACK, false);
    ASSERT_EQ(top, again);
    // Registered last on its layer, it was asked after the layer's others.
    EXPECT_EQ(std::vector<std::string>(heard.begin(), heard.begin() + 3),
              (std::vector<std::string>{"L38a", "L38b", "again"}));
    heard.clear();
    events()->dispatchKey(KEY_BACK, false);
    std::erase(expected, "L38a");
    std::erase(expected, "L38b");
    expected.push_back("again");
    EXPECT_EQ(heard, expected);
}

TEST_F(InputTest, QueuedInputIsDeliveredAtTheStartOfTheNextFrame) {
    listeningLayer("a", 1, true, true);
    events()->queueTouch(TouchPhase::Began, 0, Vec2(3, 3));
    // Queuing alone calls nobody; the callback runs only once a frame is stepped.
    EXPECT_TRUE(m_log.empty());
    headless::stepFrames(1);
    EXPECT_EQ(m_log, (std::vector<std::string>{"a:began0"}));
}

TEST_F(InputTest, EveryKeyboardListenerOfARunningNodeGetsTheReleasedKey) {
    std::vector<std::string> keys;
    auto keyboardOn = [&](Node* node, const std::string& name) {
        auto* listener = EventListenerKeyboard::create();
        // keys is shared by reference to collect one common sequence, while name is copied because
        // it belongs to a call that has returned by the time a key arrives.
        listener->onKeyReleased = [&keys, name](int code, Event*) {
            keys.push_back(name + std::to_string(code));
        };
        events()->addEventListenerWithSceneGraphPriority(listener, node);
    };
    Layer* screen = Layer::create();
    m_scene->addChild(screen);
    Layer* hidden = Layer::create();
    hidden->setVisible(false);
    m_scene->addChild(hidden);
    keyboardOn(screen, "screen");
    keyboardOn(hidden, "hidden");
    keyboardOn(Layer::create(), "detached");
    // Only onKeyReleased is set on these listeners, so this press leaves no entry, and the first
    // one comes from the release that follows.
    events()->dispatchKey(KEY_BACK, true);
    events()->dispatchKey(KEY_BACK, false);
    events()->dispatchKey(KEY_SPACE, false);
    // Unlike touches, keys reach a listener on an invisible node, and nobody stops them for the
    // next one. The detached layer still gets none. The hidden layer was added last at the same z,
    // so it is asked before the screen.
    EXPECT_EQ(keys, (std::vector<std::string>{"hidden6", "screen6", "hidden59", "screen59"}));
}

TEST_F(InputTest, TheInputDeviceFollowsTheLastTouchOrKeyAndItsSwitchingKeyIsMarked) {
    std::vector<std::string> seen;
    // Only the address matters: it identifies the observer when it is removed further down.
    int observerOwner = 0;
    events()->addInputDeviceObserver(&observerOwner, [&](InputDevice device) {
        // The observer and the key listener write into the same vector, which also pins their
        // order: the change of device is reported before the release that goes with it.
        seen.push_back(device == InputDevice::Keys ? "to keys" : "to pointer");
    });
    Layer* screen = Layer::create();
    m_scene->addChild(screen);
    auto* keys = EventListenerKeyboard::create();
    keys->onKeyReleased = [&](int code, Event*) {
        seen.push_back(std::to_string(code) + (events()->isDeviceSwitchKey() ? " switched" : ""));
    };
    events()->addEventListenerWithSceneGraphPriority(keys, screen);

    EXPECT_EQ(events()->getInputDevice(), InputDevice::Pointer);
    // Changes the device from pointer to keys, which makes this the switching key. The mark lasts
    // until its own release, which logs "35 switched"; the release of KEY_UP in between logs a
    // plain "28".
    events()->dispatchKey(KEY_ENTER, true);
    EXPECT_EQ(events()->getInputDevice(), InputDevice::Keys);
    // Another key pressed and let go while the first is held acts as usual.
    events()->dispatchKey(KEY_UP, true);
    events()->dispatchKey(KEY_UP, false);
    events()->dispatchKey(KEY_ENTER, false);
    // The device is already Keys, so a second press of the same key switches nothing and its
    // release logs a plain "35".
    events()->dispatchKey(KEY_ENTER, true);
    events()->dispatchKey(KEY_ENTER, false);
    EXPECT_FALSE(events()->isDeviceSwitchKey());
    tap(Vec2(10, 10));
    EXPECT_EQ(events()->getInputDevice(), InputDevice::Pointer);
    // A second tap in a row changes nothing, so "to pointer" appears just once.
    tap(Vec2(10, 10));
    // A release whose press went elsewhere switches as well.
    events()->dispatchKey(KEY_PAD_A, false);
    events()->removeInputDeviceObserver(&observerOwner);
    // This tap turns the device back to pointer, but the observer is gone and the list must end
    // with "1000 switched".
    tap(Vec2(10, 10));
    EXPECT_EQ(seen, (std::vector<std::string>{"to keys", "28", "35 switched", "35", "to pointer", "to keys",
                                              "1000 switched"}));
}

namespace {

// Adds a menu with a single item to the input fixture. The item's two pictures differ in size, so
// a test can tell which one sets the touch box, and a click lands in m_log next to what the layers
// write.
class MenuTest : public InputTest {
protected:
    void SetUp() override {
        InputTest::SetUp();
        Texture2D* normal =
            Texture2D::createWithPixels(std::vector<uint8_t>(100 * 40 * 4, 255), 100, 40, "normal");
        Texture2D* pressed =
            Texture2D::createWithPixels(std::vector<uint8_t>(90 * 30 * 4, 128), 90, 30, "pressed");
        m_item = MenuItemSprite::create(Sprite::createWithTexture(normal), Sprite::createWithTexture(pressed),
                                        [this](Ref* sender) {
                                            m_log.push_back("clicked");
                                            // Read through this when the click happens; at the
                                            // time the lambda is made, m_item has not been
                                            // assigned yet.
                                            EXPECT_EQ(sender, m_item);
                                        });
        // With the anchor in the middle and a 100 x 40 picture, the item covers x 350 to 450 and y
        // 580 to 620. The touch points in the tests below are chosen against this box.
        m_item->setPosition(400, 600);
        m_menu = Menu::createWithItems({m_item});
        m_scene->addChild(m_menu, 2);
    }
    // Both pictures are checked, since showing the pressed one without hiding the normal one would
    // draw them on top of each other.
    bool pressedLook() const {
        return m_item->getSelectedImage()->isVisible() && !m_item->getNormalImage()->isVisible();
    }
    MenuItemSprite* m_item = nullptr;
    Menu* m_menu = nullptr;
};

} // namespace

TEST_F(MenuTest, AnItemLooksPressedWhileHeldAndFiresOnReleaseInside) {
    EXPECT_EQ(m_item->getContentSize(), Size(100, 40));
    EXPECT_EQ(m_item->getAnchorPoint(), Vec2(0.5f, 0.5f));
    // 40 right and 15 up from the centre, inside the half size of 50 x 20. Nothing may be logged
    // yet, as the click belongs to the release.
    events()->dispatchTouch(TouchPhase::Began, 0, Vec2(440, 615));
    EXPECT_TRUE(pressedLook());
    EXPECT_TRUE(m_log.empty());
    events()->dispatchTouch(TouchPhase::Ended, 0, Vec2(440, 615));
    EXPECT_FALSE(pressedLook());
    EXPECT_EQ(m_log, (std::vector<std::string>{"clicked"}));
}

TEST_F(MenuTest, SlidingOffLetsGoAndSlidingBackPressesAgain) {
    events()->dispatchTouch(TouchPhase::Began, 0, Vec2(400, 600));
    events()->dispatchTouch(TouchPhase::Moved, 0, Vec2(400, 700));
    EXPECT_FALSE(pressedLook());
    // Inside by a small margin at the bottom, 581 against 580, and away from the point where the
    // finger came down: any place on the item presses it again.
    events()->dispatchTouch(TouchPhase::Moved, 0, Vec2(360, 581));
    EXPECT_TRUE(pressedLook());
    events()->dispatchTouch(TouchPhase::Moved, 0, Vec2(400, 700));
    events()->dispatchTouch(TouchPhase::Ended, 0, Vec2(400, 700));
    EXPECT_TRUE(m_log.empty()) << "released outside the item";
}

TEST_F(MenuTest, MissesHiddenAndDisabledItemsAreNotPressedAndTouchesFallThrough) {
    // At z 1 this layer lies under the menu at z 2, so it hears a touch only when the menu
    // declines it.
    listeningLayer("below", 1, true, true);
    struct Case {
        const char* what;
        Vec2 at;
        bool visible, enabled;
    };
    for (Case c : {Case{"outside", Vec2(451, 600), true, true}, Case{"hidden", Vec2(400, 600), false, true},
                   Case{"disabled", Vec2(400, 600), true, false}}) {
        m_log.clear();
        m_item->setVisible(c.visible);
        m_item->setEnabled(c.enabled);
        tap(c.at);
        EXPECT_EQ(m_log, (std::vector<std::string>{"below:began0", "below:moved", "below:ended"})) << c.what;
    }
    // The last row leaves the item disabled, and the tap that follows needs it working.
    m_item->setVisible(true);
    m_item->setEnabled(true);
    m_log.clear();
    tap(Vec2(449, 619)); // lifted on the corner: the edge counts as inside
    // No "below" entry either: a menu that takes the touch keeps it from the layer underneath.
    EXPECT_EQ(m_log, (std::vector<std::string>{"clicked"}));
}

TEST_F(MenuTest, HitTestsUseTheItemsScaledBoxInTheMenusSpace) {
    m_menu->setPosition(100, 0);
    m_item->setScale(0.5f);
    // The item's centre is now at 400 + 100 = 500 and its half width 25, so it spans 475 to 525. A
    // start at 526 misses, though it would hit the unscaled box, which reaches 550.
    tap(Vec2(500 + 26, 600)); // outside the halved width
    EXPECT_TRUE(m_log.empty());
    // Starts at 524 and lifts at 525, exactly on the right edge.
    tap(Vec2(500 + 24, 600));
    EXPECT_EQ(m_log, (std::vector<std::string>{"clicked"}));
}

TEST_F(MenuTest, AViewsMinimumTouchTargetGrowsSmallButtonsAroundTheirCentresTheNearestWinning) {
    Texture2D* small = Texture2D::createWithPixels(std::vector<uint8_t>(30 * 30 * 4, 255), 30, 30, "small");
    MenuItemSprite* second =
        MenuItemSprite::create(Sprite::createWithTexture(small), Sprite::createWithTexture(small),
                               [this](Ref*) { m_log.push_back("second"); });
    second->setPosition(400, 670);
    m_menu->addChild(second);
    View* view = director()->getOpenGLView();
    ASSERT_NE(view, nullptr);
    const float windowPerDesign = view->getScale();
    struct Case {
        float minimum; // design pixels
        Vec2 at;
        const char* hits;
    };
    // The first item is 100 x 40 at (400, 600), the second 30 x 30 at (400, 670).
    for (Case c : {Case{0, Vec2(400, 625), ""}, Case{80, Vec2(400, 628), "clicked"}, Case{80, Vec2(400, 561), "clicked"},
                   Case{80, Vec2(451, 600), ""}, Case{80, Vec2(400, 637), "second"},
                   Case{80, Vec2(439, 670), "second"}, Case{80, Vec2(441, 670), ""}}) {
        m_log.clear();
        view->setMinimumTouchTarget(c.minimum * windowPerDesign);
        tap(c.at);
        std::string hit = m_log.empty() ? "" : m_log.front();
        EXPECT_EQ(hit, c.hits) << "minimum " << c.minimum << " at " << c.at.x << "," << c.at.y;
    }
    view->setMinimumTouchTarget(0);
}

TEST_F(MenuTest, ACallbackThatRemovesItsMenuIsSafe) {
    m_item->setCallback([this](Ref*) {
        // Runs while the menu is still handling the release, and takes both the menu and the item
        // that owns this callback out of the scene.
        m_menu->removeFromParent();
        m_log.push_back("removed");
    });
    tap(Vec2(400, 600));
    // Lets the removed nodes go. After this m_menu and m_item must not be used, which is why the
    // next tap is given as plain coordinates.
    headless::stepFrames(2);
    tap(Vec2(400, 600));
    EXPECT_EQ(m_log, (std::vector<std::string>{"removed"}));
}
