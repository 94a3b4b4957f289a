// The panel with the level's goal that opens every level; the first lifted touch dismisses it.
#include "app/Settings.h"
#include "engine/action/IntervalActions.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "play/GameScene.h"
#include "play/PlayNodes.h"

namespace {

constexpr int Z_TIP = 200;
constexpr int Z_TIP_MASK = 198;
constexpr int Z_TIP_DIGITS = 10;
constexpr float SLIDE_SECONDS = 0.5f;

} // namespace

void GameScene::showTaskTip() {
    const float H = play::visibleSize().height;
    const float s = scale;

    goalTipShowing = true;
    eng::Layer* tip = eng::Layer::create();
    addChild(tip, Z_TIP, TAG_GOAL_TIP);

    addChild(play::screenMask(), Z_TIP_MASK, TAG_GOAL_MASK);

    eng::Sprite* panel = play::centredSprite("gamescene/time_out_e1.png", s);

    // The panel slides down from half a screen above while the mask is already in place.
    // With reduced motion it is simply there.
    if (settings::reducedMotion()) {
        tip->setPosition(0, 0);
    } else {
        tip->setPosition(0, H / 2);
        tip->runAction(eng::MoveTo::create(SLIDE_SECONDS, eng::Vec2(0, 0)));
    }
    tip->addChild(panel);
    const eng::Vec2 P = panel->getPosition();

    eng::Sprite* title = play::imageSprite("gamescene/target.png");
    title->setScale(s);
    title->setPosition(P.x, P.y + panel->getContentSize().height * s / 4);
    tip->addChild(title);

    eng::Sprite* icon = play::imageSprite("plist/02.png", eng::Rect(180, 0, 90, 90));
    icon->setPosition(P.x, float(int(P.y)));
    icon->setScale(0.5f);
    tip->addChild(icon);

    eng::Node* digits = getNodeByNum("star_n%d.png", targetTotal);
    digits->setScale(s);
    digits->setPosition(icon->getPositionX() - digits->getContentSize().height * 0.25f * s,
                        icon->getPositionY() - 50 * s);
    tip->addChild(digits, Z_TIP_DIGITS);
}
