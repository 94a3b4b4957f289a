#pragma once
#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Texture2D.h"

namespace eng {

// A rectangle of a texture. rect is in texture pixels with the origin at the image's top left.
// A rotated frame is stored turned 90 degrees clockwise in the texture (rect then holds the
// unrotated width and height). offset and originalSize describe trimmed transparent borders.
class SpriteFrame : public Ref {
public:
    static SpriteFrame* create(Texture2D* texture, const Rect& rect);
    static SpriteFrame* create(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                               const Size& originalSize);
    // The texture of an image file and a rectangle of it (e.g. a 90x90 cell of "plist/02.png").
    static SpriteFrame* createWithFile(const std::string& imagePath, const Rect& rect);

    Texture2D* getTexture() const { return m_texture.get(); }
    const Rect& getRect() const { return m_rect; }
    // Changes the rectangle; sprites made from this frame afterwards show the new one.
    void setRect(const Rect& rect);
    bool isRotated() const { return m_rotated; }
    const Vec2& getOffset() const { return m_offset; }
    const Size& getOriginalSize() const { return m_originalSize; }
    SpriteFrame* clone() const;
    // The name it is cached under, or the image path and rectangle, for dumps.
    const std::string& getName() const { return m_name; }
    void setName(const std::string& name) { m_name = name; }

private:
    SpriteFrame() = default;
    RefPtr<Texture2D> m_texture;
    Rect m_rect;
    bool m_rotated = false;
    Vec2 m_offset;
    Size m_originalSize;
    std::string m_name;
};

} // namespace eng
