#include "play/Notice.h"

#include <cctype>
#include <string>
#include <vector>

#include "engine/action/InstantActions.h"
#include "engine/action/IntervalActions.h"
#include "engine/base/Utf8.h"
#include "engine/core/Director.h"
#include "play/GameText.h"
#include "play/PlayNodes.h"

namespace play {
namespace {

constexpr int Z_NOTICE = 10000;
constexpr float FADE_IN_SECONDS = 0.15f;
constexpr float FADE_OUT_SECONDS = 0.5f;
constexpr float TEXT_HEIGHT = 40;
// Two lines share the plate's height.
constexpr float TWO_LINE_HEIGHT = 34;
// The text keeps this far from the plate's rounded ends.
constexpr float SIDE_ROOM = 56;

// Where a line may begin: at a letter's first byte, not inside a word of Latin letters or
// digits, and not with a mark that closes what stands before it or a small kana (Japanese writing
// has no spaces, and no line starts with "\u3001", "\uff01" or "\u30c3").
bool mayBeginLine(const std::string& text, size_t at) {
    static const char* const NO_LINE_START[] = {
        "\u3001", "\u3002", "\uff01", "\uff1f", "\uff09", "\u300d", "\u300f", "\u30fc", "\uff1a",
        "\u2026", "\u30fb", "\u3041", "\u3043", "\u3045", "\u3047", "\u3049", "\u3063", "\u3083",
        "\u3085", "\u3087", "\u308e", "\u30a1", "\u30a3", "\u30a5", "\u30a7", "\u30a9", "\u30c3",
        "\u30e3", "\u30e5", "\u30e7", "\u30ee", "\u30f5", "\u30f6"};
    if (at == 0 || at >= text.size() || (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) {
        return false;
    }
    auto latin = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; };
    if (latin(text[at]) && latin(text[at - 1])) {
        return false;
    }
    for (const char* mark : NO_LINE_START) {
        if (text.compare(at, std::char_traits<char>::length(mark), mark) == 0) {
            return false;
        }
    }
    return true;
}

// text on two lines, broken at the space nearest its middle; a text without spaces (Japanese)
// between the two letters nearest it; text as it is when it cannot be broken or holds its own
// line break.
std::string onTwoLines(const std::string& text) {
    // A text that says where its lines break keeps them.
    if (text.find('\n') != std::string::npos) {
        return text;
    }
    // The middle by letters, not bytes: a Japanese letter takes three.
    std::vector<size_t> starts = eng::characterStarts(text);
    starts.pop_back();
    const bool spaced = text.find(' ') != std::string::npos;
    const size_t middle = starts.size() / 2;
    size_t best = std::string::npos;
    size_t bestDistance = 0;
    for (size_t i = 1; i < starts.size(); ++i) {
        const size_t at = starts[i];
        if (spaced ? text[at] != ' ' : !mayBeginLine(text, at)) {
            continue;
        }
        const size_t distance = i > middle ? i - middle : middle - i;
        if (best == std::string::npos || distance < bestDistance) {
            best = at;
            bestDistance = distance;
        }
    }
    if (best == std::string::npos) {
        return text;
    }
    return spaced ? text.substr(0, best) + "\n" + text.substr(best + 1)
                  : text.substr(0, best) + "\n" + text.substr(best);
}

// A line may shrink this far to stay one line; a longer text takes two.
constexpr float LEAST_ONE_LINE_SHRINK = 0.8f;

// The note's text fitted to width: one line if it fits with little shrinking, else two lines,
// shrunk only as far as those need.
eng::Label* fittedText(const std::string& text, float width) {
    eng::Label* label = gameText(text, TEXT_HEIGHT);
    if (text.find('\n') != std::string::npos ||
        label->getContentSize().width * label->getScale() * LEAST_ONE_LINE_SHRINK > width) {
        label = gameText(onTwoLines(text), TWO_LINE_HEIGHT);
    }
    label->fitWidth(width);
    return label;
}

} // namespace

void showNotice(eng::Node* screen, const std::string& text, float y) {
    if (!screen) {
        return;
    }
    screen->removeChildByTag(TAG_NOTICE);
    const eng::Size view = visibleSize();
    const eng::Vec2 origin = eng::Director::getInstance()->getVisibleOrigin();
    if (y < 0) {
        // Near the top, above the panels and dialogs a screen may have open (a note takes no
        // input, but it should hide none of their buttons either).
        y = origin.y + view.height * 0.9f;
    }
    eng::Sprite* plate = imageSprite("gamescene/note_bg.png");
    plate->setPosition(origin.x + view.width / 2, y);
    plate->setCascadeOpacityEnabled(true);
    const eng::Size plateSize = plate->getContentSize();
    eng::Label* label = fittedText(text, plateSize.width - 2 * SIDE_ROOM);
    label->setPosition(plateSize.width / 2, plateSize.height / 2);
    plate->addChild(label);
    plate->setOpacity(0);
    screen->addChild(plate, Z_NOTICE, TAG_NOTICE);
    plate->runAction(
        eng::Sequence::create({eng::FadeIn::create(FADE_IN_SECONDS),
                               eng::DelayTime::create(NOTICE_SECONDS - FADE_IN_SECONDS - FADE_OUT_SECONDS),
                               eng::FadeOut::create(FADE_OUT_SECONDS), eng::RemoveSelf::create()}));
}

} // namespace play
