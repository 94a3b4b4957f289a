#include "menus/DialogPage.h"

#include "app/ScreenFit.h"
#include "engine/base/Create.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Touch.h"
#include "engine/core/Transition.h"
#include "engine/scene/Texture2D.h"
#include "menus/KeyFocus.h"
#include "menus/MenuParts.h"
#include "play/GameText.h"
#include "play/PlayNodes.h"

namespace {

// Over the screen's own pages (the play screen's reach 1000), under its notes.
constexpr int Z_ON_SCREEN = 9000;
constexpr int Z_MASK = 0;
constexpr int Z_PANEL = 1;
constexpr int Z_RIBBON = 2;
constexpr int Z_TEXT = 3;
constexpr int Z_BUTTONS = 4;
constexpr int Z_DIALOG_FOCUS = 5;
constexpr float TITLE_HEIGHT = 50;
// The share of the screen's height a panel may take.
constexpr float SCREEN_ROOM = 0.96f;

} // namespace

eng::Node* sceneShowing() {
    // During a fade the running scene is the transition itself, so the scene it brings in is taken
    // instead. The cast of a null scene gives null, and null is returned.
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    if (auto* fade = dynamic_cast<eng::TransitionFade*>(scene)) {
        return fade->getInScene();
    }
    return scene;
}

DialogPage* DialogPage::create(const std::string& panelImage, const std::string& title, float ribbonFromTop,
                               std::function<void()> onDismiss) {
    auto* page = new DialogPage();
    page->initWithPanel(panelImage, title, ribbonFromTop, std::move(onDismiss));
    // The page has no lasting owner until openOn gives it to a screen.
    page->autorelease();
    return page;
}

bool DialogPage::initWithPanel(const std::string& panelImage, const std::string& title, float ribbonFromTop,
                               std::function<void()> onDismiss) {
    eng::Layer::init();
    m_onDismiss = std::move(onDismiss);
    m_scale = screenFitScale();
    // A tall panel on a squat screen (a wide frame's design area is short) is made smaller until
    // it fits.
    if (eng::Texture2D* picture = eng::Director::getInstance()->getTextureCache()->addImage(panelImage)) {
        const float height = float(picture->getPixelsHigh());
        const float room = play::visibleSize().height * SCREEN_ROOM;
        if (height * m_scale > room && height > 0) {
            m_scale = room / height;
        }
    }

    addChild(play::screenMask(), Z_MASK);
    m_panel = play::centredSprite(panelImage, m_scale);
    addChild(m_panel, Z_PANEL, TAG_PANEL);

    eng::Sprite* ribbon = play::imageSprite("gamescene/ribbon.png");
    ribbon->setScale(m_scale);
    ribbon->setPosition(panelPoint(0, ribbonFromTop));
    addChild(ribbon, Z_RIBBON, TAG_RIBBON);
    eng::Label* titleText = play::gameText(title, TITLE_HEIGHT);
    const eng::Size ribbonSize = ribbon->getContentSize();
    // The ribbon's band lies in its upper part; its tails hang below.
    titleText->setPosition(ribbonSize.width / 2, ribbonSize.height * 0.58f);
    titleText->fitWidth(ribbonSize.width * 0.72f);
    ribbon->addChild(titleText);

    m_buttons = eng::Menu::create();
    m_buttons->setPosition(0, 0);
    addChild(m_buttons, Z_BUTTONS, TAG_BUTTONS);
    m_keyFocus = KeyFocus::create();
    addChild(m_keyFocus, Z_DIALOG_FOCUS, KeyFocus::TAG);

    eng::EventDispatcher* events = eng::Director::getInstance()->getEventDispatcher();
    // Every touch stops here (the page's buttons are asked first); a tap that begins and ends
    // outside the panel dismisses the page.
    eng::EventListenerTouchOneByOne* touches = eng::EventListenerTouchOneByOne::create();
    touches->setSwallowTouches(true);
    touches->onTouchBegan = [this](eng::Touch* touch, eng::Event*) {
        m_touchBeganOutside = outsidePanel(touch);
        return true;
    };
    touches->onTouchEnded = [this](eng::Touch* touch, eng::Event*) {
        if (m_touchBeganOutside && outsidePanel(touch)) {
            dismiss();
        }
    };
    events->addEventListenerWithSceneGraphPriority(touches, this);
    // The page is drawn above the screen, so it hears the keys first and keeps them from the
    // screen (its focus, above its buttons, hears them before that).
    eng::EventListenerKeyboard* keys = eng::EventListenerKeyboard::create();
    keys->onKeyReleased = [this](int keyCode, eng::Event* event) {
        event->stopPropagation();
        if (isBackKey(keyCode)) {
            dismiss();
        }
    };
    events->addEventListenerWithSceneGraphPriority(keys, this);
    return true;
}

// For a panel 400 high centred at (320, 480) and scale 0.5, dx 100 and fromTop 62 give x 320 + 50
// = 370 and y 480 + (200 - 62) * 0.5 = 549.
eng::Vec2 DialogPage::panelPoint(float dx, float fromTop) const {
    const eng::Vec2 centre = m_panel->getPosition();
    const float halfHeight = m_panel->getContentSize().height / 2;
    return eng::Vec2(centre.x + dx * m_scale, centre.y + (halfHeight - fromTop) * m_scale);
}

// The point is used as it is, in the page's space; panelPoint has already applied the scale. The
// menu serves touches and the focus serves keys, so a button left out of either would answer only
// one of them.
eng::MenuItem* DialogPage::addButton(const std::string& normalImage, const std::string& pressedImage, int tag,
                                     eng::Vec2 at, const eng::MenuCallback& callback) {
    eng::MenuItem* button = play::imageButton(normalImage, pressedImage, callback);
    button->setTag(tag);
    button->setScale(m_scale);
    button->setPosition(at);
    m_buttons->addChild(button);
    m_keyFocus->addButton(button);
    return button;
}

void DialogPage::preferButton(eng::MenuItem* button) {
    m_keyFocus->setPreferred(button);
}

// Only the line height is scaled here; the point has to be scaled already.
eng::Label* DialogPage::addText(const std::string& text, float lineHeight, eng::Vec2 at, eng::Vec2 anchor) {
    eng::Label* label = play::gameText(text, lineHeight * m_scale);
    label->setAnchorPoint(anchor);
    label->setPosition(at);
    addChild(label, Z_TEXT);
    return label;
}

void DialogPage::openOn(eng::Node* screen, int tag) {
    screen->addChild(this, Z_ON_SCREEN, tag);
}

void DialogPage::dismiss() {
    if (m_dismissed) {
        return;
    }
    // Set before the callback runs, so a dismiss called from inside it returns at once instead of
    // running it twice.
    m_dismissed = true;
    // The page may be the last thing holding the callback's owner.
    eng::RefPtr<DialogPage> keep(this);
    if (m_onDismiss) {
        m_onDismiss();
    }
    removeFromParent();
}

bool DialogPage::outsidePanel(eng::Touch* touch) const {
    return !m_panel->getBoundingBox().containsPoint(convertToNodeSpace(touch->getLocation()));
}
