#include "play/PlayNodes.h"

#include "engine/core/Director.h"

namespace play {

eng::Sprite* imageSprite(const std::string& path) {
    eng::Sprite* sprite = eng::Sprite::create(path);
    return sprite ? sprite : eng::Sprite::create();
}

eng::Sprite* imageSprite(const std::string& path, const eng::Rect& rect) {
    eng::Sprite* sprite = eng::Sprite::create(path, rect);
    return sprite ? sprite : eng::Sprite::create();
}

eng::Sprite* frameSprite(const std::string& frameName) {
    eng::Sprite* sprite = eng::Sprite::createWithSpriteFrameName(frameName);
    return sprite ? sprite : eng::Sprite::create();
}

eng::MenuItem* imageButton(const std::string& normalImage, const std::string& pressedImage,
                           const eng::MenuCallback& callback) {
    eng::MenuItem* button = eng::MenuItemImage::create(normalImage, pressedImage, callback);
    if (button) {
        return button;
    }
    return eng::MenuItemSprite::create(eng::Sprite::create(), eng::Sprite::create(), callback);
}

eng::Size visibleSize() {
    return eng::Director::getInstance()->getVisibleSize();
}

eng::Sprite* centredSprite(const std::string& path, float scale) {
    const eng::Size view = visibleSize();
    const eng::Vec2 origin = eng::Director::getInstance()->getVisibleOrigin();
    eng::Sprite* sprite = imageSprite(path);
    sprite->setScale(scale);
    sprite->setPosition(view.width / 2 + origin.x, view.height / 2 + origin.y);
    return sprite;
}

eng::Sprite* screenMask() {
    return centredSprite("gamescene/mask.png");
}

} // namespace play
