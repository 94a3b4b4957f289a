#include "menus/MenuParts.h"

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
