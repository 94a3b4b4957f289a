// Time under fixed 1/60 s frames: when actions end, how sequences hand over, how timers fire.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/action/InstantActions.h"
#include "engine/action/IntervalActions.h"
#include "engine/base/RefVector.h"
#include "engine/scene/Animation.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/Texture2D.h"
#include "support/headless.h"

using namespace eng;

namespace {

// Pins down on which frame actions, sequences, timers and sprite animations take effect. The
// fixture puts one plain node in a running scene; tests give it work, step frames and compare
// frame numbers or positions. A duration ends on the first frame whose summed time reaches it, so
// 0.12 s, or 7.2 frames, ends on frame 8. Many callbacks capture a frame counter by reference, and
// the loops set it before each step so that a callback sees the frame it fires in.
class TimingTest : public headless::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        m_scene = Scene::create();
        director()->runWithScene(m_scene);
        m_node = Node::create();
        m_scene->addChild(m_node);
    }
    // Frames until the node has no running action left (the frame the last one ended on).
    int framesUntilIdle(int limit = 600) {
        // Steps before it looks, so the smallest result is 1, even for an action that takes no
        // time.
        for (int frame = 1; frame <= limit; ++frame) {
            headless::stepFrames(1);
            if (m_node->getNumberOfRunningActions() == 0) {
                return frame;
            }
        }
        // An action that outlasts the limit gives -1 and a failed comparison instead of an endless
        // loop.
        return -1;
    }
    Scene* m_scene = nullptr;
    Node* m_node = nullptr;
};

} // namespace

TEST_F(TimingTest, ActionsEndOnTheFrameWhereTheirDurationHasPassed) {
    struct Case {
        const char* what;
        // A factory rather than a finished action, so each one is created just before it runs.
        std::function<FiniteTimeAction*()> make;
        int frame;
    };
    std::vector<Case> cases = {
        {"0.12 s move", [] { return MoveTo::create(0.12f, Vec2(90, 0)); }, 8},
        {"0.24 s move", [] { return MoveBy::create(0.24f, Vec2(90, 0)); }, 15},
        {"0.4 s wait", [] { return DelayTime::create(0.4f); }, 24},
        {"0.3 s fade", [] { return FadeOut::create(0.3f); }, 18},
        {"1.0 s scale", [] { return ScaleTo::create(1.0f, 2.0f); }, 60},
        {"0.12 + 0.12 s moves",
         [] {
             // Together 0.24 s, or 14.4 frames, hence 15. Rounding each move up to whole frames
             // would give 8 + 8 = 16, so the first must hand its leftover time to the second.
             return Sequence::create({MoveBy::create(0.12f, Vec2(1, 0)), MoveBy::create(0.12f, Vec2(-1, 0))});
         },
         15},
        {"0.4 s wait then a call",
         [] {
             // The call takes no time and shares frame 24 with the end of the wait.
             return Sequence::create({DelayTime::create(0.4f), CallFunc::create([] {})});
         },
         24},
        {"a call alone", [] { return CallFunc::create([] {}); }, 1},
        {"five 0.1 s waits",
         [] {
             // Five waits of 0.1 s make 0.5 s, exactly 30 frames; rounding errors in the parts
             // must not add another.
             std::vector<FiniteTimeAction*> parts;
             for (int i = 0; i < 5; ++i)
                 parts.push_back(DelayTime::create(0.1f));
             return Sequence::create(parts);
         },
         30},
    };
    for (const Case& c : cases) {
        // The previous case has run until the node was idle, so just one action is counted here.
        m_node->runAction(c.make());
        EXPECT_EQ(framesUntilIdle(), c.frame) << c.what;
    }
}

TEST_F(TimingTest, MovesLandExactlyOnTheirTarget) {
    m_node->setPosition(40, 168);
    m_node->runAction(MoveTo::create(0.12f, Vec2(130, 168)));
    // Seven frames are about 0.117 s, just short of the end. The eighth reaches about 0.133 s, and
    // the exact comparison below shows that the extra time does not carry the node past its
    // target.
    headless::stepFrames(7);
    EXPECT_LT(m_node->getPositionX(), 130.0f);
    headless::stepFrames(1);
    EXPECT_EQ(m_node->getPosition(), Vec2(130, 168));
}

