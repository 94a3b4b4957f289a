/*
 * Implements buttons and the container that routes touches to them. A Menu's touch listener is
 * registered in onEnter and removed in onExit; its handlers share m_selectedItem, the item held
 * now, and m_tracking, which is true while a touch is followed. A touch goes through itemForTouch
 * to an item, whose selected and unselected change its state and look and whose activate runs the
 * callback. m_selectedItem is a plain pointer, so code that lets a held item go looks for it in
 * m_children first.
 */
#include "engine/scene/Menu.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Create.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Touch.h"
#include "engine/platform/View.h"
#include "engine/scene/Sprite.h"

namespace eng {

// --- MenuItem ---

void MenuItem::selected() {
    m_selected = true;
}

void MenuItem::unselected() {
    m_selected = false;
}

void MenuItem::activate() {
    if (!m_enabled || !m_callback) {
        return;
    }
    // The callback may remove the item (or its whole screen); keep both alive until it returns.
    RefPtr<MenuItem> keep(this);
    // The copy keeps the running function intact if the callback calls setCallback on this very
    // item.
    MenuCallback callback = m_callback;
    callback(this);
}

// --- MenuItemSprite ---

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, const MenuCallback& callback) {
    return create(normal, selected, nullptr, callback);
}

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled,
                                       const MenuCallback& callback) {
    return createWith(new (std::nothrow) MenuItemSprite(), [&](MenuItemSprite* item) {
        return item->initWithNodes(normal, selected, disabled, callback);
    });
}

bool MenuItemSprite::initWithNodes(Node* normal, Node* selected, Node* disabled,
                                   const MenuCallback& callback) {
    if (!normal) {
        warn("menu: an item needs a normal image");
        return false;
    }
    if (!Node::init()) {
        return false;
    }
    setCascadeOpacityEnabled(true);
    m_callback = callback;
    // The looks fill the item's rectangle from its lower-left corner.
    for (Node* look : {normal, selected, disabled}) {
        // addChild needs a node without a parent, so the looks must be different nodes, none of
        // them in a tree already.
        if (look) {
            look->setAnchorPoint(Vec2(0, 0));
            look->setPosition(Vec2(0, 0));
            addChild(look);
        }
    }
    m_normal = normal;
    m_selectedImage = selected;
    m_disabled = disabled;
    // Only the normal look sets the size: a larger pressed look does not widen the area that takes
    // touches.
    setContentSize(normal->getContentSize());
    updateLooks();
    return true;
}

void MenuItemSprite::selected() {
    MenuItem::selected();
    updateLooks();
}

void MenuItemSprite::unselected() {
    MenuItem::unselected();
    updateLooks();
}

void MenuItemSprite::updateLooks() {
    // The disabled look wins over the pressed one. A state whose node is null falls back: a
    // disabled item without a disabled look shows the pressed or the normal one, depending on
    // m_selected.
    bool showDisabled = !m_enabled && m_disabled;
    bool showSelected = !showDisabled && m_selected && m_selectedImage;
    if (m_normal) {
        m_normal->setVisible(!showDisabled && !showSelected);
    }
    if (m_selectedImage) {
        m_selectedImage->setVisible(showSelected);
    }
    if (m_disabled) {
        m_disabled->setVisible(showDisabled);
    }
}

// --- MenuItemImage ---

MenuItemImage* MenuItemImage::create(const std::string& normalImage, const std::string& selectedImage,
                                     const MenuCallback& callback) {
    Sprite* normal = Sprite::create(normalImage);
    if (!normal) {
        warn("menu: %s: the item's image cannot be loaded", normalImage.c_str());
        return nullptr;
    }
    // A pressed image that is not given or cannot be loaded is no error: updateLooks then keeps
    // the normal one in view.
    Sprite* pressed = selectedImage.empty() ? nullptr : Sprite::create(selectedImage);
    return createWith(new (std::nothrow) MenuItemImage(), [&](MenuItemImage* item) {
        return item->initWithNodes(normal, pressed, nullptr, callback);
    });
}

// --- Menu ---

Menu* Menu::create() {
    return createWith(new (std::nothrow) Menu(), [](Menu* menu) { return menu->init(); });
}

Menu* Menu::createWithItems(std::initializer_list<MenuItem*> items) {
    Menu* menu = create();
    if (!menu) {
        return nullptr;
    }
    for (MenuItem* item : items) {
        if (!item) {
            warn("menu: a missing item was left out");
            continue;
        }
        menu->addChild(item);
    }
    return menu;
}

bool Menu::init() {
    if (!Node::init()) {
        return false;
    }
    setContentSize(Director::getInstance()->getVisibleSize());
    setCascadeOpacityEnabled(true);
    m_listener = EventListenerTouchOneByOne::create();
    m_listener->setSwallowTouches(true);
    m_listener->onTouchBegan = [this](Touch* touch, Event*) { return onTouchBegan(touch); };
    m_listener->onTouchMoved = [this](Touch* touch, Event*) { onTouchMoved(touch); };
    m_listener->onTouchEnded = [this](Touch* touch, Event*) { onTouchEnded(touch); };
    m_listener->onTouchCancelled = [this](Touch* touch, Event*) { onTouchCancelled(touch); };
    return true;
}

void Menu::addChild(Node* child, int localZOrder, int tag) {
    if (child && !dynamic_cast<MenuItem*>(child)) {
        warn("menu: a %s is not a menu item; it is shown but never pressed", child->getTypeName().c_str());
    }
    Node::addChild(child, localZOrder, tag);
}

