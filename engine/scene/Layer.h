#pragma once
#include "engine/scene/Node.h"

namespace eng {

// A screen-sized node (the director's visible size), anchored at (0,0).
class Layer : public Node {
public:
    static Layer* create();
    bool init() override;

protected:
    Layer() = default;
};

} // namespace eng
