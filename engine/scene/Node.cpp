/*
 * Keeps the scene tree: child ownership, transforms, life cycle, drawing, and the link to the
 * director's schedulers and actions. A parent retains its children, while a child points back
 * without a reference. Entering and leaving pass from parent to children and resume or pause each
 * node's timers and actions; cleanup removes them. Child order is settled lazily: changes set a
 * flag, and the list is sorted before it is drawn or listed in draw order. visit carries the world
 * transform, opacity and clip down the tree, and the setters ask the director for a redraw through
 * markDirty.
 */
#include "engine/scene/Node.h"

#include <cxxabi.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "engine/action/Action.h"
#include "engine/action/ActionManager.h"
#include "engine/base/Assert.h"
#include "engine/base/Create.h"
#include "engine/base/RefPtr.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Scheduler.h"
#include "engine/render/Renderer.h"
#include "engine/scene/ChildSnapshot.h"
#include "engine/scene/Scene.h"

namespace eng {
namespace {

// Children added (or re-ordered) later come later among equal z-orders.
unsigned nextOrderOfArrival() {
    // One counter serves all nodes, so the numbers of any two siblings can be compared. It is not
    // synchronised, so nodes have to be added and re-ordered on one thread.
    static unsigned counter = 0;
    return ++counter;
}

constexpr float kDegreesToRadians = 3.14159265358979323846f / 180.0f;

} // namespace

Node::Node() = default;

Node* Node::create() {
    return createWith(new (std::nothrow) Node(), [](Node* node) { return node->init(); });
}

Node::~Node() {
    for (Node* child : m_children) {
        // A child may outlive its parent when something else retains it, so its pointer back is
        // cleared before the release.
        child->setParent(nullptr);
        child->release();
    }
    m_children.clear();
    // Nothing may call back into a destroyed node.
    if (Director* director = Director::peekInstance()) {
        director->getScheduler()->unscheduleAllForTarget(this);
        director->getEventDispatcher()->removeEventListenersForTarget(this);
    }
}

bool Node::init() {
    return true;
}

// --- Tree ---

void Node::addChild(Node* child) {
    // Keeps the tag the child already has. A null child is passed on for the three-argument form
    // to refuse.
    addChild(child, 0, child ? child->m_tag : INVALID_TAG);
}

void Node::addChild(Node* child, int localZOrder) {
    addChild(child, localZOrder, child ? child->m_tag : INVALID_TAG);
}

void Node::addChild(Node* child, int localZOrder, int tag) {
    ENG_ASSERT(child != nullptr, "addChild: null child");
    ENG_ASSERT(child == nullptr || child->m_parent == nullptr, "addChild: the child already has a parent");
    ENG_ASSERT(child != this, "addChild: a node cannot be its own child");
    // Repeats the checks as a plain return, so the tree stays unchanged where ENG_ASSERT does not
    // stop the program.
    if (!child || child->m_parent || child == this) {
        return;
    }
    // This reference is given back by removeChild, removeAllChildrenWithCleanup or the destructor.
    child->retain();
    child->m_localZOrder = localZOrder;
    child->m_tag = tag;
    child->m_orderOfArrival = nextOrderOfArrival();
    child->setParent(this);
    m_children.push_back(child);
    m_childrenNeedSort = true;
    // Under a running parent the child enters at once, and no transition is awaited on its behalf.
    // This comes after the child is linked, so its onEnter can already reach its parent and scene.
    if (m_running) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
    markDirty();
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child) {
        return;
    }
    auto it = std::find(m_children.begin(), m_children.end(), child);
    if (it == m_children.end()) {
        return;
    }
    // Keep the child alive through its exit and clean-up callbacks.
    RefPtr<Node> keep(child);
    // The child leaves and is cleaned up while still attached, so these callbacks can still use
    // its parent.
    if (child->m_running) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    // Without cleanup the child's timers and actions stay paused from onExit, and they go on when
    // the node is added to a running parent again.
    if (cleanup) {
        child->cleanup();
    }
    // The exit callbacks may have changed the list; find the child again.
    it = std::find(m_children.begin(), m_children.end(), child);
    // If a callback already removed the child, that nested call gave up the parent's reference,
    // and a second release here would be one too many.
    if (it != m_children.end()) {
        m_children.erase(it);
        child->setParent(nullptr);
        child->release();
    }
    markDirty();
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag)) {
        removeChild(child, cleanup);
    }
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (m_parent) {
        m_parent->removeChild(this, cleanup);
    }
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    std::vector<Node*> children;
    // The local list takes over the references. A callback that removes a sibling finds an empty
    // child list, so nothing is released twice, and a child added meanwhile stays in the tree.
    children.swap(m_children);
    for (Node* child : children) {
        if (child->m_running) {
            child->onExitTransitionDidStart();
            child->onExit();
        }
        if (cleanup) {
            child->cleanup();
        }
        child->setParent(nullptr);
        child->release();
    }
    markDirty();
}