TEST_F(TimingTest, SequenceStepsRunInOrderAndACallAtTheEndRunsOnTheFrameItsPredecessorEnds) {
    std::vector<std::string> log;
    // Declared outside the loop because the callbacks read it when they fire, not when they are
    // built.
    int frame = 0;
    m_node->runAction(Sequence::create({
        CallFunc::create([&] { log.push_back("first@" + std::to_string(frame)); }),
        MoveBy::create(0.12f, Vec2(90, 0)),
        CallFunc::create([&] { log.push_back("moved@" + std::to_string(frame)); }),
        DelayTime::create(0.4f),
        CallFunc::create([&] { log.push_back("waited@" + std::to_string(frame)); }),
        CallFunc::create([&] { log.push_back("last@" + std::to_string(frame)); }),
    }));
    // Runs on past frame 32, so a step that fired twice would show up in the log.
    for (frame = 1; frame <= 40; ++frame) {
        headless::stepFrames(1);
    }
    // 0.12 s ends on frame 8 and the 0.4 s after it on frame 32 (0.52 s in all), not frame 8 + 24.
    EXPECT_EQ(log, (std::vector<std::string>{"first@1", "moved@8", "waited@32", "last@32"}));
}

TEST_F(TimingTest, RepeatForeverCarriesTimeAcrossRounds) {
    int rounds = 0;
    m_node->runAction(RepeatForever::create(
        Sequence::create({DelayTime::create(0.25f), CallFunc::create([&] { ++rounds; })})));
    // 180 frames are 3 s, which is twelve rounds of 0.25 s. A frame lost at each restart would
    // leave fewer rounds.
    headless::stepFrames(60 * 3);
    EXPECT_EQ(rounds, 12);
    EXPECT_EQ(m_node->getNumberOfRunningActions(), 1u);
    m_node->stopAllActions();
    EXPECT_EQ(m_node->getNumberOfRunningActions(), 0u);
}

TEST_F(TimingTest, RotateToTakesTheShorterWayAndTheRockingHintSwings) {
    struct Case {
        float from, to, halfway;
    };
    // Halfway is read after 12 of 24 frames. From 350 to 10 the short way is 20 degrees up,
    // passing 360; from 10 to 350 it is 20 down, passing 0; from -170 to 170 it is 20 down,
    // passing -180. The angle is not wrapped into one turn on the way.
    for (Case c :
         {Case{0, 15, 7.5f}, Case{15, -15, 0}, Case{350, 10, 360}, Case{10, 350, 0}, Case{-170, 170, -180}}) {
        m_node->setRotation(c.from);
        m_node->runAction(RotateTo::create(0.4f, c.to));
        headless::stepFrames(12);
        EXPECT_NEAR(m_node->getRotation(), c.halfway, 1e-3) << c.from << " -> " << c.to;
        // Finishes the rotation, so the next case starts without an action that would fight its
        // setRotation.
        headless::stepFrames(12);
        EXPECT_EQ(m_node->getNumberOfRunningActions(), 0u);
    }

    // The hint: rock to 15 then to -15, forever; each tile runs a copy.
    m_node->setRotation(0);
    // Held by the test because the original never runs and only its clones are given to nodes.
    RefPtr<Action> hint(
        RepeatForever::create(Sequence::create({RotateTo::create(0.4f, 15), RotateTo::create(0.4f, -15)})));
    Node* other = Node::create();
    m_scene->addChild(other);
    m_node->runAction(hint->clone());
    other->runAction(hint->clone());
    // Each leg takes 24 frames: 15 at frame 24, -15 at 48, and 15 again at 72, in the second
    // round.
    headless::stepFrames(24);
    EXPECT_NEAR(m_node->getRotation(), 15, 1e-3);
    headless::stepFrames(24);
    EXPECT_NEAR(m_node->getRotation(), -15, 1e-3);
    headless::stepFrames(24);
    EXPECT_NEAR(m_node->getRotation(), 15, 1e-3);
    EXPECT_NEAR(other->getRotation(), 15, 1e-3);
    EXPECT_EQ(hint->getTarget(), nullptr) << "the original is not run";
}

