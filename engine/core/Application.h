#pragma once

namespace eng {

// Attributes the game asks of the drawing surface.
struct GLContextAttrs {
    int redBits = 8, greenBits = 8, blueBits = 8, alphaBits = 8, depthBits = 24, stencilBits = 8;
};

// The object the host drives through the life of the process. The host creates the view, then
// calls applicationDidFinishLaunching(); it forwards focus loss / minimising and their end.
class Application {
public:
    // The one application of the process (set by the constructor).
    static Application* getInstance();

    virtual ~Application();
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;
    virtual void setAnimationInterval(float interval);
    virtual void initGLContextAttrs();

    const GLContextAttrs& getGLContextAttrs() const { return m_glContextAttrs; }
    static void setGLContextAttrs(const GLContextAttrs& attrs);

protected:
    Application();
    static GLContextAttrs m_glContextAttrs;
};

} // namespace eng
