#pragma once
#include "engine/scene/Node.h"

namespace eng {

// The root node that the director runs; screen-sized.
class Scene : public Node {
public:
    static Scene* create();
    bool init() override;

protected:
    Scene() = default;
};

} // namespace eng
