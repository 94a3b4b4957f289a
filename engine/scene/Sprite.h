#pragma once
#include <string>

#include "engine/base/Color.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"
#include "engine/scene/SpriteFrame.h"

namespace eng {

// An image node, anchored at its centre; its content size is its frame's (original) size.
class Sprite : public Node {
public:
    // An empty sprite (no texture); an animation may give it frames later.
    static Sprite* create();
    // A whole image file. Null, with a log line, when it cannot be loaded.
    static Sprite* create(const std::string& imagePath);
    // A rectangle (texture pixels, origin top left) of an image file.
    static Sprite* create(const std::string& imagePath, const Rect& rect);
    static Sprite* createWithSpriteFrameName(const std::string& frameName);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect);

    bool init() override;
    bool initWithSpriteFrame(SpriteFrame* frame);

    void setSpriteFrame(SpriteFrame* frame);
    void setSpriteFrame(const std::string& frameName);
    SpriteFrame* getSpriteFrame() const { return m_frame.get(); }
    // Shows another rectangle of the same texture; the content size follows it.
    void setTextureRect(const Rect& rect);
    const Rect& getTextureRect() const { return m_rect; }
    // Shows the whole of another texture.
    void setTexture(Texture2D* texture);
    Texture2D* getTexture() const { return m_texture.get(); }
    void setBlendFunc(const BlendFunc& blend) { m_blend = blend; }
    const BlendFunc& getBlendFunc() const { return m_blend; }
    void setFlippedX(bool flipped) { m_flippedX = flipped; markDirty(); }
    void setFlippedY(bool flipped) { m_flippedY = flipped; markDirty(); }

    // The image file or frame name shown, for dumps ("" when empty).
    std::string getDisplayName() const;
    void draw(const DrawContext& context) override;

protected:
    Sprite();
    RefPtr<SpriteFrame> m_frame;
    RefPtr<Texture2D> m_texture;
    Rect m_rect;
    bool m_rectRotated = false;
    Vec2 m_frameOffset;
    BlendFunc m_blend;
    bool m_flippedX = false;
    bool m_flippedY = false;
    std::string m_displayName;
};

} // namespace eng
