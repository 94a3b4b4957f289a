/*
 * Builds sprite frames, each a rectangle over a shared texture. The other factories and clone() go
 * through the five-argument create(), which fills in the fields and reports the covered texels to
 * the texture; setRect() reports its new rectangle too.
 */
#include "engine/scene/SpriteFrame.h"

#include <cmath>

#include "engine/base/Log.h"
#include "engine/core/Director.h"

namespace eng {
namespace {

// The texels of the texture a frame's rectangle covers (a rotated frame lies turned in it),
// whole texels outward.
void notePart(Texture2D* texture, const Rect& rect, bool rotated) {
    // A rotated 30x50 frame covers 50x30 texels.
    float width = rotated ? rect.size.height : rect.size.width;
    float height = rotated ? rect.size.width : rect.size.height;
    // x 10.5 with width 20 spans 10 to 31, so 21 texels.
    int x0 = int(std::floor(rect.origin.x)), y0 = int(std::floor(rect.origin.y));
    int x1 = int(std::ceil(rect.origin.x + width)), y1 = int(std::ceil(rect.origin.y + height));
    texture->addPart(PixelRect{x0, y0, x1 - x0, y1 - y0});
}

} // namespace

SpriteFrame* SpriteFrame::create(Texture2D* texture, const Rect& rect) {
    return create(texture, rect, false, Vec2(0, 0), rect.size);
}

SpriteFrame* SpriteFrame::create(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                                 const Size& originalSize) {
    // Past this check a frame has a texture, which notePart() and setRect() dereference unchecked.
    if (!texture) {
        warn("frame: no texture for a frame");
        return nullptr;
    }
    auto* frame = new SpriteFrame();
    frame->m_texture = texture;
    frame->m_rect = rect;
    frame->m_rotated = rotated;
    frame->m_offset = offset;
    frame->m_originalSize = originalSize;
    notePart(texture, rect, rotated);
    frame->autorelease();
    return frame;
}

SpriteFrame* SpriteFrame::createWithFile(const std::string& imagePath, const Rect& rect) {
    Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(imagePath);
    if (!texture) {
        return nullptr;
    }
    // Cannot be null here, as the texture was checked above.
    SpriteFrame* frame = create(texture, rect);
    frame->m_name = format("%s[%g,%g,%g,%g]", imagePath.c_str(), rect.origin.x, rect.origin.y,
                           rect.size.width, rect.size.height);
    return frame;
}

void SpriteFrame::setRect(const Rect& rect) {
    m_rect = rect;
    // The new rectangle counts as upright and untrimmed, so rotation and offset are reset with it.
    notePart(m_texture.get(), rect, false);
    m_rotated = false;
    m_offset = Vec2(0, 0);
    m_originalSize = rect.size;
}

SpriteFrame* SpriteFrame::clone() const {
    SpriteFrame* copy = create(m_texture.get(), m_rect, m_rotated, m_offset, m_originalSize);
    if (copy) {
        // create() leaves the name empty.
        copy->m_name = m_name;
    }
    return copy;
}

} // namespace eng
