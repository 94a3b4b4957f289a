/*
 * Creates a node that takes the director's visible size once, at init; a later change of that size
 * is not followed here.
 */
#include "engine/scene/Layer.h"

#include "engine/base/Create.h"
#include "engine/core/Director.h"

namespace eng {

Layer* Layer::create() {
    return createWith(new (std::nothrow) Layer(), [](Layer* layer) { return layer->init(); });
}

bool Layer::init() {
    if (!Node::init()) {
        return false;
    }
    setContentSize(Director::getInstance()->getVisibleSize());
    return true;
}

} // namespace eng
