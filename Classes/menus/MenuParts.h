#pragma once
#include <string>

#include "engine/scene/Menu.h"
#include "engine/scene/Scene.h"

namespace eng {
class Sprite;
}

// Pieces the title, world and level screens share.

// A sprite of an image file; an empty sprite when the file cannot be loaded (the loader has
// logged it), so a screen still builds and lays itself out without that picture.
eng::Sprite* imageSprite(const std::string& path);
// The same for a frame of the sprite-frame cache.
eng::Sprite* frameSprite(const std::string& frameName);
// A button of two image files; with empty looks when the normal image cannot be loaded.
eng::MenuItemSprite* imageButton(const std::string& normal, const std::string& pressed,
                                 const eng::MenuCallback& callback);

// A new scene holding a new screen layer made by Screen::create() (an empty scene if that fails).
template <class Screen> eng::Scene* sceneWithScreen() {
    eng::Scene* scene = eng::Scene::create();
    if (Screen* screen = Screen::create()) {
        scene->addChild(screen);
    }
    return scene;
}

// Replaces the running scene through the screens' 0.1-second fade.
void fadeToScene(eng::Scene* scene);

// The keys that act as the phone's Back key on the menus: Back (6) and 59.
bool isBackKey(int keyCode);