Node* Node::getChildByTag(int tag) const {
    // Where several children share a tag, the first in the list is returned, and a sort can change
    // which one that is.
    for (Node* child : m_children) {
        if (child->m_tag == tag) {
            return child;
        }
    }
    return nullptr;
}

// Climbs to the root. Null when the root is not a Scene, as in a tree not yet attached to one; a
// scene returns itself.
Scene* Node::getScene() const {
    const Node* node = this;
    while (node->m_parent) {
        node = node->m_parent;
    }
    return dynamic_cast<Scene*>(const_cast<Node*>(node));
}

void Node::setLocalZOrder(int z) {
    if (z == m_localZOrder) {
        return;
    }
    m_localZOrder = z;
    // A new arrival number puts the node above siblings with the same z-order. With A and B both
    // at 0, moving A to 1 and back to 0 leaves A drawn after B.
    m_orderOfArrival = nextOrderOfArrival();
    if (m_parent) {
        m_parent->m_childrenNeedSort = true;
    }
    markDirty();
}

void Node::sortChildrenIfNeeded() const {
    if (!m_childrenNeedSort) {
        return;
    }
    // Orders by z and then by arrival, the order visit and Menu's hit test rely on. Removing a
    // child keeps the rest in order, so only adding and z changes set the flag.
    std::stable_sort(m_children.begin(), m_children.end(), [](const Node* a, const Node* b) {
        if (a->m_localZOrder != b->m_localZOrder) {
            return a->m_localZOrder < b->m_localZOrder;
        }
        return a->m_orderOfArrival < b->m_orderOfArrival;
    });
    m_childrenNeedSort = false;
}

// --- Geometry ---

void Node::setPosition(const Vec2& position) {
    if (position == m_position) {
        return;
    }
    m_position = position;
    markDirty();
}

void Node::setAnchorPoint(const Vec2& anchor) {
    m_anchorPoint = anchor;
    markDirty();
}

void Node::setContentSize(const Size& size) {
    m_contentSize = size;
    markDirty();
}

void Node::setScale(float scale) {
    m_scaleX = m_scaleY = scale;
    markDirty();
}

void Node::setScale(float scaleX, float scaleY) {
    setScaleX(scaleX);
    setScaleY(scaleY);
}

void Node::setScaleX(float scaleX) {
    m_scaleX = scaleX;
    markDirty();
}

void Node::setScaleY(float scaleY) {
    m_scaleY = scaleY;
    markDirty();
}

void Node::setRotation(float degreesClockwise) {
    if (degreesClockwise == m_rotation) {
        return;
    }
    m_rotation = degreesClockwise;
    markDirty();
}

void Node::setVisible(bool visible) {
    if (visible == m_visible) {
        return;
    }
    m_visible = visible;
    markDirty();
}

void Node::setOpacity(uint8_t opacity) {
    if (opacity == m_opacity) {
        return;
    }
    m_opacity = opacity;
    markDirty();
}

