// Cost of the engine core per frame: a board-sized scene of sprites with running actions,
// touch routing through it, and a drawing walk into a renderer that keeps nothing.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/action/InstantActions.h"
#include "engine/action/IntervalActions.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Texture2D.h"
#include "support/headless.h"

using namespace eng;

namespace {

// Everything except drawQuad is empty, so the timed frame holds the engine's own work and none of
// a real renderer's. pushTarget gives back a null target, which suits a scene of plain sprites
// like the one drawn here.
class CountingRenderer : public Renderer {
public:
    // Adds up over all frames and is not reset between them.
    size_t quads = 0;
    void beginFrame(const Size&) override {}
    void endFrame() override {}
    void drawQuad(Texture2D*, const Quad&, const BlendFunc&) override { ++quads; }
    void drawTriangles(Texture2D*, const Vertex*, int, const int*, int, const BlendFunc&) override {}
    void drawTargetTriangles(RenderTarget*, const Vertex*, int, const int*, int) override {}
    void fillQuad(const Vec2[4], const Color4B&) override {}
    RenderTarget* pushTarget(const Size&) override { return nullptr; }
    void popTarget() override {}
    void setClip(const Rect&) override {}
    void clearClip() override {}
};

// 8 x 10 tiles, each rocking forever, plus a touch listener on the layer.
Layer* buildBoard() {
    // Needs headless::start() to have run, since the scene goes straight to the director.
    Scene* scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    Layer* layer = Layer::create();
    scene->addChild(layer);
    // One texture of 90 x 90 pixels at 4 bytes each, shared by all eighty tiles.
    Texture2D* texture = Texture2D::createWithPixels(std::vector<uint8_t>(90 * 90 * 4, 200), 90, 90, "tile");
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 8; ++x) {
            Sprite* tile = Sprite::createWithTexture(texture);
            // The middle of a 90-unit cell on a grid whose corner is at (40, 168): tile (0, 0)
            // lands on (85, 213) and tile (7, 9) on (715, 1023).
            tile->setPosition(40 + 90 * x + 45.0f, 168 + 90 * y + 45.0f);
            // x * 10 + y stays unique because y is below 10: (7, 9) gives 79.
            layer->addChild(tile, 1, x * 10 + y);
            // The angles are absolute, so the tile swings between 15 and -15 degrees without
            // drifting, one round every 0.8 s.
            tile->runAction(RepeatForever::create(
                Sequence::create({RotateTo::create(0.4f, 15), RotateTo::create(0.4f, -15)})));
        }
    }
    auto* listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    // Claims each touch wherever it lands, so the moves and the end that follow have a listener to
    // go to.
    listener->onTouchBegan = [](Touch*, Event*) { return true; };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, layer);
    return layer;
}

void BM_FrameWithEightyAnimatedTiles(benchmark::State& state) {
    headless::start();
    CountingRenderer renderer;
    Director::getInstance()->setRenderer(&renderer);
    buildBoard();
    for (auto _ : state) {
        Director::getInstance()->mainLoop(headless::kFrameSeconds);
    }
    benchmark::DoNotOptimize(renderer.quads);
    // The renderer is a local of this function, so the director must let go of it before it is
    // destroyed.
    Director::getInstance()->setRenderer(nullptr);
    headless::stop();
}
BENCHMARK(BM_FrameWithEightyAnimatedTiles);

void BM_TouchRoutedThroughTheBoard(benchmark::State& state) {
    headless::start();
    buildBoard();
    // Runs one frame untimed, so that first-frame work stays out of the loop.
    headless::stepFrames(1);
    EventDispatcher* events = Director::getInstance()->getEventDispatcher();
    for (auto _ : state) {
        // A drag one cell to the right: x 100 lies in column 0 (40 to 130), x 190 in column 1 (130
        // to 220). Ending the touch leaves id 0 free for the next round.
        events->dispatchTouch(TouchPhase::Began, 0, Vec2(100, 200));
        events->dispatchTouch(TouchPhase::Moved, 0, Vec2(190, 200));
        events->dispatchTouch(TouchPhase::Ended, 0, Vec2(190, 200));
    }
    headless::stop();
}
BENCHMARK(BM_TouchRoutedThroughTheBoard);

void BM_ShortLivedFallAndClearActions(benchmark::State& state) {
    headless::start();
    Layer* layer = buildBoard();
    for (auto _ : state) {
        // One settle pass: every tile falls a row, then a delayed callback, as the board does.
        for (Node* tile : layer->getChildren()) {
            // The move is relative and nothing puts the tiles back, so they sink 90 units further
            // each round.
            tile->runAction(MoveBy::create(0.12f, Vec2(0, -90)));
        }
        layer->runAction(Sequence::create({DelayTime::create(0.4f), CallFunc::create([] {})}));
        // These frames have to cover the 0.4 s delay, or unfinished sequences would pile up from
        // round to round.
        headless::stepFrames(24);
    }
    headless::stop();
}
BENCHMARK(BM_ShortLivedFallAndClearActions);

} // namespace

// A panel of fifty nodes, two of them with a listener, opened and closed again while many other
// listeners are registered (state.range(0)): each node that goes removes its listeners.
void BM_PanelClosedAmongManyListeners(benchmark::State& state) {
    headless::start();
    Scene* scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    EventDispatcher* events = Director::getInstance()->getEventDispatcher();
    auto listener = [] {
        auto* l = EventListenerTouchOneByOne::create();
        l->onTouchBegan = [](Touch*, Event*) { return false; };
        return l;
    };
    for (int64_t i = 0; i < state.range(0); ++i) {
        Node* holder = Node::create();
        scene->addChild(holder);
        events->addEventListenerWithSceneGraphPriority(listener(), holder);
    }
    headless::stepFrames(1);
    for (auto _ : state) {
        Node* panel = Node::create();
        for (int i = 0; i < 50; ++i) {
            Node* part = Node::create();
            panel->addChild(part);
            // True for i = 0 and i = 25 only.
            if (i % 25 == 0) {
                events->addEventListenerWithSceneGraphPriority(listener(), part);
            }
        }
        scene->addChild(panel);
        panel->removeFromParent();
        // No frame runs inside this loop, so the pool is emptied by hand; otherwise the 51 nodes
        // of every round would gather in it.
        AutoreleasePool::current().clear();
    }
    headless::stop();
}
// The two sizes show whether closing a panel gets dearer as unrelated listeners grow a
// hundredfold.
BENCHMARK(BM_PanelClosedAmongManyListeners)->Arg(100)->Arg(10000);

BENCHMARK_MAIN();
