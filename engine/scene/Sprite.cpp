/*
 * Shows a rectangle of a texture as a node. The factories that take an image, a texture or a frame
 * all end in a SpriteFrame, which initWithSpriteFrame hands to setSpriteFrame; changing the
 * texture or the rectangle later takes the same road with a new frame. That one method copies the
 * frame's values into the sprite, and draw works from these copies. Rectangles given by the caller
 * are first cut to the texture, and a null or unknown picture leaves an existing sprite as it was.
 */
#include "engine/scene/Sprite.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Create.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Renderer.h"
#include "engine/scene/FrameQuad.h"
#include "engine/scene/SpriteFrameCache.h"

namespace eng {
namespace {

// A path under one of the asset folders is shown relative to it ("gamescene/bg.png").
std::string assetName(const std::string& path) {
    FileUtils* files = FileUtils::getInstance();
    for (const std::string& folder : files->getSearchPaths()) {
        // A plain prefix test in search order, so the first matching folder decides. With folder
        // "assets/" and language folder "fr/", "assets/fr/gamescene/bg.png" becomes
        // "gamescene/bg.png"; a path under none of the folders is returned whole.
        if (path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0) {
            // A language's copy goes by the name of the picture it stands for.
            const std::string name = path.substr(folder.size());
            const std::string& language = files->getLanguageFolder();
            return !language.empty() && name.compare(0, language.size(), language) == 0
                       ? name.substr(language.size())
                       : name;
        }
    }
    return path;
}

Rect wholeTexture(const Texture2D* texture) {
    return Rect(0, 0, float(texture->getPixelsWide()), float(texture->getPixelsHigh()));
}

// The part of rect inside the texture; logs when something had to be cut.
Rect clampToTexture(const Rect& rect, const Texture2D* texture, const std::string& name) {
    Rect bounds = wholeTexture(texture);
    float x0 = std::clamp(rect.getMinX(), 0.0f, bounds.getMaxX());
    float y0 = std::clamp(rect.getMinY(), 0.0f, bounds.getMaxY());
    // The lower bound x0 keeps the width from going negative. On a 64 texel wide image, x 50 with
    // width 30 gives 50..64, so width 14; a rectangle wholly outside ends with no width or height,
    // and draw skips it.
    float x1 = std::clamp(rect.getMaxX(), x0, bounds.getMaxX());
    float y1 = std::clamp(rect.getMaxY(), y0, bounds.getMaxY());
    Rect clamped(x0, y0, x1 - x0, y1 - y0);
    if (!(clamped == rect)) {
        warn("sprite: %s: rectangle (%g,%g,%g,%g) lies outside the %dx%d image", name.c_str(), rect.origin.x,
             rect.origin.y, rect.size.width, rect.size.height, texture->getPixelsWide(),
             texture->getPixelsHigh());
    }
    return clamped;
}

} // namespace

Sprite::Sprite() {
    m_anchorPoint = Vec2(0.5f, 0.5f);
}

// Has no frame yet, so it draws nothing until setSpriteFrame or setTexture gives it one.
Sprite* Sprite::create() {
    return createWith(new (std::nothrow) Sprite(), [](Sprite* sprite) { return sprite->init(); });
}

Sprite* Sprite::create(const std::string& imagePath) {
    Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(imagePath);
    if (!texture) {
        warn("sprite: %s: cannot load the image", imagePath.c_str());
        return nullptr;
    }
    Sprite* sprite = createWithTexture(texture);
    if (sprite) {
        // createWithTexture has named both by the shortened asset name; here the path as the
        // caller wrote it replaces that. The frame gets it too, because setSpriteFrame takes the
        // display name from the frame.
        sprite->m_displayName = imagePath;
        if (sprite->m_frame) {
            sprite->m_frame->setName(imagePath);
        }
    }
    return sprite;
}

Sprite* Sprite::create(const std::string& imagePath, const Rect& rect) {
    SpriteFrame* frame = SpriteFrame::createWithFile(imagePath, rect);
    if (!frame) {
        warn("sprite: %s: cannot load the image", imagePath.c_str());
        return nullptr;
    }
    // The texture's size is known only once the file is loaded, so the frame starts with the
    // rectangle as given and is corrected before the sprite copies it.
    frame->setRect(clampToTexture(rect, frame->getTexture(), imagePath));
    Sprite* sprite = createWithSpriteFrame(frame);
    if (sprite) {
        sprite->m_displayName = imagePath;
    }
    return sprite;
}

// An unknown name gives null, without a message from here.
Sprite* Sprite::createWithSpriteFrameName(const std::string& frameName) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
    return frame ? createWithSpriteFrame(frame) : nullptr;
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    if (!frame) {
        warn("sprite: no frame to show");
        return nullptr;
    }
    return createWith(new (std::nothrow) Sprite(),
                      [&](Sprite* sprite) { return sprite->initWithSpriteFrame(frame); });
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    if (!texture) {
        warn("sprite: no texture to show");
        return nullptr;
    }
    return createWithTexture(texture, wholeTexture(texture));
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect) {
    if (!texture) {
        warn("sprite: no texture to show");
        return nullptr;
    }
    std::string name = assetName(texture->getPath());
    SpriteFrame* frame = SpriteFrame::create(texture, clampToTexture(rect, texture, name));
    frame->setName(name);
    Sprite* sprite = createWithSpriteFrame(frame);
    if (sprite) {
        sprite->m_displayName = name;
    }
    return sprite;
}

