#pragma once
#include "engine/base/Color.h"
#include "engine/scene/Node.h"

namespace eng {
class Sprite;
}

// The ring that marks where the keys act: the focused button of a screen, the board's cursor
// cell. One picture cut into corners and edges rings a box of any size, its line just outside
// the box; the ring's position is the box's centre.
class FocusRing : public eng::Node {
public:
    static FocusRing* create();

    // Rings a box of the size given (in the parent's units) centred on the ring's position; gap is
    // how far outside the box the ring's line runs (negative: inside).
    void setBox(const eng::Size& size, float gap);
    const eng::Size& getBoxSize() const { return m_box; }
    // The colour of the ring's line: gold, as the focus shows, or another for a state of its own.
    static constexpr eng::Color3B GOLD{255, 206, 48};
    void setTint(const eng::Color3B& tint);
    // A gentle breathing of the ring's size, or none (the ring at rest).
    void setPulsing(bool on);
    bool isPulsing() const { return m_pulsing; }

private:
    FocusRing() = default;
    bool initRing();

    eng::Sprite* m_pieces[8] = {};
    eng::Size m_box;
    float m_gap = 0;
    bool m_pulsing = false;
};
