#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace eng {

class Action;
class Renderer;
class Scene;

// What a node hands to the renderer when it draws itself.
struct DrawContext {
    Renderer* renderer = nullptr;
    AffineTransform world;  // node space -> design pixels of the frame
    float opacity = 1.0f;   // 0..1, already multiplied with the cascading parents
    bool clipped = false;   // drawing is held inside clip (design pixels)
    Rect clip;
};

// A node of the scene graph. A parent holds a reference on each child; children are kept sorted
// by local z-order, equal z-orders in insertion order. Positions are in the parent's space with
// the origin at the bottom left; rotation is in degrees, clockwise positive.
class Node : public Ref {
public:
    static constexpr int INVALID_TAG = -1;

    static Node* create();
    ~Node() override;
    virtual bool init();

    // --- Tree ---
    // Adds child (which must have no parent). z and tag as given; the default z is 0 and the
    // default tag the child's current tag.
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    // Detaches child; with cleanup its actions and timers stop (recursively).
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeFromParentAndCleanup(bool cleanup);
    void removeFromParent() { removeFromParentAndCleanup(true); }
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    // First child with the tag, or null.
    Node* getChildByTag(int tag) const;
    const std::vector<Node*>& getChildren() const { return m_children; }
    size_t getChildrenCount() const { return m_children.size(); }
    Node* getParent() const { return m_parent; }
    // The scene this node is attached to, or null.
    Scene* getScene() const;
    void setLocalZOrder(int z);
    int getLocalZOrder() const { return m_localZOrder; }
    void setTag(int tag) { m_tag = tag; }
    int getTag() const { return m_tag; }
    void setName(const std::string& name) { m_name = name; }
    const std::string& getName() const { return m_name; }

    // --- Geometry ---
    virtual void setPosition(const Vec2& position);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return m_position; }
    float getPositionX() const { return m_position.x; }
    float getPositionY() const { return m_position.y; }
    void setPositionX(float x) { setPosition(Vec2(x, m_position.y)); }
    void setPositionY(float y) { setPosition(Vec2(m_position.x, y)); }
    // Anchor in 0..1 of the content size: Node and Layer (0,0), Sprite and menu items (0.5,0.5).
    virtual void setAnchorPoint(const Vec2& anchor);
    const Vec2& getAnchorPoint() const { return m_anchorPoint; }
    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return m_contentSize; }
    virtual void setScale(float scale);
    void setScale(float scaleX, float scaleY);
    virtual void setScaleX(float scaleX);
    virtual void setScaleY(float scaleY);
    // The X scale; meaningful when X and Y are equal.
    float getScale() const { return m_scaleX; }
    float getScaleX() const { return m_scaleX; }
    float getScaleY() const { return m_scaleY; }
    virtual void setRotation(float degreesClockwise);
    float getRotation() const { return m_rotation; }
    virtual void setVisible(bool visible);
    bool isVisible() const { return m_visible; }
    // 0..255. With cascading on, children are drawn with their opacity times this one.
    virtual void setOpacity(uint8_t opacity);
    uint8_t getOpacity() const { return m_opacity; }
    void setCascadeOpacityEnabled(bool enabled) { m_cascadeOpacity = enabled; }
    bool isCascadeOpacityEnabled() const { return m_cascadeOpacity; }
    virtual void setColor(const Color3B& color) { m_color = color; markDirty(); }
    const Color3B& getColor() const { return m_color; }

    // Local -> parent transform (anchor, scale, rotation, position).
    AffineTransform getNodeToParentTransform() const;
    AffineTransform getNodeToWorldTransform() const;
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    // The content rectangle transformed into the parent's space.
    Rect getBoundingBox() const;

    // --- Actions (the node's actions run while it is part of the running scene) ---
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    size_t getNumberOfRunningActions() const;

    // --- Holding still ---
    // Holds this node's actions, timers and update where they stand (not its children's) until
    // resume(); actions and timers started on a held node wait as well. resume() goes on exactly
    // where pause() stopped.
    void pause();
    void resume();
    bool isPaused() const { return m_paused; }

    // --- Timers ---
    // Calls update(dt) every frame.
    void scheduleUpdate();
    void unscheduleUpdate();
    virtual void update(float dt);
    // Repeating timer under key: fires each time its accumulated time reaches interval (0: every
    // frame). Scheduling a key that is already scheduled only changes its interval.
    void schedule(std::function<void(float)> callback, float interval, const std::string& key);
    void scheduleOnce(std::function<void(float)> callback, float delay, const std::string& key);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    void unscheduleAllCallbacks();

    // --- Life cycle ---
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    // Stops actions and timers of this node and its children.
    virtual void cleanup();
    bool isRunning() const { return m_running; }

    // --- Drawing ---
    // Draws this node alone (not its children). Plain nodes draw nothing.
    virtual void draw(const DrawContext& context);
    // Draws the node and its children in z order (negative z below the node itself).
    virtual void visit(const DrawContext& parentContext);
    // Children with the tag are drawn clipped to rect, given in this node's space. The renderer
    // clips to the rectangle's bounding box in design pixels, and inside an outer clip to the
    // overlap of both; a grid node's offscreen picture is drawn whole. Setting a tag again
    // replaces its rectangle.
    void setChildClip(int tag, const Rect& rectInNodeSpace);
    void removeChildClip(int tag);
    // The rectangle set for the tag, or null.
    const Rect* getChildClip(int tag) const;
    // Asks the director to draw the next frame (something visible changed).
    static void markDirty();
    // Appends this node and its descendants in drawing order (drawn last, on top, comes last).
    // Invisible nodes and their subtrees are left out unless includeHidden.
    void appendDrawOrder(std::vector<Node*>& out, bool includeHidden = false) const;

    // The class name without namespace ("Sprite", "GameScene"), for dumps.
    std::string getTypeName() const;

protected:
    Node();
    void sortChildrenIfNeeded() const;
    void setParent(Node* parent) { m_parent = parent; }

    Node* m_parent = nullptr;
    mutable std::vector<Node*> m_children;
    mutable bool m_childrenNeedSort = false;
    int m_localZOrder = 0;
    unsigned m_orderOfArrival = 0;
    int m_tag = INVALID_TAG;
    std::string m_name;
    Vec2 m_position;
    Vec2 m_anchorPoint;
    Size m_contentSize;
    float m_scaleX = 1.0f;
    float m_scaleY = 1.0f;
    float m_rotation = 0.0f;
    bool m_visible = true;
    uint8_t m_opacity = 255;
    bool m_cascadeOpacity = false;
    Color3B m_color;
    bool m_running = false;
    bool m_paused = false;
    std::vector<std::pair<int, Rect>> m_childClips;

private:
    friend class ActionManager;
    // Where the action manager keeps this node's running actions, so that looking them up
    // (every action started, every node entering or leaving) needs no search.
    size_t m_actionEntry = SIZE_MAX;
};

} // namespace eng
