/*
 * Turns key releases into moves and presses among a list of targets, and keeps a ring round the
 * focused one. Focuses that are in a scene share one static list, joined in onEnter and left in
 * onExit, and the last entry alone takes keys. A key goes from the listener to keyReleased, which
 * settles the focus on a usable target and then calls move or press. The targets hold their nodes,
 * while m_focused is a plain pointer, looked up through find before its node is reached. showRing
 * runs on each update as well as after changes, so the ring follows its button.
 */
#include "menus/KeyFocus.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "engine/base/Create.h"

#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/scene/Menu.h"
#include "menus/FocusRing.h"
#include "menus/MenuParts.h"

namespace {

// How far outside its button the ring's line runs.
constexpr float RING_GAP = 4;
// tan(60 degrees): how far aside of an arrow's line a button may lie for every step along it.
constexpr float CONE = 1.732f;

// The focuses that have entered their scene and not left it, oldest first: the last one shows
// and takes the keys.
std::vector<const KeyFocus*>& enteredFocuses() {
    // The list holds plain pointers, so a focus must take itself out before it is destroyed;
    // onExit does.
    static std::vector<const KeyFocus*> focuses;
    return focuses;
}

eng::EventDispatcher* events() {
    return eng::Director::getInstance()->getEventDispatcher();
}

bool usesKeys() {
    return events()->getInputDevice() == eng::InputDevice::Keys;
}

} // namespace

const std::vector<const KeyFocus*>& KeyFocus::entered() {
    return enteredFocuses();
}

KeyFocus* KeyFocus::create() {
    return eng::createWith(new (std::nothrow) KeyFocus(), [](KeyFocus* node) { return node->initFocus(); });
}

bool KeyFocus::initFocus() {
    if (!eng::Node::init()) {
        return false;
    }
    m_ring = FocusRing::create();
    if (!m_ring) {
        return false;
    }
    m_ring->setVisible(false);
    addChild(m_ring, 0, TAG_RING);
    // Made once here but registered in onEnter and removed in onExit; m_keys holds it between the
    // two.
    m_keys = eng::EventListenerKeyboard::create();
    m_keys->onKeyReleased = [this](int keyCode, eng::Event* event) {
        if (keyReleased(keyCode)) {
            event->stopPropagation();
        }
    };
    return true;
}

void KeyFocus::addTarget(eng::Node* node, std::function<void()> press, bool centred) {
    // Null and repeated nodes are ignored: a node added twice keeps its first press action.
    if (node && !find(node)) {
        m_targets.push_back({eng::RefPtr<eng::Node>(node), std::move(press), centred});
        showRing();
    }
}

void KeyFocus::addButton(eng::MenuItem* item) {
    // The plain pointer in the action is enough, because the target made from item holds a
    // reference to it.
    addTarget(item, [item] { item->activate(); });
}

void KeyFocus::addButtons(const eng::Node* menu) {
    for (eng::Node* child : menu->getChildren()) {
        if (auto* item = dynamic_cast<eng::MenuItem*>(child)) {
            addButton(item);
        }
    }
}

void KeyFocus::setPreferred(std::function<eng::Node*()> choose) {
    m_preferred = std::move(choose);
    // A page builds its focus as it opens: the preferred button wins over the first one added.
    m_focused = nullptr;
    showRing();
}

void KeyFocus::setPreferred(eng::Node* node) {
    setPreferred([node] { return node; });
}

void KeyFocus::focusOn(eng::Node* node) {
    // A node that is no target leaves the focus where it was.
    if (find(node)) {
        m_focused = node;
        showRing();
    }
}

// The result points into m_targets, so it is good only until a target is added. Null finds
// nothing, since addTarget takes no null node.
const KeyFocus::Target* KeyFocus::find(const eng::Node* node) const {
    for (const Target& target : m_targets) {
        if (target.node.get() == node) {
            return &target;
        }
    }
    return nullptr;
}

bool KeyFocus::canStandOn(const Target& target) const {
    const eng::Node* node = target.node.get();
    // The target's reference keeps a removed button alive, but out of a running scene it cannot
    // hold the focus.
    if (!node->isRunning()) {
        return false;
    }
    if (auto* item = dynamic_cast<const eng::MenuItem*>(node); item && !item->isEnabled()) {
        return false;
    }
    // Visibility is set node by node, so a button that is itself visible may still be hidden by a
    // parent.
    for (const eng::Node* n = node; n; n = n->getParent()) {
        if (!n->isVisible()) {
            return false;
        }
    }
    return true;
}

