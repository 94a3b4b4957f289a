/*
 * Remembers the most recently constructed application for getInstance(), forwards the animation
 * interval to the director and keeps one static set of GL attributes.
 */
#include "engine/core/Application.h"

#include "engine/core/Director.h"

namespace eng {
namespace {

Application* s_application = nullptr;

} // namespace

GLContextAttrs Application::m_glContextAttrs;

Application::Application() {
    s_application = this;
}

Application::~Application() {
    // An older application destroyed late must not clear a newer one's registration.
    if (s_application == this) {
        s_application = nullptr;
    }
}

Application* Application::getInstance() {
    return s_application;
}

void Application::setAnimationInterval(float interval) {
    Director::getInstance()->setAnimationInterval(interval);
}

void Application::initGLContextAttrs() {}

void Application::setGLContextAttrs(const GLContextAttrs& attrs) {
    m_glContextAttrs = attrs;
}

} // namespace eng
