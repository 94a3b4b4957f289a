/*
 * Small helpers that menu screens share: fading to another scene, turning key codes into menu
 * keys, listening for keys, and adding a background, a Back button or a key focus. Key handling
 * goes through menuKeyOf(), so the player's own bindings count in isBackKey() too. The helpers
 * keep no state of their own; what they create is attached to the screen or node passed in.
 */
#include "menus/MenuParts.h"

#include "app/ScreenFit.h"
#include "app/Settings.h"
#include "engine/action/IntervalActions.h"
#include "engine/core/Director.h"
#include "engine/core/Touch.h"
#include "engine/core/Transition.h"
#include "menus/KeyFocus.h"
#include "play/PlayNodes.h"

// The running scene is replaced rather than stacked, so it is not waiting underneath to return to.
void fadeToScene(eng::Scene* scene) {
    // Reduced motion: half as long a fade.
    const float seconds = settings::reducedMotion() ? 0.05f : 0.1f;
    eng::Director::getInstance()->replaceScene(eng::TransitionFade::create(seconds, scene));
}

// The first match wins: Back, then Pause, then PickUp, then the fixed keys. A player who binds
// Back to the up arrow therefore gets Back from it and no longer Up. Unknown codes give None.
MenuKey menuKeyOf(int keyCode) {
    // The keys the player chose come first; Backspace, Space and the controller keep theirs.
    if (keyCode == settings::boundKey(settings::KeyAction::Back)) {
        return MenuKey::Back;
    }
    if (keyCode == settings::boundKey(settings::KeyAction::Pause)) {
        return MenuKey::Pause;
    }
    if (keyCode == settings::boundKey(settings::KeyAction::PickUp)) {
        return MenuKey::Press;
    }
    switch (keyCode) {
    case eng::KEY_UP:
    case eng::KEY_PAD_UP:
        return MenuKey::Up;
    case eng::KEY_DOWN:
    case eng::KEY_PAD_DOWN:
        return MenuKey::Down;
    case eng::KEY_LEFT:
    case eng::KEY_PAD_LEFT:
        return MenuKey::Left;
    case eng::KEY_RIGHT:
    case eng::KEY_PAD_RIGHT:
        return MenuKey::Right;
    case eng::KEY_PAD_A:
        return MenuKey::Press;
    case eng::KEY_BACK:
    case eng::KEY_SPACE:
    case eng::KEY_PAD_B:
        return MenuKey::Back;
    case eng::KEY_PAD_START:
        return MenuKey::Pause;
    default:
        return MenuKey::None;
    }
}

// Unit steps with y pointing up; a key that is no arrow gives (0, 0).
eng::Vec2 arrowDirection(MenuKey key) {
    switch (key) {
    case MenuKey::Up:
        return eng::Vec2(0, 1);
    case MenuKey::Down:
        return eng::Vec2(0, -1);
    case MenuKey::Left:
        return eng::Vec2(-1, 0);
    case MenuKey::Right:
        return eng::Vec2(1, 0);
    default:
        return eng::Vec2(0, 0);
    }
}

bool isBackKey(int keyCode) {
    return menuKeyOf(keyCode) == MenuKey::Back;
}

// Acts when a key is let go, not when it goes down. The callback is moved into the listener, which
// is registered at the screen's place in the scene graph.
void listenToKeys(eng::Node* screen, std::function<void(int keyCode)> onReleased) {
    eng::EventListenerKeyboard* keys = eng::EventListenerKeyboard::create();
    keys->onKeyReleased = [onReleased = std::move(onReleased)](int keyCode, eng::Event*) {
        onReleased(keyCode);
    };
    eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, screen);
}

void shakeLock(const std::vector<eng::Node*>& nodes) {
    // Reduced motion: the lock stays still (the note beside it says what it needs).
    if (settings::reducedMotion()) {
        return;
    }
    const float s = screenFitScale();
    // One fifth for each of the five moves below, so the whole shake lasts LOCK_SHAKE_SECONDS.
    const float swing = LOCK_SHAKE_SECONDS / 5;
    for (eng::Node* node : nodes) {
        // A node still shaking is skipped: its position now is mid-swing, and taking that for its
        // rest would leave it shifted afterwards.
        if (!node || node->getActionByTag(ACTION_LOCK_SHAKE)) {
            continue;
        }
        // Swings that die down and end exactly where the node rests.
        const eng::Vec2 rest = node->getPosition();
        auto to = [&](float dx) { return eng::MoveTo::create(swing, eng::Vec2(rest.x + dx * s, rest.y)); };
        // Offsets are measured from the resting place, not from the last swing: with s at 0.5 they
        // are -5, 5, -3, 2 and 0.
        eng::Action* shake = eng::Sequence::create({to(-10), to(10), to(-6), to(4), to(0)});
        shake->setTag(ACTION_LOCK_SHAKE);
        node->runAction(shake);
    }
}

void addScreenBackground(eng::Node* screen, const std::string& image) {
    screen->addChild(play::centredSprite(image), 0);
}

// The position is worked out by the caller's function from the button's size, so a screen can keep
// it clear of an edge. The returned item sits in a menu of its own on the screen.
eng::MenuItem* addBackButton(eng::Node* screen, const eng::MenuCallback& callback,
                             const std::function<eng::Vec2(eng::Size button)>& position) {
    eng::MenuItem* back = play::imageButton("firstpage/btn_back.png", "firstpage/btn_back_1.png", callback);
    back->setPosition(position(back->getContentSize()));
    eng::Menu* menu = eng::Menu::createWithItems({back});
    // At the origin, so the position the caller gave holds in the screen's coordinates.
    menu->setPosition(0, 0);
    screen->addChild(menu, 1);
    return back;
}

// The focus comes back without buttons, for the caller to add. Its tag lets other code find it
// among the screen's children.
KeyFocus* addKeyFocus(eng::Node* screen, int z) {
    KeyFocus* focus = KeyFocus::create();
    screen->addChild(focus, z, KeyFocus::TAG);
    return focus;
}
