#include "play/Notice.h"

#include "engine/action/InstantActions.h"
#include "engine/action/IntervalActions.h"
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

// text on two lines, broken at the space nearest its middle; text as it is when it has none.
std::string onTwoLines(const std::string& text) {
    const size_t middle = text.size() / 2;
    size_t best = std::string::npos;
    for (size_t at = text.find(' '); at != std::string::npos; at = text.find(' ', at + 1)) {
        if (best == std::string::npos ||
            (at > middle ? at - middle : middle - at) < (best > middle ? best - middle : middle - best)) {
            best = at;
        }
    }
    return best == std::string::npos ? text : text.substr(0, best) + "\n" + text.substr(best + 1);
}

// A line may shrink this far to stay one line; a longer text takes two.
constexpr float LEAST_ONE_LINE_SHRINK = 0.8f;

// The note's text fitted to width: one line if it fits with little shrinking, else two lines,
// shrunk only as far as those need.
eng::Label* fittedText(const std::string& text, float width) {
    eng::Label* label = gameText(text, TEXT_HEIGHT);
    if (label->getContentSize().width * label->getScale() * LEAST_ONE_LINE_SHRINK > width) {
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
