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
// The text keeps this far from the plate's rounded ends.
constexpr float SIDE_ROOM = 56;

} // namespace

void showNotice(eng::Node* screen, const std::string& text, float y) {
    if (!screen) {
        return;
    }
    screen->removeChildByTag(TAG_NOTICE);
    const eng::Size view = visibleSize();
    const eng::Vec2 origin = eng::Director::getInstance()->getVisibleOrigin();
    if (y < 0) {
        // Between the title's round buttons and its play button, and between the result page's
        // buttons and its rate banner.
        y = origin.y + view.height * 0.28f;
    }
    eng::Sprite* plate = imageSprite("gamescene/note_bg.png");
    plate->setPosition(origin.x + view.width / 2, y);
    plate->setCascadeOpacityEnabled(true);
    eng::Label* label = gameText(text, TEXT_HEIGHT);
    const eng::Size plateSize = plate->getContentSize();
    label->fitWidth(plateSize.width - 2 * SIDE_ROOM);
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
