#pragma once
#include <functional>
#include <initializer_list>
#include <string>

#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"

namespace eng {

class EventListenerTouchOneByOne;
class Touch;

using MenuCallback = std::function<void(Ref* sender)>;

// A button. Anchored at its centre; its content size is its normal image's.
class MenuItem : public Node {
public:
    // Shows the pressed (selected) look.
    virtual void selected();
    // Shows the normal look.
    virtual void unselected();
    bool isSelected() const { return m_selected; }
    // Runs the callback with this item as sender.
    virtual void activate();
    void setEnabled(bool enabled) { m_enabled = enabled; }
    bool isEnabled() const { return m_enabled; }
    void setCallback(MenuCallback callback) { m_callback = std::move(callback); }

protected:
    MenuItem() { m_anchorPoint = Vec2(0.5f, 0.5f); }
    MenuCallback m_callback;
    bool m_selected = false;
    bool m_enabled = true;
};

// A button whose looks are nodes: normal, pressed (selected) and optionally disabled.
class MenuItemSprite : public MenuItem {
public:
    static MenuItemSprite* create(Node* normal, Node* selected, const MenuCallback& callback);
    static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled, const MenuCallback& callback);
    bool initWithNodes(Node* normal, Node* selected, Node* disabled, const MenuCallback& callback);
    void selected() override;
    void unselected() override;
    Node* getNormalImage() const { return m_normal; }
    Node* getSelectedImage() const { return m_selectedImage; }

protected:
    MenuItemSprite() = default;
    void updateLooks();
    Node* m_normal = nullptr;
    Node* m_selectedImage = nullptr;
    Node* m_disabled = nullptr;
};

// A button made from two image files.
class MenuItemImage : public MenuItemSprite {
public:
    // Null, with a log line, when the normal image cannot be loaded.
    static MenuItemImage* create(const std::string& normalImage, const std::string& selectedImage,
                                 const MenuCallback& callback);

protected:
    MenuItemImage() = default;
};

// Holds menu items and routes touches to them: an item looks pressed while a finger holds it
// and runs its callback when the finger is lifted inside it. Positioned at (0,0) by default.
class Menu : public Node {
public:
    static Menu* create();
    static Menu* createWithItems(std::initializer_list<MenuItem*> items);
    bool init() override;
    void addChild(Node* child, int localZOrder, int tag) override;
    using Node::addChild;
    void setEnabled(bool enabled) { m_enabled = enabled; }
    bool isEnabled() const { return m_enabled; }

    void onEnter() override;
    void onExit() override;

protected:
    Menu() = default;
    MenuItem* itemForTouch(Touch* touch) const;
    // The view's minimum touch target in this menu's units; 0 when it has none.
    float minimumTargetHere() const;
    bool onTouchBegan(Touch* touch);
    void onTouchMoved(Touch* touch);
    void onTouchEnded(Touch* touch);
    void onTouchCancelled(Touch* touch);

    RefPtr<EventListenerTouchOneByOne> m_listener;
    MenuItem* m_selectedItem = nullptr;
    bool m_tracking = false;
    bool m_enabled = true;
};

} // namespace eng
