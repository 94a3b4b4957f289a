#pragma once
#include <vector>

#include "engine/action/Action.h"
#include "engine/base/Geometry.h"

namespace eng {

// Grid effects run on a NodeGrid: they displace the vertices of a gridSize mesh over the grid
// node's content (rendered to a texture first). When they end the grid is flat again.
class GridAction : public ActionInterval {
public:
    void startWithTarget(Node* target) override;
    void stop() override;
    const Size& getGridSize() const { return m_gridSize; }

protected:
    // Both effects are waves of an amplitude over a grid.
    void initWaves(float duration, const Size& gridSize, unsigned waves, float amplitude);
    Size m_gridSize;
    unsigned m_waves = 0;
    float m_amplitude = 0;
};

// Ripples the picture like liquid: `waves` waves over the duration with the given amplitude.
class Liquid : public GridAction {
public:
    static Liquid* create(float duration, const Size& gridSize, unsigned waves, float amplitude);
    Liquid* clone() const override;
    void update(float t) override;

protected:
    // Sine and cosine of each grid column's and row's share of the ripple's angle (the angle of a
    // vertex is the sum of both), so a frame needs a few hundred sines, not one per vertex.
    std::vector<float> m_columnSin, m_columnCos, m_rowSin, m_rowCos;
};

// Sine waves across the picture, horizontally and/or vertically.
class Waves : public GridAction {
public:
    static Waves* create(float duration, const Size& gridSize, unsigned waves, float amplitude,
                         bool horizontal = true, bool vertical = true);
    Waves* clone() const override;
    void update(float t) override;

protected:
    bool m_horizontal = true;
    bool m_vertical = true;
    // The lift of each grid column and the push of each row (a vertex's waves depend on one only).
    std::vector<float> m_columnLift, m_rowPush;
};

} // namespace eng
