#pragma once
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"
#include "engine/scene/SpriteFrame.h"

namespace eng {

// How the lines of a text line up with each other.
enum class TextAlign { Left, Centre, Right };

// A text drawn from a sprite-sheet font: every character is a frame of the sprite-frame cache
// named by a printf pattern of its Unicode code point ("font_%04X.png"), and every frame is the
// character's whole cell, line height included. Characters are laid side by side by their frame
// widths less overlap (the room the font leaves for outlines); "\n" starts a new line. Anchored at
// its centre; its content size is the whole text's. A Latin letter without a frame is drawn
// without its marks when the font has the plain letters ("e" for "ë", "AE" for "Æ"); any other
// character without a frame shows the pattern's "?" and is logged once.
class Label : public Node {
public:
    // text is UTF-8. The font's frames must be in the sprite-frame cache. Null when the pattern
    // is not a pattern of one integer.
    static Label* create(const std::string& text, const std::string& glyphPattern, float overlap = 0);

    void setString(const std::string& text);
    const std::string& getString() const { return m_text; }
    void setAlignment(TextAlign align);
    // Shrinks the label (never grows it) so that its width, at its present scale, stays within
    // width design pixels.
    void fitWidth(float width);

    void draw(const DrawContext& context) override;

protected:
    Label();
    bool initWithFont(const std::string& text, const std::string& glyphPattern, float overlap);

private:
    struct Glyph {
        RefPtr<SpriteFrame> frame;
        Vec2 origin; // lower-left corner of the cell in the label's space
    };
    void layOut();
    SpriteFrame* frameFor(char32_t codePoint);
    // The frames that draw the character: its own, its plain letters', or the "?".
    std::vector<SpriteFrame*> framesFor(char32_t codePoint);

    std::string m_text;
    std::string m_pattern;
    float m_overlap = 0;
    TextAlign m_align = TextAlign::Centre;
    std::vector<Glyph> m_glyphs;
};

// The code points of UTF-8 text, read strictly (eng::nextCodePoint): each bad sequence reads as
// one U+FFFD.
std::u32string decodeUtf8(const std::string& text);

} // namespace eng
