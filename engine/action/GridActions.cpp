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
        warn("grid: a grid effect runs on a %s, which is not a NodeGrid; nothing moves",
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

void GridAction::initWaves(float duration, const Size& gridSize, unsigned waves, float amplitude) {
    initWithDuration(duration);
    m_gridSize = gridSize;
    m_waves = waves;
    m_amplitude = amplitude;
}

Liquid* Liquid::create(float duration, const Size& gridSize, unsigned waves, float amplitude) {
    auto* action = new (std::nothrow) Liquid();
    if (!action) {
        return nullptr;
    }
    action->initWaves(duration, gridSize, waves, amplitude);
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
    size_t stride = size_t(columns) + 1;
    float phase = t * kPi * float(m_waves) * 2;
    // The grid is a lattice: column x's vertices share their x, row y's their y. The angle at a
    // vertex is phase + (x + y) * 0.01 = a + b, and sin(a + b) = sin a cos b + cos a sin b.
    m_columnSin.resize(stride);
    m_columnCos.resize(stride);
    for (size_t x = 0; x < stride; ++x) {
        float a = phase + original[x].x * 0.01f;
        m_columnSin[x] = std::sin(a);
        m_columnCos[x] = std::cos(a);
    }
    m_rowSin.resize(size_t(rows) + 1);
    m_rowCos.resize(size_t(rows) + 1);
    for (size_t y = 0; y <= size_t(rows); ++y) {
        float b = original[y * stride].y * 0.01f;
        m_rowSin[y] = std::sin(b);
        m_rowCos[y] = std::cos(b);
    }
    // The rim stays put, so the picture ripples inside its own outline.
    for (size_t y = 1; y < size_t(rows); ++y) {
        for (size_t x = 1; x < size_t(columns); ++x) {
            size_t i = y * stride + x;
            float offset = m_amplitude * (m_columnSin[x] * m_rowCos[y] + m_columnCos[x] * m_rowSin[y]);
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
    action->initWaves(duration, gridSize, waves, amplitude);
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
    size_t stride = size_t(grid->getGridSize().width) + 1;
    size_t rows = size_t(grid->getGridSize().height) + 1;
    float phase = t * kPi * float(m_waves) * 2;
    // Horizontal waves run along x and lift y; vertical ones run along y and push x. The grid is
    // a lattice, so each column has one lift and each row one push.
    m_columnLift.assign(stride, 0.0f);
    m_rowPush.assign(rows, 0.0f);
    for (size_t x = 0; m_horizontal && x < stride; ++x) {
        m_columnLift[x] = m_amplitude * std::sin(phase + original[x].x * 0.01f);
    }
    for (size_t y = 0; m_vertical && y < rows; ++y) {
        m_rowPush[y] = m_amplitude * std::sin(phase + original[y * stride].y * 0.01f);
    }
    for (size_t i = 0; i < original.size(); ++i) {
        vertices[i] = Vec2(original[i].x + m_rowPush[i / stride], original[i].y + m_columnLift[i % stride]);
    }
    grid->markDirty();
}

} // namespace eng
