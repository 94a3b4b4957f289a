/*
 * Builds the screens' sprites and buttons and works out where they go. Each builder tries the
 * engine's loader first and swaps a null result for an empty node, so callers can set position,
 * scale or children without a check. Row layout measures what the nodes show, then places them in
 * a second pass; the centring helpers work from the director's visible area or the board's
 * constants.
 */
#include "play/PlayNodes.h"

#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

#include "board/GameBox.h"
#include "board/GameTile.h"
#include "engine/core/Director.h"

namespace play {

eng::Sprite* imageSprite(const std::string& path) {
    eng::Sprite* sprite = eng::Sprite::create(path);
    return sprite ? sprite : eng::Sprite::create();
}

eng::Sprite* imageSprite(const std::string& path, const eng::Rect& rect) {
    eng::Sprite* sprite = eng::Sprite::create(path, rect);
    return sprite ? sprite : eng::Sprite::create();
}

eng::Sprite* frameSprite(const std::string& frameName) {
    eng::Sprite* sprite = eng::Sprite::createWithSpriteFrameName(frameName);
    return sprite ? sprite : eng::Sprite::create();
}

eng::MenuItem* imageButton(const std::string& normalImage, const std::string& pressedImage,
                           const eng::MenuCallback& callback) {
    eng::MenuItem* button = eng::MenuItemImage::create(normalImage, pressedImage, callback);
    if (button) {
        return button;
    }
    return eng::MenuItemSprite::create(eng::Sprite::create(), eng::Sprite::create(), callback);
}

namespace {

// The left and right ends of what a node shows, as offsets from its position in its parent's
// space: its own picture, or the pictures of its children (the digits of a digit row).
std::pair<float, float> shownExtent(const eng::Node* node) {
    // Child boxes are in the node's own space, so only that branch has to apply the node's scale.
    if (node->getChildren().empty()) {
        const eng::Rect box = node->getBoundingBox();
        return {box.getMinX() - node->getPositionX(), box.getMaxX() - node->getPositionX()};
    }
    // Starting from the opposite extremes lets the first child set both ends, even when they are
    // negative.
    float left = std::numeric_limits<float>::max();
    float right = std::numeric_limits<float>::lowest();
    for (const eng::Node* child : node->getChildren()) {
        const eng::Rect box = child->getBoundingBox();
        left = std::min(left, box.getMinX());
        right = std::max(right, box.getMaxX());
    }
    return {left * node->getScaleX(), right * node->getScaleX()};
}

} // namespace

void layOutInRow(std::initializer_list<eng::Node*> nodes, eng::Vec2 centre, float gap) {
    layOutInRow(nodes, centre, std::vector<float>(nodes.size(), gap));
}

void layOutInRow(std::initializer_list<eng::Node*> nodes, eng::Vec2 centre, const std::vector<float>& gaps) {
    // The last node has no gap after it, and a list of gaps that is too short counts as 0 from
    // there on.
    auto gapAfter = [&](size_t i) { return i + 1 < nodes.size() && i < gaps.size() ? gaps[i] : 0.0f; };
    float width = 0;
    size_t i = 0;
    for (const eng::Node* node : nodes) {
        auto [left, right] = shownExtent(node);
        width += right - left + gapAfter(i++);
    }
    // Extents -20..20 and -10..10 with a gap of 10 around x = 100: the width is 70, x starts at
    // 65, and the nodes land at 85 and 125, covering 65..135.
    float x = centre.x - width / 2;
    i = 0;
    for (eng::Node* node : nodes) {
        auto [left, right] = shownExtent(node);
        // Subtracting left puts the shown left edge at x, wherever the node's position lies within
        // its picture.
        node->setPosition(x - left, centre.y);
        x += right - left + gapAfter(i++);
    }
}

eng::Size visibleSize() {
    return eng::Director::getInstance()->getVisibleSize();
}

eng::Sprite* centredSprite(const std::string& path, float scale) {
    const eng::Size view = visibleSize();
    const eng::Vec2 origin = eng::Director::getInstance()->getVisibleOrigin();
    eng::Sprite* sprite = imageSprite(path);
    sprite->setScale(scale);
    // The visible area need not start at 0,0, so its origin is added.
    sprite->setPosition(view.width / 2 + origin.x, view.height / 2 + origin.y);
    return sprite;
}

eng::Sprite* screenMask() {
    return centredSprite("gamescene/mask.png");
}

eng::Vec2 boardCentre(float s) {
    // The margins scale together with the cells, so the whole sum is multiplied by s.
    return eng::Vec2((GameTile::BOARD_LEFT + GameTile::CELL_SIZE * GameBox::COLUMNS / 2) * s,
                     (GameTile::BOARD_BOTTOM + GameTile::CELL_SIZE * GameBox::ROWS / 2) * s);
}

} // namespace play
