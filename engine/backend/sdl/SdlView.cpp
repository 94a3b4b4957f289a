/*
 * Opens the SDL window with its renderer and gamepads and passes SDL's events to handleEvent(),
 * whether the caller polls or waits. SDL counts the starts of its video subsystem: create() keeps
 * one for the view's lifetime and the destructor gives it back, while usableDisplaySize() starts
 * and ends its own. A failing factory step undoes the earlier ones and reports through error.
 */
#include "engine/backend/sdl/SdlView.h"

#include <SDL.h>
#include <stdlib.h>

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/ImageDecoder.h"

namespace eng {
namespace {

bool startVideo(std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = SDL_GetError();
        return false;
    }
    return true;
}

} // namespace

void SdlView::setApplicationId(const std::string& id) {
    // SDL reads these when its video driver starts, so this has to run before create().
    setenv("SDL_VIDEO_X11_WMCLASS", id.c_str(), 0);
    setenv("SDL_VIDEO_WAYLAND_WMCLASS", id.c_str(), 0);
}

bool SdlView::setIcon(const std::string& imageName) {
    DecodedImage image;
    std::string path = FileUtils::getInstance()->fullPathForFilename(imageName);
    if (path.empty() || !decodeImageFile(path, image)) {
        warn("window: no icon from %s", imageName.c_str());
        return false;
    }
    // The surface borrows the decoded pixels without copying them, so image must outlive it. The
    // pitch is bytes per row: 64 pixels of 4 bytes make 256.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(image.pixels.data(), image.width, image.height,
                                                              32, image.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        warn("window: no icon from %s: %s", imageName.c_str(), SDL_GetError());
        return false;
    }
    SDL_SetWindowIcon(m_window, surface);
    // SDL keeps its own copy of the icon, so the surface can go at once.
    SDL_FreeSurface(surface);
    return true;
}

bool SdlView::usableDisplaySize(int& width, int& height, std::string& error) {
    if (!startVideo(error)) {
        return false;
    }
    SDL_Rect area;
    bool found = SDL_GetDisplayUsableBounds(0, &area) == 0;
    if (found) {
        width = area.w;
        height = area.h;
    } else {
        error = SDL_GetError();
    }
    // Reached with or without a result, to balance startVideo(); a window already open keeps video
    // running through its own start.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return found;
}

SdlView* SdlView::create(const std::string& title, int width, int height, bool fullscreen,
                         std::string& error) {
    if (width <= 0 || height <= 0) {
        error = "a window of " + std::to_string(width) + "x" + std::to_string(height) + " is not possible";
        return nullptr;
    }
    if (!startVideo(error)) {
        error = "no display (" + error + ")";
        return nullptr;
    }
    Uint32 flags =
        SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | (fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
    SDL_Rect screen;
    if (fullscreen && SDL_GetDisplayBounds(0, &screen) == 0) {
        // Made as large as the screen: without a window manager to carry out the full-screen
        // request, the window would keep its size while SDL draws for the whole screen.
        x = screen.x;
        y = screen.y;
        width = screen.w;
        height = screen.h;
    }
    SDL_Window* window = SDL_CreateWindow(title.c_str(), x, y, width, height, flags);
    if (!window) {
        // The reason is read before the clean-up, whose SDL calls could replace it.
        error = std::string("no display (") + SDL_GetError() + ")";
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    std::unique_ptr<SdlRenderer> renderer = SdlRenderer::createForWindow(window, error);
    if (!renderer) {
        error = "no renderer for the window (" + error + ")";
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    auto* view = new SdlView();
    view->m_title = title;
    view->m_window = window;
    view->m_renderer = std::move(renderer);
    // The callback holds a plain pointer to the view, which is valid because the view owns the
    // gamepads and destroys them first.
    view->m_gamepads = std::make_unique<SdlGamepads>(
        [view](int keyCode, bool pressed) { view->queueKey(keyCode, pressed); });
    // The window system may grant another size than the one asked for, so the frame follows the
    // real one, in points rather than high-DPI pixels.
    int w = width, h = height;
    SDL_GetWindowSize(window, &w, &h);
    view->setFrameSize(Size(float(w), float(h)));
    // Which window system and renderer a player's report came from.
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(SDL_GetRenderer(window), &info);
    log("window: %dx%d on %s, drawn by %s", w, h, SDL_GetCurrentVideoDriver(), info.name ? info.name : "?");
    return view;
}

SdlView::~SdlView() {
    // Gamepads go first because they call back into the view, then the renderer while its window
    // still exists.
    m_gamepads.reset();
    m_renderer.reset();
    if (m_window) {
        SDL_DestroyWindow(m_window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

void SdlView::pollEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        handleEvent(event);
    }
}

void SdlView::waitEvents(int timeoutMs) {
    SDL_Event event;
    // This call takes the first event off the queue, so it is handled here before pollEvents()
    // handles the rest. A negative timeout becomes 0, since SDL would take -1 as waiting without
    // limit.
    if (SDL_WaitEventTimeout(&event, std::max(timeoutMs, 0))) {
        handleEvent(event);
        pollEvents();
    }
}

void SdlView::present() {
    if (m_renderer) {
        m_renderer->endFrame();
    }
}

} // namespace eng