// Judged by the box's centre alone, so a button partly over the edge still counts. settle asks
// this just for its last resort, and move for each candidate; the current and the preferred target
// may lie off screen.
bool KeyFocus::isOnScreen(const Target& target) const {
    eng::Director* director = eng::Director::getInstance();
    const eng::Vec2 origin = director->getVisibleOrigin();
    const eng::Size size = director->getVisibleSize();
    const eng::Rect screen(origin.x, origin.y, size.width, size.height);
    const eng::Rect box = worldBox(target);
    return screen.containsPoint(eng::Vec2(box.getMidX(), box.getMidY()));
}

eng::Rect KeyFocus::worldBox(const Target& target) const {
    const eng::Node* node = target.node.get();
    const eng::Size size = node->getContentSize();
    // A centred target of 80 by 40 runs from (-40, -20) to (40, 20) in its own space; drawn at
    // half scale about world point (300, 200), its box is (280, 190) to (320, 210).
    const eng::Vec2 low = target.centred ? eng::Vec2(-size.width / 2, -size.height / 2) : eng::Vec2(0, 0);
    const eng::Vec2 corners[4] = {low, low + eng::Vec2(size.width, 0), low + eng::Vec2(0, size.height),
                                  low + eng::Vec2(size.width, size.height)};
    // All four corners are taken because a turned or mirrored node's low corner need not stay
    // lowest.
    float minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
    for (const eng::Vec2& corner : corners) {
        const eng::Vec2 p = node->convertToWorldSpace(corner);
        minX = std::min(minX, p.x);
        minY = std::min(minY, p.y);
        maxX = std::max(maxX, p.x);
        maxY = std::max(maxY, p.y);
    }
    return eng::Rect(minX, minY, maxX - minX, maxY - minY);
}

eng::Vec2 KeyFocus::getFocusedCentre() const {
    const Target* target = find(m_focused);
    if (!target) {
        return eng::Vec2(0, 0);
    }
    const eng::Rect box = worldBox(*target);
    return eng::Vec2(box.getMidX(), box.getMidY());
}

// Tries the current target, then the preferred one, then the first usable target on screen in the
// order added. When none will do, m_focused stays null.
void KeyFocus::settle() {
    const Target* current = find(m_focused);
    if (current && canStandOn(*current)) {
        return;
    }
    m_focused = nullptr;
    if (m_preferred) {
        const Target* preferred = find(m_preferred());
        if (preferred && canStandOn(*preferred)) {
            m_focused = preferred->node.get();
            return;
        }
    }
    for (const Target& target : m_targets) {
        if (canStandOn(target) && isOnScreen(target)) {
            m_focused = target.node.get();
            return;
        }
    }
}

bool KeyFocus::isTopMost() const {
    const std::vector<const KeyFocus*>& focuses = enteredFocuses();
    return !focuses.empty() && focuses.back() == this;
}

bool KeyFocus::isShowing() const {
    const Target* target = find(m_focused);
    return usesKeys() && isTopMost() && target && canStandOn(*target);
}

void KeyFocus::showRing() {
    // A page still being built is not in the scene yet; onEnter calls this again once it is.
    if (!isRunning()) {
        return;
    }
    // A focus that is covered, or idle while touch is used, is not settled here, so it keeps its
    // place for later.
    if (usesKeys() && isTopMost()) {
        settle();
    }
    if (!isShowing()) {
        m_ring->setVisible(false);
        return;
    }
    // The ring lies in this node's space, whatever moves or scales the button (a sliding page, a
    // panel that grows).
    const eng::Rect box = worldBox(*find(m_focused));
    const eng::Vec2 low = convertToNodeSpace(eng::Vec2(box.getMinX(), box.getMinY()));
    const eng::Vec2 high = convertToNodeSpace(eng::Vec2(box.getMaxX(), box.getMaxY()));
    const eng::Vec2 centre((low.x + high.x) / 2, (low.y + high.y) / 2);
    // This runs on each update, so an unmoved ring is left alone; setBox likewise returns early
    // for an unchanged box.
    if (m_ring->getPosition() != centre) {
        m_ring->setPosition(centre);
    }
    m_ring->setBox(eng::Size(std::fabs(high.x - low.x), std::fabs(high.y - low.y)), RING_GAP);
    m_ring->setVisible(true);
}

