#pragma once
#include <vector>

#include "engine/action/Action.h"
#include "engine/base/Geometry.h"

// The way a tile's picture goes to its cell: straight legs walked one after the other. The board
// adds a leg each time it moves the tile, also while the picture is still on an earlier leg (a
// column that gives a slide to both sides falls twice in one pass; a tile that slides into a
// column may fall down it at once), so the picture ends on the cell that holds the tile rather
// than where the last move alone would have taken it. Stopped and run again, it goes on from
// where the picture is along the legs it had not finished.
class TilePath : public eng::ActionInterval {
public:
    // A path of one leg to target (in the parent's coordinates) over seconds.
    static TilePath* create(const eng::Vec2& target, float seconds);
    // Adds a leg to target after the others; the path lasts that much longer.
    void append(const eng::Vec2& target, float seconds);
    // Seconds until the picture reaches the end of the last leg.
    float remaining() const;

    TilePath* clone() const override;
    void startWithTarget(eng::Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    struct Leg {
        eng::Vec2 to;
        float seconds;
    };
    // The position on the path after seconds of walking it.
    eng::Vec2 positionAt(double seconds) const;

    std::vector<Leg> m_legs;
    eng::Vec2 m_start;
};
