#include "menus/MenuParts.h"

#include "app/ScreenFit.h"
#include "engine/action/IntervalActions.h"
#include "engine/core/Director.h"
#include "engine/core/Touch.h"
#include "engine/core/Transition.h"
#include "play/PlayNodes.h"

void fadeToScene(eng::Scene* scene) {
    eng::Director::getInstance()->replaceScene(eng::TransitionFade::create(0.1f, scene));
}

bool isBackKey(int keyCode) {
    return keyCode == eng::KEY_BACK || keyCode == eng::KEY_SPACE;
}

void listenToKeys(eng::Node* screen, std::function<void(int keyCode)> onReleased) {
    eng::EventListenerKeyboard* keys = eng::EventListenerKeyboard::create();
    keys->onKeyReleased = [onReleased = std::move(onReleased)](int keyCode, eng::Event*) {
        onReleased(keyCode);
    };
    eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, screen);
}

void shakeLock(const std::vector<eng::Node*>& nodes) {
    const float s = screenFitScale();
    const float swing = LOCK_SHAKE_SECONDS / 5;
    for (eng::Node* node : nodes) {
        if (!node || node->getActionByTag(ACTION_LOCK_SHAKE)) {
            continue;
        }
        // Swings that die down and end exactly where the node rests.
        const eng::Vec2 rest = node->getPosition();
        auto to = [&](float dx) { return eng::MoveTo::create(swing, eng::Vec2(rest.x + dx * s, rest.y)); };
        eng::Action* shake = eng::Sequence::create({to(-10), to(10), to(-6), to(4), to(0)});
        shake->setTag(ACTION_LOCK_SHAKE);
        node->runAction(shake);
    }
}

void addScreenBackground(eng::Node* screen, const std::string& image) {
    screen->addChild(play::centredSprite(image), 0);
}

void addBackButton(eng::Node* screen, const eng::MenuCallback& callback,
                   const std::function<eng::Vec2(eng::Size button)>& position) {
    eng::MenuItem* back = play::imageButton("firstpage/btn_back.png", "firstpage/btn_back_1.png", callback);
    back->setPosition(position(back->getContentSize()));
    eng::Menu* menu = eng::Menu::createWithItems({back});
    menu->setPosition(0, 0);
    screen->addChild(menu, 1);
}
