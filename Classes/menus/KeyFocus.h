#pragma once
#include <functional>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"

namespace eng {
class EventListenerKeyboard;
class MenuItem;
} // namespace eng

class FocusRing;

// Where the keys and a game controller act on a screen or a page: one of its buttons holds the
// focus, marked by a gold ring (still, so that a screen at rest is not drawn again and again). The arrows
// (the D-pad, the left stick) move it to the nearest button in their direction; Enter and A press it.
// The ring shows only while the player uses keys: a touch or a mouse press hides it, and the first key after
// one shows it where it was instead of acting. Of several focuses (a dialog over a screen) the one that came
// last shows and takes the keys; Back and every other key go on to the screen's own handlers.
// Add it to its screen or page above the buttons, with the tag TAG.
class KeyFocus : public eng::Node {
public:
    static constexpr int TAG = 7040;
    static constexpr int TAG_RING = 7041;

    static KeyFocus* create();
    // The focuses in running scenes, oldest first: the last one takes the keys.
    static const std::vector<const KeyFocus*>& entered();

    // Adds node as a place for the focus; press runs when it is pressed there. The ring goes round
    // node's content rectangle, or, when centred, round one of that size centred on node's origin
    // (a plain container whose pictures lie around its origin, as the level buttons).
    void addTarget(eng::Node* node, std::function<void()> press, bool centred = false);
    // A menu button: pressing it is a tap on it.
    void addButton(eng::MenuItem* item);
    // Every button of a menu, in its order.
    void addButtons(const eng::Node* menu);
    // Where the focus goes when it has nowhere to stand: at first, and when its button has gone
    // or is hidden. Null, a hidden choice or a node that is no target: the first target that
    // shows. The node given is only compared with the targets, never reached through.
    void setPreferred(std::function<eng::Node*()> choose);
    void setPreferred(eng::Node* node);
    // Puts the focus on node, one of the targets.
    void focusOn(eng::Node* node);
    eng::Node* getFocused() const { return m_focused; }
    // The ring shows: the player uses keys, no later focus covers this one, and the focus stands
    // on a button that shows.
    bool isShowing() const;
    // The focused button's centre in design coordinates.
    eng::Vec2 getFocusedCentre() const;
    // An arrow that finds no button in its direction (x right, y up); true when it did
    // something itself (level selection turns the page).
    std::function<bool(eng::Vec2 direction)> onEdge;

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;

private:
    struct Target {
        eng::RefPtr<eng::Node> node;
        std::function<void()> press;
        bool centred = false;
    };
    KeyFocus() = default;
    bool initFocus();
    // True when it took the key.
    bool keyReleased(int keyCode);
    const Target* find(const eng::Node* node) const;
    bool canStandOn(const Target& target) const;
    bool isOnScreen(const Target& target) const;
    eng::Rect worldBox(const Target& target) const;
    // The focus stands on a button that shows, the preferred one when it stood nowhere.
    void settle();
    void move(eng::Vec2 direction);
    void press();
    bool isTopMost() const;
    void showRing();

    std::vector<Target> m_targets;
    eng::Node* m_focused = nullptr;
    std::function<eng::Node*()> m_preferred;
    FocusRing* m_ring = nullptr;
    eng::RefPtr<eng::EventListenerKeyboard> m_keys;
};
