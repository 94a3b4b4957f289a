#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/platform/ScreenFiles.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Scene.h"

// Pieces the title, world and level screens share.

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
// The same with a new scene of Screen (Screen::SCREEN names it), built once that screen's files
// are there: a host may still be bringing them in, and the screen showing stays until then.
template <class Screen> void fadeTo() {
    eng::screenfiles::whenScreenReady(Screen::SCREEN, [] { fadeToScene(Screen::createScene()); });
}

// Adds a screen's unscaled background picture at the centre of the visible area, at z 0.
void addScreenBackground(eng::Node* screen, const std::string& image);

// Adds the selection screens' Back button, in a menu of its own at z 1, centred at (x, y);
// position gets the button's unscaled size and gives its place. Returns the button.
eng::MenuItem* addBackButton(eng::Node* screen, const eng::MenuCallback& callback,
                             const std::function<eng::Vec2(eng::Size button)>& position);

class KeyFocus;
// The focus of a screen's or a page's keys (KeyFocus.h), added at z (by default above everything
// a menu screen shows).
constexpr int Z_KEY_FOCUS = 100;
KeyFocus* addKeyFocus(eng::Node* screen, int z = Z_KEY_FOCUS);

// The tag of the short shake a locked world or level gives when touched.
constexpr int ACTION_LOCK_SHAKE = 7030;
// How long the shake lasts, in seconds.
constexpr float LOCK_SHAKE_SECONDS = 0.4f;
// Shakes the nodes (a lock and its marks, together) from side to side for a moment and leaves
// them where they were; a node already shaking goes on with its shake.
void shakeLock(const std::vector<eng::Node*>& nodes);

// What a key (or a game controller's button) does on the screens.
enum class MenuKey {
    None,
    Up, // the up arrow, the D-pad or the left stick up
    Down,
    Left,
    Right,
    Press, // the pick-up key (Enter unless the player chose another), A: press the focused button
    Back,  // the Back key (Escape unless chosen otherwise), Backspace (the phone's Back key), Space
           // (a keyboard's second Back key), B
    Pause, // the pause key (P unless chosen otherwise), Start: pause or resume a level
};
MenuKey menuKeyOf(int keyCode);
// The direction of an arrow (x right, y up), (0, 0) for every other key.
eng::Vec2 arrowDirection(MenuKey key);

// The keys that act as the phone's Back key: the chosen Back key, Backspace, Space and the
// controller's B.
bool isBackKey(int keyCode);

// Registers a keyboard listener with the screen's scene-graph priority (it goes with the screen);
// onReleased gets the code of every released key.
void listenToKeys(eng::Node* screen, std::function<void(int keyCode)> onReleased);

// Registers a swallowing one-by-one touch listener calling the screen's onTouchBegan, onTouchMoved
// and onTouchEnded, and a keyboard listener calling its onKeyReleased, both with the screen's
// scene-graph priority.
template <class Screen> void listenToTouchesAndKeys(Screen* screen) {
    eng::EventListenerTouchOneByOne* touches = eng::EventListenerTouchOneByOne::create();
    touches->setSwallowTouches(true);
    touches->onTouchBegan = [screen](eng::Touch* touch, eng::Event*) { return screen->onTouchBegan(touch); };
    touches->onTouchMoved = [screen](eng::Touch* touch, eng::Event*) { screen->onTouchMoved(touch); };
    touches->onTouchEnded = [screen](eng::Touch* touch, eng::Event*) { screen->onTouchEnded(touch); };
    eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touches,
                                                                                               screen);
    listenToKeys(screen, [screen](int keyCode) { screen->onKeyReleased(keyCode); });
}
