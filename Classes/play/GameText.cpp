#include "play/GameText.h"

#include <vector>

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

eng::Label* wrappedGameText(const std::string& text, float lineHeight, float width, int maxLines) {
    auto fits = [&](const std::string& line) {
        const eng::Label* probe = gameText(line, lineHeight);
        return probe->getContentSize().width * probe->getScale() <= width;
    };
    std::vector<std::string> lines;
    std::string line;
    bool cut = false;
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find(' ', start);
        const std::string word = text.substr(start, end == std::string::npos ? end : end - start);
        start = end == std::string::npos ? text.size() : end + 1;
        if (word.empty()) {
            continue;
        }
        if (line.empty() || fits(line + " " + word)) {
            line += (line.empty() ? "" : " ") + word;
            continue;
        }
        lines.push_back(line);
        line = word;
        if (int(lines.size()) == maxLines) {
            cut = true;
            break;
        }
    }
    if (!cut && !line.empty()) {
        lines.push_back(line);
    }
    if (cut) {
        // The last line says that more was meant, and still fits.
        std::string& last = lines.back();
        while (!last.empty() && !fits(last + "\u2026")) {
            const size_t space = last.rfind(' ');
            last.erase(space == std::string::npos ? 0 : space);
        }
        last += "\u2026";
    }
    std::string joined;
    for (const std::string& l : lines) {
        joined += (joined.empty() ? "" : "\n") + l;
    }
    eng::Label* label = gameText(joined, lineHeight);
    label->fitWidth(width);
    return label;
}

} // namespace play