bool Sprite::init() {
    return Node::init();
}

// The node is initialised first, since setSpriteFrame already sets its content size.
bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    if (!Node::init() || !frame) {
        return false;
    }
    setSpriteFrame(frame);
    return true;
}

// The values are copied, so a later change to the frame does not reach the sprite until the frame
// is set again.
void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame) {
        warn("sprite: no frame to show");
        return;
    }
    m_frame = frame;
    m_texture = frame->getTexture();
    m_rect = frame->getRect();
    m_rectRotated = frame->isRotated();
    m_frameOffset = frame->getOffset();
    m_displayName = frame->getName();
    // The original size rather than the rectangle's, so a frame trimmed of its borders still takes
    // up its full space in the layout and keeps its anchor; m_frameOffset then tells draw where
    // the trimmed picture lies in it.
    setContentSize(frame->getOriginalSize());
}

void Sprite::setSpriteFrame(const std::string& frameName) {
    if (SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName)) {
        setSpriteFrame(frame);
    }
}

void Sprite::setTextureRect(const Rect& rect) {
    if (!m_texture) {
        warn("sprite: %s: setTextureRect without a texture", m_displayName.c_str());
        return;
    }
    // A frame of its own, so the shared frame it came from stays as it was.
    RefPtr<SpriteFrame> frame(
        SpriteFrame::create(m_texture.get(), clampToTexture(rect, m_texture.get(), m_displayName)));
    // setSpriteFrame overwrites the display name with the frame's, so the current name is passed
    // on through the new frame and survives the change of rectangle.
    std::string name = m_displayName;
    frame->setName(name);
    setSpriteFrame(frame.get());
}

void Sprite::setTexture(Texture2D* texture) {
    if (!texture) {
        warn("sprite: no texture to show");
        return;
    }
    // Unlike setTextureRect, this renames the sprite, after the new texture's path, and drops any
    // earlier rectangle in favour of the whole image.
    std::string name = assetName(texture->getPath());
    RefPtr<SpriteFrame> frame(SpriteFrame::create(texture, wholeTexture(texture)));
    frame->setName(name);
    setSpriteFrame(frame.get());
}

std::string Sprite::getDisplayName() const {
    return m_displayName;
}

// Makes at most one drawQuad call. ProgressTimer depends on this: it passes a renderer that merely
// records the quad, with an untouched world transform, to get the corners in the sprite's own
// space and cut them.
void Sprite::draw(const DrawContext& context) {
    if (!context.renderer || !m_texture || m_rect.size.width <= 0 || m_rect.size.height <= 0) {
        return;
    }
    FramePlacement placement;
    placement.rect = m_rect;
    placement.rotated = m_rectRotated;
    // Uses the full content size together with the trimmed rectangle and its offset, so the
    // picture lands where it lay in the untrimmed frame.
    placement.origin = pictureOrigin(Vec2(), m_contentSize, m_rect, m_frameOffset);
    placement.flippedX = m_flippedX;
    placement.flippedY = m_flippedY;
    // The world transform and the opacity are worked into the quad here, so the renderer receives
    // finished corners and colours.
    Quad quad = frameQuad(*m_texture, placement, context.world, drawColor(m_color, context.opacity));
    context.renderer->drawQuad(m_texture.get(), quad, m_blend);
}

} // namespace eng