AffineTransform Node::getNodeToParentTransform() const {
    // Clockwise rotation in a y-up space: x' = x cos + y sin, y' = -x sin + y cos.
    float radians = m_rotation * kDegreesToRadians;
    // An unrotated node gets exactly 1 and 0, with no rounding and no trigonometry.
    float cosine = m_rotation == 0 ? 1.0f : std::cos(radians);
    float sine = m_rotation == 0 ? 0.0f : std::sin(radians);
    AffineTransform t;
    // (a, b) is where the x axis goes and (c, d) where the y axis goes. At 90 degrees and scale 1,
    // a = 0 and b = -1, so the point (1, 0) turns to (0, -1), clockwise.
    t.a = cosine * m_scaleX;
    t.b = -sine * m_scaleX;
    t.c = sine * m_scaleY;
    t.d = cosine * m_scaleY;
    float ax = m_anchorPoint.x * m_contentSize.width;
    float ay = m_anchorPoint.y * m_contentSize.height;
    // Chosen so that the anchor lands on the position. For size 100 x 50, a centre anchor, scale 2
    // and position (300, 200), the translation is (200, 150), and the anchor point (50, 25) maps
    // to (300, 200).
    t.tx = m_position.x - (t.a * ax + t.c * ay);
    t.ty = m_position.y - (t.b * ax + t.d * ay);
    return t;
}

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    for (const Node* p = m_parent; p; p = p->m_parent) {
        // The ancestor goes on the left because its transform applies after the node's. Nothing is
        // cached: each call climbs to the root, so it follows the ancestors' present values.
        t = p->getNodeToParentTransform().concat(t);
    }
    return t;
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const {
    return getNodeToWorldTransform().invert().apply(worldPoint);
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const {
    return getNodeToWorldTransform().apply(nodePoint);
}

// The result is in the parent's space and covers the content size alone; children that reach
// beyond it do not count.
Rect Node::getBoundingBox() const {
    return getNodeToParentTransform().applyToRect(Rect(0, 0, m_contentSize.width, m_contentSize.height));
}

// --- Actions ---

Action* Node::runAction(Action* action) {
    ENG_ASSERT(action != nullptr, "runAction: null action");
    if (!action) {
        return nullptr;
    }
    // A node that is not yet part of the running scene keeps its actions paused until onEnter.
    Director::getInstance()->getActionManager()->addAction(action, this, !m_running || m_paused);
    return action;
}

void Node::stopAllActions() {
    // Without a director there is no action manager to ask, so the call does nothing. The other
    // removals and queries below treat that case alike.
    if (Director* director = Director::peekInstance()) {
        director->getActionManager()->removeAllActionsFromTarget(this);
    }
}

void Node::stopAction(Action* action) {
    if (Director* director = Director::peekInstance()) {
        director->getActionManager()->removeAction(action);
    }
}

void Node::stopActionByTag(int tag) {
    if (Director* director = Director::peekInstance()) {
        director->getActionManager()->removeActionByTag(tag, this);
    }
}

Action* Node::getActionByTag(int tag) const {
    Director* director = Director::peekInstance();
    return director ? director->getActionManager()->getActionByTag(tag, this) : nullptr;
}

size_t Node::getNumberOfRunningActions() const {
    Director* director = Director::peekInstance();
    return director ? director->getActionManager()->getNumberOfRunningActionsInTarget(this) : 0;
}

// --- Holding still ---

void Node::pause() {
    // The flag is kept even outside the running scene, so that onEnter does not wake a held node.
    // Children are not paused with it.
    m_paused = true;
    if (Director* director = Director::peekInstance()) {
        director->getScheduler()->pauseTarget(this);
        director->getActionManager()->pauseTarget(this);
    }
}

void Node::resume() {
    m_paused = false;
    // A node outside the running scene stays paused until it enters.
    if (!m_running) {
        return;
    }
    if (Director* director = Director::peekInstance()) {
        director->getScheduler()->resumeTarget(this);
        director->getActionManager()->resumeTarget(this);
    }
}

// --- Timers ---

void Node::scheduleUpdate() {
    // The last argument starts the timer paused when the node is outside the running scene or
    // held; onEnter or resume wakes it.
    Director::getInstance()->getScheduler()->scheduleUpdate(this, !m_running || m_paused);
}

void Node::unscheduleUpdate() {
    if (Director* director = Director::peekInstance()) {
        director->getScheduler()->unscheduleUpdate(this);
    }
}

void Node::update(float) {}

void Node::schedule(std::function<void(float)> callback, float interval, const std::string& key) {
    Director::getInstance()->getScheduler()->schedule(std::move(callback), this, interval, key,
                                                      !m_running || m_paused);
}

void Node::scheduleOnce(std::function<void(float)> callback, float delay, const std::string& key) {
    Director::getInstance()->getScheduler()->scheduleOnce(std::move(callback), this, delay, key,
                                                          !m_running || m_paused);
}

void Node::unschedule(const std::string& key) {
    if (Director* director = Director::peekInstance()) {
        director->getScheduler()->unschedule(key, this);
    }
}

bool Node::isScheduled(const std::string& key) const {
    Director* director = Director::peekInstance();
    return director && director->getScheduler()->isScheduled(key, this);
}

void Node::unscheduleAllCallbacks() {
    if (Director* director = Director::peekInstance()) {
        director->getScheduler()->unscheduleAllForTarget(this);
    }
}

// --- Life cycle ---

namespace {

// Children may be added or removed by the callbacks; walk a retained snapshot.
template <class Fn> void forEachChildSafely(const std::vector<Node*>& children, Fn fn) {
    // Most nodes are leaves (digits, tile sprites): no snapshot to build.
    if (children.empty()) {
        return;
    }
    ChildSnapshot snapshot(children);
    for (const RefPtr<Node>& child : snapshot) {
        fn(child.get());
    }
}

} // namespace

void Node::onEnter() {
    // Set before the children enter, so a child that a callback adds enters through addChild, as
    // it is missing from the snapshot.
    m_running = true;
    Director* director = Director::peekInstance();
    if (director && !m_paused) {
        director->getScheduler()->resumeTarget(this);
        director->getActionManager()->resumeTarget(this);
    }
    forEachChildSafely(m_children, [this](Node* child) {
        // The snapshot may hold a child that an earlier callback removed, which the parent test
        // skips. One removed and added again has already entered through addChild, which the
        // running test catches.
        if (child->m_parent == this && !child->m_running) {
            child->onEnter();
        }
    });
}

void Node::onEnterTransitionDidFinish() {
    forEachChildSafely(m_children, [this](Node* child) {
        if (child->m_parent == this) {
            child->onEnterTransitionDidFinish();
        }
    });
}

void Node::onExitTransitionDidStart() {
    forEachChildSafely(m_children, [this](Node* child) {
        if (child->m_parent == this) {
            child->onExitTransitionDidStart();
        }
    });
}

void Node::onExit() {
    // Cleared first, so a child added by an exit callback does not enter a node that is leaving.
    m_running = false;
    if (Director* director = Director::peekInstance()) {
        // Timers and actions are paused, not removed, so a node that enters again carries on with
        // them.
        director->getScheduler()->pauseTarget(this);
        director->getActionManager()->pauseTarget(this);
    }
    forEachChildSafely(m_children, [this](Node* child) {
        if (child->m_parent == this && child->m_running) {
            child->onExit();
        }
    });
}

// Drops the actions and timers of the whole subtree. Event listeners are left alone here; the
// destructor removes them.
void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    forEachChildSafely(m_children, [](Node* child) { child->cleanup(); });
}