TEST_F(TimingTest, IntervalTimersFireEverySixtyFramesAndReschedulingOnlyChangesTheInterval) {
    std::vector<int> fired;
    int frame = 0;
    auto tick = [&](float) { fired.push_back(frame); };
    m_node->schedule(tick, 1.0f, "clock");
    for (frame = 1; frame <= 180; ++frame) {
        headless::stepFrames(1);
    }
    // The first call comes after a full interval, not at once.
    EXPECT_EQ(fired, (std::vector<int>{60, 120, 180}));

    // Re-arming a timer that is already armed keeps its accumulated time (the idle hint).
    std::vector<int> hint;
    m_node->schedule([&](float) { hint.push_back(frame); }, 4.0f, "hint");
    for (frame = 1; frame <= 300; ++frame) {
        if (frame == 120) {
            // Before this step 119 frames have been gathered. A fresh start would move the call
            // past frame 300, and a replaced callback would log -1, so the single 240 shows that
            // both time and callback were kept.
            m_node->schedule([&](float) { hint.push_back(-1); }, 4.0f, "hint");
        }
        headless::stepFrames(1);
    }
    EXPECT_EQ(hint, (std::vector<int>{240}));

    // A shorter interval on re-arming takes effect on the time already gathered.
    m_node->unschedule("hint");
    hint.clear();
    m_node->schedule([&](float) { hint.push_back(frame); }, 4.0f, "hint");
    for (frame = 1; frame <= 100; ++frame) {
        if (frame == 90) {
            // 89 frames, about 1.5 s, are already gathered, more than the new interval, so the
            // timer fires on this very frame. It is still the first callback that runs, as the
            // empty one would log nothing.
            m_node->schedule([&](float) {}, 1.0f, "hint");
        }
        headless::stepFrames(1);
    }
    EXPECT_EQ(hint, (std::vector<int>{90}));
}

TEST_F(TimingTest, ATimerMayCancelItselfAndOthersFromItsCallback) {
    int a = 0, b = 0;
    m_node->schedule(
        [&](float) {
            ++a;
            // Both timers are due on frame 30 and this one was scheduled first. It cancels itself
            // while running and cancels the other before its turn, so 120 frames give one call and
            // none.
            m_node->unschedule("a");
            m_node->unschedule("b");
        },
        0.5f, "a");
    m_node->schedule([&](float) { ++b; }, 0.5f, "b");
    headless::stepFrames(120);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 0);
    int once = 0;
    m_node->scheduleOnce([&](float) { ++once; }, 0.1f, "once");
    // A repeating 0.1 s timer would fire about ten times in this span. The one-shot fires once and
    // frees its key.
    headless::stepFrames(60);
    EXPECT_EQ(once, 1);
    EXPECT_FALSE(m_node->isScheduled("once"));
}

TEST_F(TimingTest, PerFrameUpdatesRunBeforeTimersInSchedulingOrder) {
    struct Ticker : Node {
        std::vector<std::string>* log = nullptr;
        void update(float) override { log->push_back(getName()); }
    };
    std::vector<std::string> log;
    for (const char* name : {"first", "second"}) {
        auto* t = new Ticker();
        // Set before scheduleUpdate, since update() writes through it.
        t->log = &log;
        t->setName(name);
        t->autorelease();
        m_scene->addChild(t);
        t->scheduleUpdate();
    }
    // The timer's node entered the scene before both tickers, yet its call comes after their
    // updates: the kind of call decides, not the age of the node.
    m_node->schedule([&](float) { log.push_back("timer"); }, 0, "t");
    headless::stepFrames(2);
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second", "timer", "first", "second", "timer"}));
}

