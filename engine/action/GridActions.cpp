#include "engine/action/GridActions.h"

#include <cmath>
#include <new>

#include "engine/base/Log.h"
#include "engine/scene/NodeGrid.h"

namespace eng {
namespace {

constexpr float kPi = 3.14159265358979f;

NodeGrid* gridOf(Node* target) {
    return dynamic_cast<NodeGrid*>(target);
}

template <class T> T* autoreleased(T* action) {
    if (action) {
        action->autorelease();
    }
    return action;
}

} // namespace

void GridAction::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (NodeGrid* grid = gridOf(target)) {
        grid->setGridActive(true, m_gridSize);
    } else {
        log("grid: a grid effect runs on a %s, which is not a NodeGrid; nothing moves",
            target ? target->getTypeName().c_str() : "null node");
    }
}

void GridAction::stop() {
    // The picture is flat again once the effect ends or is stopped.
    if (NodeGrid* grid = gridOf(m_target)) {
        grid->setGridActive(false, m_gridSize);
    }
    ActionInterval::stop();
}

Liquid* Liquid::create(float duration, const Size& gridSize, unsigned waves, float amplitude) {
    auto* action = new (std::nothrow) Liquid();
    if (!action) {
        return nullptr;
    }
    action->initWithDuration(duration);
    action->m_gridSize = gridSize;
    action->m_waves = waves;
    action->m_amplitude = amplitude;
    return autoreleased(action);
}

Liquid* Liquid::clone() const {
    return create(m_duration, m_gridSize, m_waves, m_amplitude);
}

void Liquid::update(float t) {
    NodeGrid* grid = gridOf(m_target);
    if (!grid || !grid->isGridActive()) {
        return;
    }
    const std::vector<Vec2>& original = grid->getOriginalVertices();
    std::vector<Vec2>& vertices = grid->getVertices();
    int columns = int(grid->getGridSize().width), rows = int(grid->getGridSize().height);
    float phase = t * kPi * float(m_waves) * 2;
    // The rim stays put, so the picture ripples inside its own outline.
    for (int y = 1; y < rows; ++y) {
        for (int x = 1; x < columns; ++x) {
            size_t i = size_t(y) * size_t(columns + 1) + size_t(x);
            float offset = m_amplitude * std::sin(phase + (original[i].x + original[i].y) * 0.01f);
            vertices[i] = Vec2(original[i].x + offset, original[i].y + offset);
        }
    }
    grid->markDirty();
}

Waves* Waves::create(float duration, const Size& gridSize, unsigned waves, float amplitude, bool horizontal,
                     bool vertical) {
    auto* action = new (std::nothrow) Waves();
    if (!action) {
        return nullptr;
    }
    action->initWithDuration(duration);
    action->m_gridSize = gridSize;
    action->m_waves = waves;
    action->m_amplitude = amplitude;
    action->m_horizontal = horizontal;
    action->m_vertical = vertical;
    return autoreleased(action);
}

Waves* Waves::clone() const {
    return create(m_duration, m_gridSize, m_waves, m_amplitude, m_horizontal, m_vertical);
}

void Waves::update(float t) {
    NodeGrid* grid = gridOf(m_target);
    if (!grid || !grid->isGridActive()) {
        return;
    }
    const std::vector<Vec2>& original = grid->getOriginalVertices();
    std::vector<Vec2>& vertices = grid->getVertices();
    float phase = t * kPi * float(m_waves) * 2;
    for (size_t i = 0; i < original.size(); ++i) {
        Vec2 v = original[i];
        // Horizontal waves run along x and lift y; vertical ones run along y and push x.
        if (m_horizontal) {
            v.y += m_amplitude * std::sin(phase + original[i].x * 0.01f);
        }
        if (m_vertical) {
            v.x += m_amplitude * std::sin(phase + original[i].y * 0.01f);
        }
        vertices[i] = v;
    }
    grid->markDirty();
}

} // namespace eng