// --- Drawing ---

namespace {

// Draws a node's children, each under the clip its tag asks for, and hands the renderer back with
// the clip the node had. The clip changes only where consecutive children differ in it.
class ChildClipper {
public:
    using Clips = std::vector<std::pair<int, Rect>>;

    // Keeps references to the clip list and both contexts, and m_current points into the list, so
    // these must outlive the clipper and the list must not change while children are drawn.
    ChildClipper(const Clips& clips, const DrawContext& context, const DrawContext& childContext)
        : m_clips(clips), m_context(context), m_childContext(childContext) {}
    ~ChildClipper() { use(nullptr); }

    void visit(Node* child) {
        const std::pair<int, Rect>* clip = nullptr;
        for (const auto& entry : m_clips) {
            if (entry.first == child->getTag()) {
                clip = &entry;
                break;
            }
        }
        use(clip);
        child->visit(m_current ? m_clippedContext : m_childContext);
    }

    // Null: back to the node's own clip (before the node draws itself, and at the end).
    void use(const std::pair<int, Rect>* clip) {
        // Compares entries by address, so children with clipped tags 1, 1, 2 set the clip twice,
        // and the destructor restores it once.
        if (clip == m_current) {
            return;
        }
        m_current = clip;
        Renderer* renderer = m_context.renderer;
        if (clip) {
            // The rectangle is given in the node's space, so the node's own world transform
            // applies and not the child's.
            Rect world = m_context.world.applyToRect(clip->second);
            m_clippedContext = m_childContext;
            m_clippedContext.clipped = true;
            // A nested clip can only narrow the outer one: 0 to 100 outside and 50 to 150 inside
            // leave 50 to 100.
            m_clippedContext.clip = m_context.clipped ? world.intersection(m_context.clip) : world;
            if (renderer) {
                renderer->setClip(m_clippedContext.clip);
            }
        } else if (renderer) {
            // A node that is itself under an ancestor's clip must get that one back; clearing it
            // would let the node's later drawing spill out.
            if (m_context.clipped) {
                renderer->setClip(m_context.clip);
            } else {
                renderer->clearClip();
            }
        }
    }

private:
    const Clips& m_clips;
    const DrawContext& m_context;
    const DrawContext& m_childContext;
    DrawContext m_clippedContext;
    const std::pair<int, Rect>* m_current = nullptr;
};

} // namespace