TEST_F(TimingTest, AnimateShowsEachFrameForItsDelayAndKeepsTheLastOne) {
    Texture2D* texture = Texture2D::createWithPixels(std::vector<uint8_t>(40 * 10 * 4, 255), 40, 10, "strip");
    RefVector<SpriteFrame> frames;
    // Cuts the 40 x 10 strip into four frames of 10 x 10, named f0 to f3 so that the sprite can
    // report which one it shows.
    for (int i = 0; i < 4; ++i) {
        SpriteFrame* frame = SpriteFrame::create(texture, Rect(float(i * 10), 0, 10, 10));
        frame->setName("f" + std::to_string(i));
        frames.pushBack(frame);
    }
    // Smaller than the animation's frames, so a change of size can be seen too. It is held because
    // the second half shows it again.
    RefPtr<SpriteFrame> start(SpriteFrame::create(texture, Rect(0, 0, 5, 5)));
    start->setName("start");
    Sprite* sprite = Sprite::createWithSpriteFrame(start.get());
    m_scene->addChild(sprite);

    Animation* animation = Animation::create(frames, 0.1f);
    AnimationCache::getInstance()->addAnimation(animation, "walk");
    sprite->runAction(Animate::create(AnimationCache::getInstance()->getAnimation("walk")));
    std::vector<std::string> shown;
    for (int frame = 1; frame <= 30; ++frame) {
        headless::stepFrames(1);
        // At 0.1 s each frame lasts six steps, and this samples the first step of each span: 1, 7,
        // 13, 19 and 25. The animation ends on step 24, so the fifth sample shows what remains
        // afterwards.
        if (frame % 6 == 1) {
            shown.push_back(sprite->getDisplayName());
        }
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"f0", "f1", "f2", "f3", "f3"}));
    EXPECT_EQ(sprite->getContentSize(), Size(10, 10));

    // With restoring on, the sprite goes back to what it showed before.
    animation->setRestoreOriginalFrame(true);
    // The frame to restore is the one shown when the action starts, so it is put back before
    // running.
    sprite->setSpriteFrame(start.get());
    sprite->runAction(Animate::create(animation));
    headless::stepFrames(30);
    EXPECT_EQ(sprite->getDisplayName(), "start");
}

TEST_F(TimingTest, AHeldNodeStandsStillAndGoesOnExactlyWhereItStopped) {
    struct Ticker : Node {
        int updates = 0;
        void update(float) override { ++updates; }
    };
    auto* ticker = new Ticker();
    ticker->autorelease();
    m_scene->addChild(ticker);
    ticker->scheduleUpdate();
    std::vector<int> fired;
    int frame = 0;
    ticker->schedule([&](float) { fired.push_back(frame); }, 1.0f, "clock");
    // One unit per frame, so 30 frames bring it to x 30, halfway.
    ticker->runAction(MoveBy::create(1.0f, Vec2(60, 0)));
    Node* child = Node::create();
    ticker->addChild(child);
    child->runAction(MoveBy::create(1.0f, Vec2(0, 60)));

    for (frame = 1; frame <= 30; ++frame) {
        headless::stepFrames(1);
    }
    ticker->pause();
    EXPECT_TRUE(ticker->isPaused());
    // What starts on a held node waits too; its children are not held.
    bool later = false;
    ticker->runAction(Sequence::create({DelayTime::create(0.1f), CallFunc::create([&] { later = true; })}));
    // Shares its flag with the sequence above, so if either one ran during the hold the check
    // would fail.
    ticker->scheduleOnce([&](float) { later = true; }, 0.1f, "once");
    const Vec2 heldAt = ticker->getPosition();
    const int updates = ticker->updates;
    // 120 frames are 2 s, long enough for everything pending to finish if the hold leaked.
    for (frame = 31; frame <= 150; ++frame) {
        headless::stepFrames(1);
    }
    EXPECT_EQ(ticker->getPosition(), heldAt);
    EXPECT_EQ(ticker->updates, updates);
    EXPECT_TRUE(fired.empty());
    EXPECT_FALSE(later);
    // The child's 60 frames ran through the hold: pausing a node does not reach its children's
    // actions.
    EXPECT_FLOAT_EQ(child->getPositionY(), 60);

    // Leaving and entering the scene while held does not let it go.
    ticker->retain();
    // Without clean-up the move and timers survive. The extra reference keeps the node alive while
    // it has no parent.
    ticker->removeFromParentAndCleanup(false);
    m_scene->addChild(ticker);
    ticker->release();
    // Entering a scene resumes a node that was paused by leaving it, but must not undo an explicit
    // pause(). These ten frames are not counted in the frame variable.
    headless::stepFrames(10);
    EXPECT_EQ(ticker->getPosition(), heldAt);

    ticker->resume();
    EXPECT_FALSE(ticker->isPaused());
    // The clock had half a second left, the move half its way.
    for (frame = 151; frame <= 180; ++frame) {
        headless::stepFrames(1);
    }
    // Thirty frames had been gathered before the hold, so the clock needs thirty more after
    // resuming.
    EXPECT_EQ(fired, (std::vector<int>{180}));
    EXPECT_NEAR(ticker->getPositionX(), 60, 1e-3);
    EXPECT_TRUE(later);
    EXPECT_EQ(ticker->updates, updates + 30);
}
