#include "engine/scene/ProgressTimer.h"

#include <algorithm>
#include <new>

#include "engine/render/Renderer.h"

namespace eng {
namespace {

// Catches the quad a sprite draws, so the bar can cut exactly what the sprite would show
// (trimmed, rotated or flipped frames included).
class QuadCatcher : public Renderer {
public:
    bool caught = false;
    Quad quad;
    Texture2D* texture = nullptr;
    BlendFunc blend;

    void drawQuad(Texture2D* t, const Quad& q, const BlendFunc& b) override {
        caught = true;
        texture = t;
        quad = q;
        blend = b;
    }
    void beginFrame(const Size&) override {}
    void endFrame() override {}
    void drawTriangles(Texture2D*, const Vertex*, int, const int*, int, const BlendFunc&) override {}
    void drawTargetTriangles(RenderTarget*, const Vertex*, int, const int*, int) override {}
    void fillQuad(const Vec2*, const Color4B&) override {}
    RenderTarget* pushTarget(const Size&) override { return nullptr; }
    void popTarget() override {}
    void setClip(const Rect&) override {}
    void clearClip() override {}
};

Vec2 lerp(const Vec2& a, const Vec2& b, float t) {
    return a + (b - a) * t;
}

// The point of an axis-aligned quad (corners bottom-left, bottom-right, top-right, top-left) at
// fractions fx, fy of its width and height, with its texture coordinates.
Vertex pointOf(const Quad& q, float fx, float fy) {
    Vertex v = q.corners[0];
    v.position = lerp(lerp(q.corners[0].position, q.corners[1].position, fx),
                      lerp(q.corners[3].position, q.corners[2].position, fx), fy);
    v.texCoord = lerp(lerp(q.corners[0].texCoord, q.corners[1].texCoord, fx),
                      lerp(q.corners[3].texCoord, q.corners[2].texCoord, fx), fy);
    return v;
}

Vec2 clamp01(const Vec2& v) {
    return Vec2(std::clamp(v.x, 0.0f, 1.0f), std::clamp(v.y, 0.0f, 1.0f));
}

} // namespace

ProgressTimer* ProgressTimer::create(Sprite* sprite) {
    auto* timer = new (std::nothrow) ProgressTimer();
    if (!timer) {
        return nullptr;
    }
    if (!timer->init()) {
        timer->release();
        return nullptr;
    }
    timer->m_sprite = sprite;
    if (sprite) {
        timer->setContentSize(sprite->getContentSize());
    }
    timer->autorelease();
    return timer;
}

void ProgressTimer::setMidpoint(const Vec2& midpoint) {
    m_midpoint = clamp01(midpoint);
    markDirty();
}

void ProgressTimer::setBarChangeRate(const Vec2& rate) {
    m_changeRate = clamp01(rate);
    markDirty();
}

void ProgressTimer::setPercentage(float percentage) {
    m_percentage = std::clamp(percentage, 0.0f, 100.0f);
    markDirty();
}

Rect ProgressTimer::getShownRect() const {
    // Along an axis that changes, the shown part is the fraction p of the length, placed around
    // the midpoint in proportion (midpoint 0: from the low end; 1: from the high end); an axis
    // that does not change is shown whole.
    float p = m_percentage / 100;
    Vec2 shown(1 - m_changeRate.x + p * m_changeRate.x, 1 - m_changeRate.y + p * m_changeRate.y);
    Vec2 low(m_midpoint.x * (1 - shown.x), m_midpoint.y * (1 - shown.y));
    const Size& size = getContentSize();
    return Rect(low.x * size.width, low.y * size.height, shown.x * size.width, shown.y * size.height);
}

void ProgressTimer::draw(const DrawContext& context) {
    if (!context.renderer || !m_sprite || m_percentage <= 0) {
        return;
    }
    Rect shown = getShownRect();
    if (shown.size.width <= 0 || shown.size.height <= 0) {
        return;
    }
    // The sprite's own quad in this node's space.
    QuadCatcher catcher;
    DrawContext local;
    local.renderer = &catcher;
    local.opacity = context.opacity * float(m_sprite->getOpacity()) / 255;
    m_sprite->draw(local);
    if (!catcher.caught) {
        return;
    }
    const Quad& whole = catcher.quad;
    Vec2 low = whole.corners[0].position;
    Vec2 high = whole.corners[2].position;
    float width = high.x - low.x, height = high.y - low.y;
    if (width <= 0 || height <= 0) {
        return;
    }
    // Where the shown rectangle cuts the picture, as fractions of the picture.
    float fx0 = std::clamp((shown.getMinX() - low.x) / width, 0.0f, 1.0f);
    float fx1 = std::clamp((shown.getMaxX() - low.x) / width, 0.0f, 1.0f);
    float fy0 = std::clamp((shown.getMinY() - low.y) / height, 0.0f, 1.0f);
    float fy1 = std::clamp((shown.getMaxY() - low.y) / height, 0.0f, 1.0f);
    if (fx1 <= fx0 || fy1 <= fy0) {
        return;
    }
    Quad cut;
    cut.corners[0] = pointOf(whole, fx0, fy0);
    cut.corners[1] = pointOf(whole, fx1, fy0);
    cut.corners[2] = pointOf(whole, fx1, fy1);
    cut.corners[3] = pointOf(whole, fx0, fy1);
    for (Vertex& corner : cut.corners) {
        corner.position = context.world.apply(corner.position);
    }
    context.renderer->drawQuad(catcher.texture, cut, catcher.blend);
}

} // namespace eng
