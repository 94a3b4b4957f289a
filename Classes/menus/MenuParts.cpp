#include "menus/MenuParts.h"

#include "engine/core/Director.h"
#include "engine/core/Touch.h"
#include "engine/core/Transition.h"
#include "engine/scene/Sprite.h"

eng::Sprite* imageSprite(const std::string& path) {
    eng::Sprite* sprite = eng::Sprite::create(path);
    return sprite ? sprite : eng::Sprite::create();
}

eng::Sprite* frameSprite(const std::string& frameName) {
    eng::Sprite* sprite = eng::Sprite::createWithSpriteFrameName(frameName);
    return sprite ? sprite : eng::Sprite::create();
}

eng::MenuItemSprite* imageButton(const std::string& normal, const std::string& pressed,
                                 const eng::MenuCallback& callback) {
    if (eng::MenuItemImage* item = eng::MenuItemImage::create(normal, pressed, callback)) {
        return item;
    }
    return eng::MenuItemSprite::create(eng::Sprite::create(), eng::Sprite::create(), callback);
}

void fadeToScene(eng::Scene* scene) {
    eng::Director::getInstance()->replaceScene(eng::TransitionFade::create(0.1f, scene));
}

bool isBackKey(int keyCode) {
    return keyCode == eng::KEY_BACK || keyCode == eng::KEY_SPACE;
}
