/*
 * Builds a root node whose init sizes it to the director's visible size, once Node's own set-up
 * has succeeded.
 */
#include "engine/scene/Scene.h"

#include "engine/base/Create.h"
#include "engine/core/Director.h"

namespace eng {

Scene* Scene::create() {
    return createWith(new (std::nothrow) Scene(), [](Scene* scene) { return scene->init(); });
}

bool Scene::init() {
    if (!Node::init()) {
        return false;
    }
    setContentSize(Director::getInstance()->getVisibleSize());
    return true;
}

} // namespace eng