void Menu::onEnter() {
    Node::onEnter();
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(m_listener.get(),
                                                                                          this);
}

void Menu::onExit() {
    if (Director* director = Director::peekInstance()) {
        director->getEventDispatcher()->removeEventListener(m_listener.get());
    }
    if (m_selectedItem &&
        std::find(m_children.begin(), m_children.end(), m_selectedItem) != m_children.end()) {
        m_selectedItem->unselected();
    }
    // Leaving ends the touch without a callback. If m_tracking stayed true, onTouchBegan would
    // refuse every touch once the menu is entered again.
    m_selectedItem = nullptr;
    m_tracking = false;
    Node::onExit();
}

MenuItem* Menu::itemForTouch(Touch* touch) const {
    Vec2 local = convertToNodeSpace(touch->getLocation());
    // Both loops below walk the children backwards, which means top to bottom only once they are
    // sorted.
    sortChildrenIfNeeded();
    auto usable = [](Node* child) -> MenuItem* {
        auto* item = dynamic_cast<MenuItem*>(child);
        return item && item->isVisible() && item->isEnabled() ? item : nullptr;
    };
    // The item drawn on top is hit first.
    for (auto it = m_children.rbegin(); it != m_children.rend(); ++it) {
        MenuItem* item = usable(*it);
        if (item && item->getBoundingBox().containsPoint(local)) {
            return item;
        }
    }
    // Where the view wants targets a finger can hit, a touch just beside a small button takes it:
    // every button is as large as the minimum around its centre, the nearest centre winning.
    float minimum = minimumTargetHere();
    MenuItem* nearest = nullptr;
    float nearestDistance = 0;
    for (auto it = m_children.rbegin(); minimum > 0 && it != m_children.rend(); ++it) {
        MenuItem* item = usable(*it);
        if (!item) {
            continue;
        }
        Rect box = item->getBoundingBox();
        Vec2 centre(box.getMidX(), box.getMidY());
        // With a minimum of 88, a 40 by 40 button takes touches up to 44 from its centre on each
        // axis instead of 20; a side already longer than 88 keeps its length. The first loop has
        // run by now, so a touch inside a usable button's real box never goes to a neighbour's
        // enlarged one.
        float halfWidth = std::max(box.size.width, minimum) / 2;
        float halfHeight = std::max(box.size.height, minimum) / 2;
        if (std::abs(local.x - centre.x) > halfWidth || std::abs(local.y - centre.y) > halfHeight) {
            continue;
        }
        float distance = std::hypot(local.x - centre.x, local.y - centre.y);
        if (!nearest || distance < nearestDistance) {
            nearest = item;
            nearestDistance = distance;
        }
    }
    return nearest;
}

float Menu::minimumTargetHere() const {
    View* view = Director::getInstance()->getOpenGLView();
    float design = view ? view->minimumTouchTargetInDesign() : 0;
    if (design <= 0) {
        return 0;
    }
    // In this menu's own units (a page that scales itself scales its buttons' targets too).
    Vec2 across = convertToNodeSpace(Vec2(design, 0)) - convertToNodeSpace(Vec2(0, 0));
    return std::hypot(across.x, across.y);
}

bool Menu::onTouchBegan(Touch* touch) {
    // While one touch is followed a second finger is refused, so m_selectedItem belongs to a
    // single touch.
    if (!m_enabled || !m_visible || m_tracking) {
        return false;
    }
    MenuItem* item = itemForTouch(touch);
    if (!item) {
        return false;
    }
    m_selectedItem = item;
    m_tracking = true;
    item->selected();
    return true;
}

void Menu::onTouchMoved(Touch* touch) {
    if (!m_tracking) {
        return;
    }
    RefPtr<Menu> keep(this);
    MenuItem* item = itemForTouch(touch);
    if (item == m_selectedItem) {
        return;
    }
    // Sliding off an item lets it go; sliding onto one (back) presses it.
    if (m_selectedItem &&
        std::find(m_children.begin(), m_children.end(), m_selectedItem) != m_children.end()) {
        m_selectedItem->unselected();
    }
    // This may be null: m_tracking stays true while the finger is off the items, so sliding back
    // onto one presses it again.
    m_selectedItem = item;
    if (item) {
        item->selected();
    }
}

void Menu::onTouchEnded(Touch* touch) {
    if (!m_tracking) {
        return;
    }
    RefPtr<Menu> keep(this);
    MenuItem* item = m_selectedItem;
    // The state is cleared before the callback runs, so a callback that takes the menu off the
    // screen leaves onExit no held item to let go.
    m_selectedItem = nullptr;
    m_tracking = false;
    // An item removed from the menu during the press is no longer in m_children, and its callback
    // does not run.
    if (!item || std::find(m_children.begin(), m_children.end(), item) == m_children.end()) {
        return;
    }
    RefPtr<MenuItem> keepItem(item);
    item->unselected();
    // Only a finger lifted inside the pressed item runs its callback.
    if (itemForTouch(touch) == item) {
        item->activate();
    }
}

void Menu::onTouchCancelled(Touch*) {
    if (!m_tracking) {
        return;
    }
    // The item only gets its normal look back; no callback runs, wherever the finger was.
    if (m_selectedItem &&
        std::find(m_children.begin(), m_children.end(), m_selectedItem) != m_children.end()) {
        m_selectedItem->unselected();
    }
    m_selectedItem = nullptr;
    m_tracking = false;
}

} // namespace eng