void KeyFocus::onEnter() {
    eng::Node::onEnter();
    // Must come before showRing, which shows the ring just for the last focus in the list.
    enteredFocuses().push_back(this);
    events()->addEventListenerWithSceneGraphPriority(m_keys.get(), this);
    events()->addInputDeviceObserver(this, [this](eng::InputDevice) { showRing(); });
    scheduleUpdate();
    showRing();
}

void KeyFocus::onExit() {
    unscheduleUpdate();
    events()->removeInputDeviceObserver(this);
    events()->removeEventListener(m_keys.get());
    // Erased by value, not popped: a screen may leave while a later page's focus is still in the
    // list. The focus that becomes last shows its ring at its next update.
    std::erase(enteredFocuses(), this);
    eng::Node::onExit();
}

void KeyFocus::update(float) {
    showRing();
}

void KeyFocus::move(eng::Vec2 direction) {
    const Target* current = find(m_focused);
    if (!current) {
        return;
    }
    const eng::Rect from = worldBox(*current);
    const bool sideways = direction.y == 0;
    // A button in line with the focused one (their extents across the arrow overlap) lies in its
    // row or column. Sideways, the row comes first; up and down, the nearest wins, a button in
    // line counting as straight ahead.
    const Target* best = nullptr;
    bool bestInLine = false;
    float bestScore = INFINITY;
    for (const Target& target : m_targets) {
        if (&target == current || !canStandOn(target) || !isOnScreen(target)) {
            continue;
        }
        const eng::Rect box = worldBox(target);
        const eng::Vec2 d(box.getMidX() - from.getMidX(), box.getMidY() - from.getMidY());
        // along is the distance in the arrow's direction, negative behind it; aside is the
        // distance across it.
        const float along = d.x * direction.x + d.y * direction.y;
        const bool inLine = sideways ? box.getMinY() < from.getMaxY() && from.getMinY() < box.getMaxY()
                                     : box.getMinX() < from.getMaxX() && from.getMinX() < box.getMaxX();
        const float aside = inLine ? 0 : std::fabs(d.x * direction.y - d.y * direction.x);
        // Otherwise within 60 degrees of the arrow: a button of the same row is never "up".
        if (along <= 1 || aside > along * CONE) {
            // For an up arrow, a button 100 up and 180 across is dropped, as 180 exceeds 173.2;
            // one 170 across stays.
            continue;
        }
        if (sideways && bestInLine && !inLine) {
            continue;
        }
        const float score = along + aside;
        // Sideways, the first button in line replaces one out of line whatever the scores: for a
        // right arrow, one in line at 200 beats one at 40 along and 30 aside, which scores 70.
        // After that, buttons in line compete by score.
        if ((sideways && inLine && !bestInLine) || score < bestScore) {
            bestScore = score;
            best = &target;
            bestInLine = inLine;
        }
    }
    if (best) {
        m_focused = best->node.get();
        showRing();
    } else if (onEdge) {
        // The result is not used here: keyReleased counts the arrow as taken either way.
        onEdge(direction);
    }
}

void KeyFocus::press() {
    const Target* target = find(m_focused);
    if (!target || !canStandOn(*target)) {
        return;
    }
    // The press may take the page away, and this focus with it.
    eng::RefPtr<KeyFocus> keep(this);
    // Copied because the action may add targets, which can move the list's storage and leave
    // target dangling while it runs.
    std::function<void()> action = target->press;
    if (action) {
        action();
    }
}

bool KeyFocus::keyReleased(int keyCode) {
    const MenuKey key = menuKeyOf(keyCode);
    const bool arrow = arrowDirection(key) != eng::Vec2(0, 0);
    if ((!arrow && key != MenuKey::Press) || !isTopMost()) {
        return false;
    }
    // The key that brought the ring back only shows where it is.
    const bool revealing = events()->isDeviceSwitchKey();
    // The button may have gone or been hidden since the last update, so the focus is settled again
    // before the key acts.
    settle();
    // With nowhere to stand the key is not taken, and goes on to other listeners.
    if (!m_focused) {
        return false;
    }
    if (!revealing) {
        arrow ? move(arrowDirection(key)) : press();
    }
    // After press this focus may no longer exist, so no member may be read from here on.
    return true;
}