void Node::draw(const DrawContext&) {}

void Node::visit(const DrawContext& parentContext) {
    // A hidden node hides its whole subtree, as its children are not visited either.
    if (!m_visible) {
        return;
    }
    DrawContext context = parentContext;
    context.world = parentContext.world.concat(getNodeToParentTransform());
    // Opacities multiply down the tree: a node at 128 under a factor of 0.5 is drawn at about
    // 0.25.
    context.opacity = parentContext.opacity * (float(m_opacity) / 255.0f);
    // Children see the parent's opacity only where it cascades.
    DrawContext childContext = context;
    if (!m_cascadeOpacity) {
        // Starts the children again at full opacity, which drops the ancestors' fading as well as
        // this node's own.
        childContext.opacity = 1.0f;
    }

    // Must come before the snapshot, which copies the children in their present order.
    sortChildrenIfNeeded();
    if (m_children.empty()) {
        draw(context);
        return;
    }
    // Drawing calls no game code, but keep the children alive in case a renderer does.
    ChildSnapshot children(m_children);
    ChildClipper clipper(m_childClips, context, childContext);
    size_t i = 0;
    // After the sort the negative z-orders come first, so a single index splits the children into
    // those drawn beneath the node and those drawn over it.
    for (; i < children.size() && children[i]->m_localZOrder < 0; ++i) {
        clipper.visit(children[i].get());
    }
    // The last child beneath may have left its clip set, and that must not cut the node's own
    // drawing.
    clipper.use(nullptr);
    draw(context);
    for (; i < children.size(); ++i) {
        clipper.visit(children[i].get());
    }
}

// Holds one rectangle per tag, so a second call replaces the first. It applies to every child with
// that tag, including one added later.
void Node::setChildClip(int tag, const Rect& rectInNodeSpace) {
    for (auto& [clipTag, rect] : m_childClips) {
        if (clipTag == tag) {
            rect = rectInNodeSpace;
            markDirty();
            return;
        }
    }
    m_childClips.emplace_back(tag, rectInNodeSpace);
    markDirty();
}

void Node::removeChildClip(int tag) {
    std::erase_if(m_childClips, [tag](const auto& clip) { return clip.first == tag; });
    markDirty();
}

// The pointer leads into the clip list, so it may dangle once a clip is added or removed.
const Rect* Node::getChildClip(int tag) const {
    for (const auto& [clipTag, rect] : m_childClips) {
        if (clipTag == tag) {
            return &rect;
        }
    }
    return nullptr;
}

// Lists nodes in the order visit draws them: with children at -1, 0 and 1 the result is the -1
// child, this node, then the 0 and 1 children. A hidden node drops out with its subtree unless
// includeHidden is set. The pointers are not retained.
void Node::appendDrawOrder(std::vector<Node*>& out, bool includeHidden) const {
    if (!m_visible && !includeHidden) {
        return;
    }
    sortChildrenIfNeeded();
    size_t i = 0;
    for (; i < m_children.size() && m_children[i]->m_localZOrder < 0; ++i) {
        m_children[i]->appendDrawOrder(out, includeHidden);
    }
    out.push_back(const_cast<Node*>(this));
    for (; i < m_children.size(); ++i) {
        m_children[i]->appendDrawOrder(out, includeHidden);
    }
}

void Node::markDirty() {
    if (Director* director = Director::peekInstance()) {
        director->setNeedsRedraw();
    }
}

std::string Node::getTypeName() const {
    const char* mangled = typeid(*this).name();
    int status = 0;
    // __cxa_demangle returns a buffer from malloc, so it has to be released with std::free.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                     std::free);
    // When demangling fails, the raw type name is used. Otherwise the namespace is cut off below:
    // "eng::MenuItemImage" becomes "MenuItemImage".
    std::string name = status == 0 && demangled ? demangled.get() : mangled;
    size_t colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

} // namespace eng
