/*
 * Turns a UTF-8 string into rows of sprite frames and draws them as quads. The glyph pattern is
 * checked in create before it can reach snprintf; setting the text or the alignment then runs
 * layOut, which asks framesFor for the frames of each character and stores them in m_glyphs with
 * the corners of their cells. draw only reads that list, so the font's frames must be in the
 * sprite-frame cache before the text is set.
 */
#include "engine/scene/Label.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <set>

#include "engine/base/Create.h"
#include "engine/base/Log.h"
#include "engine/base/PlainLetters.h"
#include "engine/base/Utf8.h"
#include "engine/scene/FrameQuad.h"
#include "engine/scene/SpriteFrameCache.h"

namespace eng {
namespace {

// A pattern the label may hand to snprintf: exactly one integer conversion and no other.
bool isGlyphPattern(const std::string& pattern) {
    int conversions = 0;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != '%') {
            continue;
        }
        if (i + 1 < pattern.size() && pattern[i + 1] == '%') {
            ++i;
            continue;
        }
        // Only digits may stand between the percent sign and the conversion letter: "%04X" passes,
        // while "%-4d", "%lx" and "%s" are refused. frameName hands snprintf a single number, so
        // "%d_%d", which would read a second one, fails the final count.
        size_t j = i + 1;
        while (j < pattern.size() &&
               (std::isdigit(static_cast<unsigned char>(pattern[j])) || pattern[j] == '0')) {
            ++j;
        }
        if (j >= pattern.size() || std::string("dixX").find(pattern[j]) == std::string::npos) {
            return false;
        }
        ++conversions;
        i = j;
    }
    return conversions == 1;
}

std::string frameName(const std::string& pattern, char32_t codePoint) {
    char name[128];
    // U+0041 with "font_%04X.png" gives "font_0041.png"; a name longer than 127 characters is cut
    // to fit.
    std::snprintf(name, sizeof name, pattern.c_str(), unsigned(codePoint));
    return name;
}

} // namespace

std::u32string decodeUtf8(const std::string& text) {
    std::u32string out;
    for (size_t at = 0; at < text.size();) {
        out.push_back(nextCodePoint(text, at));
    }
    return out;
}

Label::Label() {
    m_anchorPoint = Vec2(0.5f, 0.5f);
}

Label* Label::create(const std::string& text, const std::string& glyphPattern, float overlap) {
    if (!isGlyphPattern(glyphPattern)) {
        warn("label: \"%s\" is not a glyph name pattern with one number", glyphPattern.c_str());
        return nullptr;
    }
    return createWith(new (std::nothrow) Label(),
                      [&](Label* label) { return label->initWithFont(text, glyphPattern, overlap); });
}

bool Label::initWithFont(const std::string& text, const std::string& glyphPattern, float overlap) {
    if (!Node::init()) {
        return false;
    }
    m_pattern = glyphPattern;
    m_overlap = overlap;
    setString(text);
    return true;
}

void Label::setString(const std::string& text) {
    m_text = text;
    layOut();
}

void Label::setAlignment(TextAlign align) {
    m_align = align;
    layOut();
}

void Label::fitWidth(float width) {
    // The width as drawn, at the scale the label already has.
    float drawn = m_contentSize.width * m_scaleX;
    // A content width of 200 at scale 1.5 is drawn 300 wide; fitting it to 150 gives 1.5 * 150 /
    // 300 = 0.75. setString leaves the scale alone, so a longer text set later needs another call.
    if (drawn > width && width > 0) {
        setScale(m_scaleX * width / drawn);
    }
}

SpriteFrame* Label::frameFor(char32_t codePoint) {
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    if (SpriteFrame* frame = cache->findSpriteFrame(frameName(m_pattern, codePoint))) {
        return frame;
    }
    // Each missing character is reported once per run, not once per text.
    static std::set<std::pair<std::string, char32_t>> reported;
    if (reported.insert({m_pattern, codePoint}).second) {
        warn("label: no glyph for U+%04X in \"%s\"", unsigned(codePoint), m_pattern.c_str());
    }
    return codePoint == U'?' ? nullptr : cache->findSpriteFrame(frameName(m_pattern, U'?'));
}

std::vector<SpriteFrame*> Label::framesFor(char32_t codePoint) {
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    if (SpriteFrame* frame = cache->findSpriteFrame(frameName(m_pattern, codePoint))) {
        return {frame};
    }
    // The plain letters are used only when the font has all of them: for "AE" with no frame for
    // "E", the "A" is dropped too and frameFor looks for the "?".
    std::vector<SpriteFrame*> plain;
    for (const char* letter = plainLetters(codePoint); letter && *letter; ++letter) {
        SpriteFrame* frame = cache->findSpriteFrame(frameName(m_pattern, char32_t(*letter)));
        if (!frame) {
            plain.clear();
            break;
        }
        plain.push_back(frame);
    }
    if (!plain.empty()) {
        return plain;
    }
    SpriteFrame* frame = frameFor(codePoint);
    return frame ? std::vector<SpriteFrame*>{frame} : std::vector<SpriteFrame*>{};
}

void Label::layOut() {
    m_glyphs.clear();
    std::vector<std::vector<Glyph>> lines(1);
    std::vector<float> widths(1, 0);
    float lineHeight = 0;
    for (char32_t point : decodeUtf8(m_text)) {
        if (point == U'\n') {
            lines.emplace_back();
            widths.push_back(0);
            continue;
        }
        for (SpriteFrame* frame : framesFor(point)) {
            const Size& cell = frame->getOriginalSize();
            lines.back().push_back({frame, Vec2(widths.back(), 0)});
            widths.back() += cell.width - m_overlap;
            lineHeight = std::max(lineHeight, cell.height);
        }
    }
    float width = 0;
    for (float& w : widths) {
        // Each cell advanced by its width less the overlap, so the last one gets its overlap back:
        // two cells of 20 with overlap 4 reach 32, and the line is 36 wide. A line without glyphs
        // stays at 0.
        w = std::max(0.0f, w + (w > 0 ? m_overlap : 0));
        width = std::max(width, w);
    }
    for (size_t i = 0; i < lines.size(); ++i) {
        // In a text 100 wide, a line of 60 moves right by 20 when centred and by 40 when aligned
        // right.
        float shift =
            m_align == TextAlign::Left ? 0 : (width - widths[i]) * (m_align == TextAlign::Centre ? 0.5f : 1);
        float y = float(lines.size() - 1 - i) * lineHeight;
        for (Glyph& glyph : lines[i]) {
            glyph.origin = Vec2(glyph.origin.x + shift, y);
            m_glyphs.push_back(std::move(glyph));
        }
    }
    setContentSize(Size(width, lineHeight * float(lines.size())));
    markDirty();
}

void Label::draw(const DrawContext& context) {
    if (!context.renderer) {
        return;
    }
    Color4B color = drawColor(m_color, context.opacity);
    for (const Glyph& glyph : m_glyphs) {
        SpriteFrame* frame = glyph.frame.get();
        // A frame without a texture is skipped, but its room in the line stays.
        if (!frame->getTexture()) {
            continue;
        }
        FramePlacement placement;
        placement.rect = frame->getRect();
        placement.rotated = frame->isRotated();
        placement.origin =
            pictureOrigin(glyph.origin, frame->getOriginalSize(), frame->getRect(), frame->getOffset());
        context.renderer->drawQuad(frame->getTexture(),
                                   frameQuad(*frame->getTexture(), placement, context.world, color),
                                   BlendFunc{});
    }
}

} // namespace eng
