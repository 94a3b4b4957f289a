#pragma once
// The game's own dialogs (the exit prompt, the leaderboard): drawn like the pause page, over
// whatever screen shows, by any host. They need nothing of the host but the screen.
#include <functional>
#include <string>

#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Sprite.h"

namespace eng {
class Touch;
}
class KeyFocus;

// The scene the player sees: the running scene, or during a fade the scene it leads to. Null
// before the first scene.
eng::Node* sceneShowing();

// One dialog: a dimming mask over the whole screen, a panel in its middle with a ribbon that
// carries the title, and buttons. While it is open it takes every touch and every key, so the
// screen under it is left alone: the keys move between its buttons and press them (KeyFocus.h),
// Back and a tap outside the panel dismiss it. Everything is scaled by the screens' fit scale.
class DialogPage : public eng::Layer {
public:
    // Tags inside the page.
    enum Tag { TAG_PANEL = 7020, TAG_RIBBON = 7021, TAG_BUTTONS = 7022 };

    // A page with the panel picture, its title written on the ribbon whose middle lies
    // ribbonFromTop design pixels (unscaled) below the panel's top edge, and onDismiss to run
    // when it is dismissed (before it is removed). Never null.
    static DialogPage* create(const std::string& panelImage, const std::string& title, float ribbonFromTop,
                              std::function<void()> onDismiss);

    // The design point fromTop design pixels (unscaled) below the panel's top edge, dx from its
    // middle.
    eng::Vec2 panelPoint(float dx, float fromTop) const;
    float fitScale() const { return m_scale; }
    // Adds a button of two images, tag and callback, centred at the point; the keys can press it
    // (the first one added holds their focus unless another is preferred).
    eng::MenuItem* addButton(const std::string& normalImage, const std::string& pressedImage, int tag,
                             eng::Vec2 at, const eng::MenuCallback& callback);
    // Adds a line of text in the game's font, lineHeight design pixels high (unscaled), centred at
    // the point unless anchored otherwise.
    eng::Label* addText(const std::string& text, float lineHeight, eng::Vec2 at,
                        eng::Vec2 anchor = eng::Vec2(0.5f, 0.5f));
    // The button the keys' focus starts on.
    void preferButton(eng::MenuItem* button);
    // Shows the page over screen, above its pages and below its notes, with the tag given.
    void openOn(eng::Node* screen, int tag);
    // Runs onDismiss and removes the page; once only.
    void dismiss();

protected:
    DialogPage() = default;
    bool initWithPanel(const std::string& panelImage, const std::string& title, float ribbonFromTop,
                       std::function<void()> onDismiss);

private:
    bool outsidePanel(eng::Touch* touch) const;

    std::function<void()> m_onDismiss;
    eng::Sprite* m_panel = nullptr;
    eng::Menu* m_buttons = nullptr;
    KeyFocus* m_keyFocus = nullptr;
    float m_scale = 1;
    bool m_touchBeganOutside = false;
    bool m_dismissed = false;
};
