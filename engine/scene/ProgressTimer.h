#pragma once
#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

namespace eng {

// Shows part of a sprite. Bar type only: the percentage of the sprite shown grows from the
// midpoint along the axes that the change rate selects ((1,0): horizontal only; midpoint (0,y):
// the bar shrinks towards its left end). Anchored at its centre; content size is the sprite's.
class ProgressTimer : public Node {
public:
    enum class Type { BAR };
    static ProgressTimer* create(Sprite* sprite);
    void setType(Type type) { m_type = type; }
    Type getType() const { return m_type; }
    void setMidpoint(const Vec2& midpoint);
    const Vec2& getMidpoint() const { return m_midpoint; }
    void setBarChangeRate(const Vec2& rate);
    const Vec2& getBarChangeRate() const { return m_changeRate; }
    // 0..100 (clamped).
    void setPercentage(float percentage);
    float getPercentage() const { return m_percentage; }
    Sprite* getSprite() const { return m_sprite.get(); }
    // The part of the content rectangle shown at the current percentage (node space).
    Rect getShownRect() const;
    void draw(const DrawContext& context) override;

private:
    ProgressTimer() { m_anchorPoint = Vec2(0.5f, 0.5f); }
    RefPtr<Sprite> m_sprite;
    Type m_type = Type::BAR;
    Vec2 m_midpoint{0.5f, 0.5f};
    Vec2 m_changeRate{1, 1};
    float m_percentage = 0;
};

} // namespace eng
