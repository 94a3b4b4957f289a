#include "play/GameText.h"

#include "engine/scene/SpriteFrameCache.h"

namespace play {
namespace {

constexpr const char* FONT_SHEET = "plist/font.plist";
constexpr const char* GLYPH_PATTERN = "font_%04X.png";
// The room each glyph's cell leaves around the letter for its outline, on either side.
constexpr float GLYPH_PAD = 4;

} // namespace

eng::Label* gameText(const std::string& text, float lineHeight) {
    eng::SpriteFrameCache* frames = eng::SpriteFrameCache::getInstance();
    if (!frames->isSpriteFramesWithFileLoaded(FONT_SHEET)) {
        frames->addSpriteFramesWithFile(FONT_SHEET);
    }
    eng::Label* label = eng::Label::create(text, GLYPH_PATTERN, 2 * GLYPH_PAD);
    label->setScale(lineHeight / TEXT_LINE_HEIGHT);
    return label;
}

} // namespace play
