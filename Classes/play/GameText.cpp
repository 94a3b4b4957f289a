#include "play/GameText.h"

#include <vector>

#include "engine/base/Utf8.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/SpriteFrameCache.h"

namespace play {
namespace {

constexpr const char* FONT_SHEET = "plist/font.plist";
// The letters of the language in use beyond the common sheet's (only a language's folder has one).
constexpr const char* LETTERS_SHEET = "plist/letters.plist";
constexpr const char* GLYPH_PATTERN = "font_%04X.png";
// The room each glyph's cell leaves around the letter for its outline, on either side.
constexpr float GLYPH_PAD = 4;

// The sheets of the language in use, loaded or not.
std::vector<const char*> textSheets() {
    std::vector<const char*> sheets{FONT_SHEET};
    if (eng::FileUtils::getInstance()->isFileExist(LETTERS_SHEET)) {
        sheets.push_back(LETTERS_SHEET);
    }
    return sheets;
}

} // namespace

void loadTextSheets(bool onlyMissing) {
    eng::SpriteFrameCache* frames = eng::SpriteFrameCache::getInstance();
    for (const char* sheet : textSheets()) {
        if (!onlyMissing || !frames->isSpriteFramesWithFileLoaded(sheet)) {
            frames->addSpriteFramesWithFile(sheet);
        }
    }
}

eng::Label* gameText(const std::string& text, float lineHeight) {
    loadTextSheets(true);
    eng::Label* label = eng::Label::create(text, GLYPH_PATTERN, 2 * GLYPH_PAD);
    label->setScale(lineHeight / TEXT_LINE_HEIGHT);
    return label;
}

eng::Label* wrappedGameText(const std::string& text, float lineHeight, float width, int maxLines) {
    auto fits = [&](const std::string& line) {
        const eng::Label* probe = gameText(line, lineHeight);
        return probe->getContentSize().width * probe->getScale() <= width;
    };
    // The longest start of word that fits on a line (one character at least).
    auto fittingStart = [&](const std::string& word) {
        const std::vector<size_t> starts = eng::characterStarts(word);
        size_t low = 1, high = starts.size() - 1;
        while (low < high) {
            const size_t mid = (low + high + 1) / 2;
            if (fits(word.substr(0, starts[mid]))) {
                low = mid;
            } else {
                high = mid - 1;
            }
        }
        return starts[low];
    };
    std::vector<std::string> lines;
    std::string line;
    bool cut = false;
    auto endLine = [&](std::string done) {
        if (int(lines.size()) == maxLines) {
            cut = true;
            return;
        }
        lines.push_back(std::move(done));
    };
    for (size_t start = 0; start < text.size() && !cut;) {
        size_t end = text.find(' ', start);
        std::string word = text.substr(start, end == std::string::npos ? end : end - start);
        start = end == std::string::npos ? text.size() : end + 1;
        if (word.empty()) {
            continue;
        }
        if (line.empty() ? fits(word) : fits(line + " " + word)) {
            line += (line.empty() ? "" : " ") + word;
            continue;
        }
        if (!line.empty()) {
            endLine(line);
            line.clear();
        }
        // A word wider than a line (a long path, a name without spaces) breaks between letters.
        while (!cut && !fits(word)) {
            const size_t keep = fittingStart(word);
            endLine(word.substr(0, keep));
            word.erase(0, keep);
        }
        line = word;
    }
    if (!cut && !line.empty()) {
        endLine(line);
    }
    if (cut) {
        // The last line says that more was meant, and still fits.
        std::string& last = lines.back();
        while (!last.empty() && !fits(last + "\u2026")) {
            const size_t space = last.rfind(' ');
            if (space != std::string::npos) {
                last.erase(space);
            } else {
                const std::vector<size_t> starts = eng::characterStarts(last);
                last.erase(starts[starts.size() - 2]);
            }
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
