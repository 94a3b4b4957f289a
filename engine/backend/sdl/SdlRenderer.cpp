#include "engine/backend/sdl/SdlRenderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>

#include "engine/backend/sdl/SdlSoftwareCells.h"
#include "engine/base/Log.h"
#include "engine/platform/OutputFile.h"
#include "engine/scene/Texture2D.h"

namespace eng {

struct SdlRenderer::Target : RenderTarget {
    SDL_Texture* texture = nullptr;
    int pixelWidth = 0, pixelHeight = 0;
    float usedU = 1, usedV = 1; // the part of the texture the picture covers
    bool premultiplied = false; // composited as pre-multiplied colour
    bool usedThisFrame = false;
    bool usedLastFrame = false;
    // A digest of what was drawn into it this frame: two frames that drew the same into it show
    // the same picture.
    uint64_t content = 0;
    // Software: the picture drawn through its mesh, before it is blended into the frame.
    SDL_Texture* warp = nullptr;
    int warpWidth = 0, warpHeight = 0;
    // Software: the picture made twice its size with a linear filter, which the mesh samples.
    SDL_Texture* sharp = nullptr;
    uint64_t sharpContent = 0; // what it was made of (made again only when that changes)
    int width() const override { return pixelWidth; }
    int height() const override { return pixelHeight; }
    ~Target() override {
        SDL_DestroyTexture(sharp);
        SDL_DestroyTexture(warp);
        SDL_DestroyTexture(texture);
    }
};

namespace {

// The slack for float noise when coordinates are compared, and when pushTarget rounds a size up.
constexpr float kEpsilon = 1e-3f;
constexpr unsigned kGlRenderer = 0x1F01; // GL_RENDERER, without pulling in the OpenGL headers

// Just two modes come out of this: whatever is not additive is drawn as ordinary alpha blending.
SDL_BlendMode blendModeOf(const BlendFunc& blend) {
    return blend.isAdditive() ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
}

// Pictures drawn into a transparent target hold colour already multiplied by alpha.
SDL_BlendMode premultipliedBlend() {
    // Result = source + destination * (1 - source alpha), for colour and alpha alike. Red at half
    // alpha is stored as 128,0,0,128; the ordinary blend would multiply by alpha again and add 64
    // of red instead of 128. Not every SDL backend accepts a composed mode, which shows when it is
    // set on a texture; pushTarget checks for that.
    return SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA,
                                      SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ONE,
                                      SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
}

// Adds bytes to a digest (FNV-1a).
void digest(uint64_t& hash, const void* data, size_t size) {
    // The bytes are folded in one after another, so the same draws in another order give another
    // digest. The caller supplies the starting value, which pushTarget sets.
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) {
        hash = (hash ^ bytes[i]) * 0x100000001b3ULL;
    }
}

// Hashes the raw bytes of the value: T must be plain data without padding, whose bytes are
// undefined. A pointer counts by its address, not by what it points at.
template <typename T> void digestValue(uint64_t& hash, const T& value) {
    digest(hash, &value, sizeof value);
}

// A NaN on either side compares as not near, so broken coordinates fail the shortcuts that test
// with this.
bool near(float a, float b, float tolerance = kEpsilon) {
    return std::fabs(a - b) <= tolerance;
}

bool sameColor(const Color4B& a, const Color4B& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// The two triangles of a quad of one colour (0-1-2 and 0-2-3) whose corners lie on whole
// pixels of an upright rectangle: that rectangle.
bool wholePixelRectangle(const std::vector<SDL_Vertex>& vertices, const int* indices, int indexCount,
                         SDL_Rect& rect) {
    static const int kQuad[6] = {0, 1, 2, 0, 2, 3};
    if (vertices.size() != 4 || !indices || indexCount != 6 || !std::equal(indices, indices + 6, kQuad)) {
        return false;
    }
    const SDL_Vertex &a = vertices[0], &b = vertices[1], &c = vertices[2], &d = vertices[3];
    for (const SDL_Vertex* v : {&a, &b, &c, &d}) {
        if (!near(v->position.x, std::round(v->position.x)) ||
            !near(v->position.y, std::round(v->position.y)) || v->color.r != a.color.r ||
            v->color.g != a.color.g || v->color.b != a.color.b || v->color.a != a.color.a) {
            return false;
        }
    }
    // Going round: each corner shares one coordinate with the next.
    bool alongXFirst = near(a.position.y, b.position.y) && near(b.position.x, c.position.x) &&
                       near(c.position.y, d.position.y) && near(d.position.x, a.position.x);
    bool alongYFirst = near(a.position.x, b.position.x) && near(b.position.y, c.position.y) &&
                       near(c.position.x, d.position.x) && near(d.position.y, a.position.y);
    if (!alongXFirst && !alongYFirst) {
        return false;
    }
    int x0 = int(std::round(std::min(a.position.x, c.position.x)));
    int x1 = int(std::round(std::max(a.position.x, c.position.x)));
    int y0 = int(std::round(std::min(a.position.y, c.position.y)));
    int y1 = int(std::round(std::max(a.position.y, c.position.y)));
    rect = SDL_Rect{x0, y0, x1 - x0, y1 - y0};
    return rect.w > 0 && rect.h > 0;
}

// A graphics device the kernel knows of (Linux: a DRI node, or NVIDIA's own). Elsewhere there is
// always one to ask.
bool graphicsHardwareFound() {
#ifdef __linux__
    // With an error code a missing path does not throw: exists() says false, and the directory
    // iterator starts at its end, so the loop below runs zero times.
    std::error_code ignored;
    if (std::filesystem::exists("/dev/nvidiactl", ignored)) {
        return true;
    }
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ignored)) {
        std::string name = entry.path().filename().string();
        // rfind from position 0 tests the beginning of the name: "card0" and "renderD128" pass,
        // "by-path" does not.
        if (name.rfind("card", 0) == 0 || name.rfind("renderD", 0) == 0) {
            return true;
        }
    }
    return false;
#else
    return true;
#endif
}

// The name of the OpenGL implementation of the current context when it rasterises on the
// processor (Mesa's llvmpipe, softpipe, swrast); empty for graphics hardware or no OpenGL.
std::string softwareRasteriser() {
    using GetString = const unsigned char* (*)(unsigned);
    // Looked up at run time, so the program need not link against OpenGL. glGetString has a
    // defined answer only while a context is current, hence the test for both before the call.
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    SDL_GLContext context = SDL_GL_GetCurrentContext();
    const unsigned char* name = getString && context ? getString(kGlRenderer) : nullptr;
    if (!name) {
        return {};
    }
    std::string text(reinterpret_cast<const char*>(name));
    for (const char* software : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"}) {
        if (text.find(software) != std::string::npos) {
            return text;
        }
    }
    return {};
}

// Whether SDL's current video driver can hand a software renderer the window system's own
// picture (X11 and the others do; SDL 2 has none for Wayland and KMS).
bool windowSystemHasPictureBuffer() {
    const char* driver = SDL_GetCurrentVideoDriver();
    return !driver || (std::strcmp(driver, "wayland") != 0 && std::strcmp(driver, "KMSDRM") != 0);
}

// SDL keeps these settings with the texture and not with the draw call. They last until the next
// change, so a draw that relies on them has to set them first.
void useTextureAs(SDL_Texture* texture, SDL_BlendMode mode, const Color4B& tint) {
    SDL_SetTextureBlendMode(texture, mode);
    SDL_SetTextureColorMod(texture, tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(texture, tint.a);
}

// The texels of texture that vertices read: the box around their texture coordinates.
Rect texelsRead(const Texture2D* texture, const Vertex* vertices, int count) {
    float left = vertices[0].texCoord.x, right = left, top = vertices[0].texCoord.y, bottom = top;
    for (int i = 1; i < count; ++i) {
        left = std::min(left, vertices[i].texCoord.x);
        right = std::max(right, vertices[i].texCoord.x);
        top = std::min(top, vertices[i].texCoord.y);
        bottom = std::max(bottom, vertices[i].texCoord.y);
    }
    float width = float(texture->getPixelsWide()), height = float(texture->getPixelsHigh());
    return Rect(left * width, top * height, (right - left) * width, (bottom - top) * height);
}

} // namespace

std::unique_ptr<SdlRenderer> SdlRenderer::createForWindow(SDL_Window* window, std::string& error) {
    // OpenGL emulated on the processor pays several nanoseconds for every pixel drawn, where
    // SDL's own software renderer blits; merely starting it takes some 60 ms and 80 MB. So without
    // graphics hardware it is not even tried, and when it still turns out to be emulated it is
    // dropped. A renderer named in SDL_RENDER_DRIVER is used as asked.
    bool named = SDL_GetHint(SDL_HINT_RENDER_DRIVER) != nullptr;
    SDL_Renderer* renderer = nullptr;
    if (named || graphicsHardwareFound()) {
        renderer = SDL_CreateRenderer(
            window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC | SDL_RENDERER_TARGETTEXTURE);
        std::string rasteriser = renderer && !named ? softwareRasteriser() : std::string();
        if (!rasteriser.empty()) {
            warn("render: OpenGL runs in software here (%s); drawing with SDL's software renderer",
                 rasteriser.c_str());
            SDL_DestroyRenderer(renderer);
            renderer = nullptr;
        }
    } else {
        warn("render: no graphics hardware found; drawing with SDL's software renderer");
    }
    if (!renderer) {
        // The window's picture must then be the window system's own buffer, not one that SDL
        // would emulate through OpenGL again, where the window system has such a buffer for SDL.
        // Wayland and bare KMS have none: there SDL's emulated one is the only way to draw. (SDL
        // settles this once for the whole video subsystem at the first software renderer, so it
        // cannot be tried one way and then the other.)
        if (windowSystemHasPictureBuffer()) {
            SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        }
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    }
    if (!renderer) {
        error = SDL_GetError();
        return nullptr;
    }
    std::unique_ptr<SdlRenderer> shown(new SdlRenderer(renderer, nullptr, true));
    // Pictures are held once, by the renderer (a second copy of every sheet and backdrop would
    // double the game's memory).
    shown->m_textures->setTakesPixels(true);
    return shown;
}

std::unique_ptr<SdlRenderer> SdlRenderer::createSoftware(int width, int height, std::string& error) {
    // The upper limit keeps the byte count within an int: 16384 x 16384 pixels of 4 bytes are 1
    // GiB.
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384) {
        error = "a picture of " + std::to_string(width) + "x" + std::to_string(height) +
                " pixels is not possible";
        return nullptr;
    }
    // RGBA32 means the bytes lie as r, g, b, a on any processor, which pixelAt depends on.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        error = SDL_GetError();
        return nullptr;
    }
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    if (!renderer) {
        error = SDL_GetError();
        // The renderer would draw into the surface without owning it, so on failure the surface is
        // freed here. After success both belong to the new object.
        SDL_FreeSurface(surface);
        return nullptr;
    }
    return std::unique_ptr<SdlRenderer>(new SdlRenderer(renderer, surface, false));
}

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, SDL_Surface* surface, bool present)
    : m_renderer(renderer), m_surface(surface), m_present(present),
      m_textures(std::make_unique<SdlTextureStore>(renderer)) {
    // The software renderer draws into the window's own picture, which keeps what was drawn; an
    // accelerated one draws into buffers that are lost at every present.
    SDL_RendererInfo info;
    m_software = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    m_retained = present && m_software;
    // SDL's software renderer fills a scaled picture triangle by triangle, several times slower
    // than it copies one: it gets the pictures made at the window's scale (known at the first
    // frame). Graphics hardware filters as it draws.
    m_textures->setScale(m_software ? 0.0f : 1.0f);
    m_textures->setOpaqueInWindowFormat(m_software);
}

SdlRenderer::~SdlRenderer() {
    // Uploads and pictures belong to the SDL renderer: free them while it still exists.
    m_targets.clear();
    m_textures.reset();
    // The renderer goes before the surface, since a software renderer draws into that surface. For
    // a window the surface is null, which SDL_FreeSurface accepts.
    SDL_DestroyRenderer(m_renderer);
    SDL_FreeSurface(m_surface);
}

// SDL answers with the size of the current render target when one is set, so between pushTarget
// and popTarget this is the offscreen picture's width. It is 0 if SDL cannot tell.
int SdlRenderer::outputWidth() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(m_renderer, &w, &h);
    return w;
}

int SdlRenderer::outputHeight() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(m_renderer, &w, &h);
    return h;
}

void SdlRenderer::beginFrame(const Size& designSize) {
    m_targetStack.clear();
    m_mappingStack.clear();
    SDL_SetRenderTarget(m_renderer, nullptr);
    m_textures->releaseTemporaries();
    // Targets unused for a whole frame are given back.
    m_targets.erase(std::remove_if(m_targets.begin(), m_targets.end(),
                                   [](const std::unique_ptr<Target>& t) {
                                       return !t->usedThisFrame && !t->usedLastFrame;
                                   }),
                    m_targets.end());
    for (auto& target : m_targets) {
        target->usedLastFrame = target->usedThisFrame;
        target->usedThisFrame = false;
    }

    int width = 0, height = 0;
    SDL_GetRendererOutputSize(m_renderer, &width, &height);
    float dw = std::max(designSize.width, 1.0f), dh = std::max(designSize.height, 1.0f);
    m_mapping.scale = std::min(float(width) / dw, float(height) / dh);
    m_mapping.offsetX = (float(width) - dw * m_mapping.scale) / 2;
    m_mapping.offsetY = (float(height) - dh * m_mapping.scale) / 2;
    m_mapping.height = dh;
    if (m_software) {
        m_textures->setScale(m_mapping.scale);
    }
    m_clipped = false;
    m_outputClipped = false;
    SDL_RenderSetClipRect(m_renderer, nullptr);
    if (m_retained) {
        if (width != m_shownWidth || height != m_shownHeight) {
            m_shownValid = false;
        }
        m_shownWidth = width;
        m_shownHeight = height;
        m_recording = true;
        m_frame.clear();
        return;
    }
    SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
    SDL_RenderClear(m_renderer);
    m_lastDrawnPixels = long(width) * height;
}

void SdlRenderer::showRecorded() {
    m_recording = false;
    SDL_Rect whole{0, 0, m_shownWidth, m_shownHeight};
    SDL_Rect damage = m_shownValid ? m_frame.damageSince(m_shown, whole.w, whole.h) : whole;
    std::swap(m_shown, m_frame);
    // The frame shown before is no longer needed: the pictures it kept alive may go.
    m_frame.clear();
    m_shownValid = true;
    if (damage.w <= 0 || damage.h <= 0) {
        // Nothing visible changed: the picture on screen is this frame already.
        m_lastDrawnPixels = 0;
        ++m_framesSkipped;
        return;
    }
    SDL_RenderSetClipRect(m_renderer, &damage);
    SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
    SDL_RenderFillRect(m_renderer, &damage);
    m_shown.draw(m_renderer, damage);
    m_lastDrawnPixels = long(damage.w) * damage.h;
    bool all = damage.x == 0 && damage.y == 0 && damage.w == whole.w && damage.h == whole.h;
    SDL_RenderFlush(m_renderer);
    show(damage, all);
}

void SdlRenderer::show(const SDL_Rect& area, bool whole) {
    if (!m_deferShowing) {
        handOver(area, whole);
        return;
    }
    // A waiting frame may be followed by another before it is shown, and neither change has
    // reached the window system yet. So the areas are joined: (0,0) 10x10 and (20,0) 10x10 become
    // (0,0) 30x10. Once either frame is whole, handOver ignores the area and it need not be kept
    // up.
    if (m_pending && !m_pendingWhole && !whole) {
        SDL_Rect both;
        SDL_UnionRect(&m_pendingArea, &area, &both);
        m_pendingArea = both;
    } else if (!m_pending) {
        m_pendingArea = area;
    }
    m_pendingWhole = m_pendingWhole || whole;
    m_pending = true;
}

void SdlRenderer::handOver(const SDL_Rect& area, bool whole) {
    SDL_Window* window = SDL_RenderGetWindow(m_renderer);
    // Updating a part goes through the window's surface, which only the retained software drawing
    // uses; an accelerated renderer has to present.
    if (whole || !window || !m_retained) {
        SDL_RenderPresent(m_renderer);
    } else {
        // Only the part that changed goes to the window system.
        SDL_UpdateWindowSurfaceRects(window, &area, 1);
    }
}

// Tells whether a frame was waiting. Frames that changed nothing do not get here, as showRecorded
// returns before show().
bool SdlRenderer::showPendingFrame() {
    if (!m_pending) {
        return false;
    }
    m_pending = false;
    handOver(m_pendingArea, m_pendingWhole);
    // Cleared after the call, which still needs it; left set, it would make the next partial frame
    // go out whole.
    m_pendingWhole = false;
    return true;
}

void SdlRenderer::endFrame() {
    // Offscreen pictures still open are closed first, so that the mapping, clip and SDL target are
    // those of the frame again before it is replayed or presented.
    while (!m_targetStack.empty()) {
        popTarget();
    }
    if (m_recording) {
        showRecorded();
        return;
    }
    if (m_present) {
        // The drawing happens now, not when the frame is handed over.
        SDL_RenderFlush(m_renderer);
        // The rectangle carries no meaning here, as m_shownWidth and m_shownHeight are kept for
        // retained drawing alone; `true` makes handOver present without reading it.
        show(SDL_Rect{0, 0, m_shownWidth, m_shownHeight}, true);
    } else {
        // Brings the batched drawing into the surface, where pixelAt and encodeScreenshot read it
        // directly.
        SDL_RenderFlush(m_renderer);
    }
}

void SdlRenderer::toSdl(const Vertex* vertices, int count, const Texture2D* texture,
                        const SdlUpload* upload) {
    m_sdlVertices.resize(size_t(std::max(count, 0)));
    // Texture coordinates of the picture, as coordinates of the upload that holds its part. Only
    // the whole picture uploaded as it is needs none: a small part at the top left made at a scale
    // near 1 can have as many pixels as it has texels and still be a part.
    const bool remapped = texture && upload &&
                          !(upload->part.x == 0 && upload->part.y == 0 &&
                            upload->part.width == texture->getPixelsWide() &&
                            upload->part.height == texture->getPixelsHigh() &&
                            upload->part.width == upload->width && upload->part.height == upload->height);
    const float pictureWidth = texture ? float(texture->getPixelsWide()) : 0;
    const float pictureHeight = texture ? float(texture->getPixelsHigh()) : 0;
    for (int i = 0; i < count; ++i) {
        const Vertex& v = vertices[i];
        SDL_Vertex& out = m_sdlVertices[size_t(i)];
        out.position.x = m_mapping.offsetX + v.position.x * m_mapping.scale;
        out.position.y = m_mapping.offsetY + (m_mapping.height - v.position.y) * m_mapping.scale;
        out.color = SDL_Color{v.color.r, v.color.g, v.color.b, v.color.a};
        // SDL refuses a whole call for one coordinate a rounding past 1.
        out.tex_coord.x =
            remapped ? std::clamp(upload->u(v.texCoord.x * pictureWidth), 0.0f, 1.0f) : v.texCoord.x;
        out.tex_coord.y =
            remapped ? std::clamp(upload->v(v.texCoord.y * pictureHeight), 0.0f, 1.0f) : v.texCoord.y;
    }
}

bool SdlRenderer::tryPlainCopy(const SdlUpload& upload, Texture2D* source, const Quad& quad,
                               SDL_BlendMode blend) {
    const Vertex* c = quad.corners;
    bool upright = near(c[0].position.y, c[1].position.y) && near(c[2].position.y, c[3].position.y) &&
                   near(c[0].position.x, c[3].position.x) && near(c[1].position.x, c[2].position.x) &&
                   c[1].position.x > c[0].position.x && c[3].position.y > c[0].position.y;
    bool unflipped = near(c[0].texCoord.x, c[3].texCoord.x) && near(c[1].texCoord.x, c[2].texCoord.x) &&
                     near(c[0].texCoord.y, c[1].texCoord.y) && near(c[2].texCoord.y, c[3].texCoord.y) &&
                     c[1].texCoord.x > c[0].texCoord.x && c[0].texCoord.y > c[3].texCoord.y;
    if (!upright || !unflipped || !sameColor(c[0].color, c[1].color) || !sameColor(c[0].color, c[2].color) ||
        !sameColor(c[0].color, c[3].color)) {
        return false;
    }
    float dw = (c[1].position.x - c[0].position.x) * m_mapping.scale;
    float dh = (c[3].position.y - c[0].position.y) * m_mapping.scale;
    SDL_FRect to{m_mapping.offsetX + c[3].position.x * m_mapping.scale,
                 m_mapping.offsetY + (m_mapping.height - c[3].position.y) * m_mapping.scale, dw, dh};
    float tw = float(source->getPixelsWide()), th = float(source->getPixelsHigh());
    float sx = c[0].texCoord.x * tw, sy = c[3].texCoord.y * th;
    float sw = (c[1].texCoord.x - c[0].texCoord.x) * tw, sh = (c[0].texCoord.y - c[3].texCoord.y) * th;
    if (upload.scaleX == 1 && upload.scaleY == 1) {
        // The picture as it is: whole texels shown one to one.
        if (!near(sx, std::round(sx)) || !near(sy, std::round(sy)) || !near(sw, std::round(sw)) ||
            !near(sh, std::round(sh)) || !near(dw, sw, 0.01f) || !near(dh, sh, 0.01f)) {
            return false;
        }
        SDL_Rect from{int(std::lround(sx)) - upload.part.x, int(std::lround(sy)) - upload.part.y,
                      int(std::lround(sw)), int(std::lround(sh))};
        copyPicture(upload.texture, source, blend, c[0].color, from, to);
        return true;
    }
    // A part made at the window's scale, shown at that scale: its pixels one to one, on the whole
    // pixels the quad's triangles would fill (so that pictures side by side meet without a gap).
    if (!near(dw, sw * upload.scaleX, 0.01f + dw * 1e-4f) ||
        !near(dh, sh * upload.scaleY, 0.01f + dh * 1e-4f)) {
        return false;
    }
    int x0 = int(std::lround(to.x)), x1 = int(std::lround(to.x + dw));
    int y0 = int(std::lround(to.y)), y1 = int(std::lround(to.y + dh));
    int width = x1 - x0, height = y1 - y0;
    if (width > upload.width || height > upload.height) {
        return false;
    }
    if (width <= 0 || height <= 0) {
        return true; // it covers no pixel's centre
    }
    int fromX =
        std::clamp(int(std::lround((sx - float(upload.part.x)) * upload.scaleX)), 0, upload.width - width);
    int fromY =
        std::clamp(int(std::lround((sy - float(upload.part.y)) * upload.scaleY)), 0, upload.height - height);
    copyPicture(upload.texture, source, blend, c[0].color, SDL_Rect{fromX, fromY, width, height},
                SDL_FRect{float(x0), float(y0), float(width), float(height)});
    return true;
}

bool SdlRenderer::tryTurnedCopy(const SdlUpload& upload, Texture2D* source, const Quad& quad,
                                SDL_BlendMode blend) {
    const Vertex* c = quad.corners;
    if (!sameColor(c[0].color, c[1].color) || !sameColor(c[0].color, c[2].color) ||
        !sameColor(c[0].color, c[3].color)) {
        return false;
    }
    float x[4], y[4];
    float uLow = c[0].texCoord.x, uHigh = uLow, vLow = c[0].texCoord.y, vHigh = vLow;
    for (int i = 0; i < 4; ++i) {
        x[i] = m_mapping.offsetX + c[i].position.x * m_mapping.scale;
        y[i] = m_mapping.offsetY + (m_mapping.height - c[i].position.y) * m_mapping.scale;
        uLow = std::min(uLow, c[i].texCoord.x);
        uHigh = std::max(uHigh, c[i].texCoord.x);
        vLow = std::min(vLow, c[i].texCoord.y);
        vHigh = std::max(vHigh, c[i].texCoord.y);
    }
    // The corners that show the picture's top left, top right and bottom left.
    int topLeft = -1, topRight = -1, bottomLeft = -1;
    for (int i = 0; i < 4; ++i) {
        bool left = near(c[i].texCoord.x, uLow), right = near(c[i].texCoord.x, uHigh);
        bool top = near(c[i].texCoord.y, vLow), bottom = near(c[i].texCoord.y, vHigh);
        if (left && top) {
            topLeft = i;
        } else if (right && top) {
            topRight = i;
        } else if (left && bottom) {
            bottomLeft = i;
        }
    }
    if (topLeft < 0 || topRight < 0 || bottomLeft < 0) {
        return false;
    }
    // Along the picture's rows and down its columns, in output pixels (y down).
    const float rowX = x[topRight] - x[topLeft], rowY = y[topRight] - y[topLeft];
    const float columnX = x[bottomLeft] - x[topLeft], columnY = y[bottomLeft] - y[topLeft];
    constexpr float kStraight = 0.01f;
    int turns = 0; // clockwise on the screen
    if (near(rowY, 0, kStraight) && rowX > 0) {
        return false; // upright: the plain copy's, or scaled
    } else if (near(rowX, 0, kStraight) && rowY > 0) {
        turns = 1;
    } else if (near(rowY, 0, kStraight) && rowX < 0) {
        turns = 2;
    } else if (near(rowX, 0, kStraight) && rowY < 0) {
        turns = 3;
    } else {
        return false;
    }
    // Not mirrored: the columns run a quarter turn clockwise from the rows (y runs down).
    const float rowLength = std::fabs(rowX) + std::fabs(rowY),
                columnLength = std::fabs(columnX) + std::fabs(columnY);
    if (std::fabs(rowX * columnX + rowY * columnY) > 0.01f * rowLength * columnLength ||
        rowX * columnY - rowY * columnX <= 0) {
        return false;
    }
    // The whole pixels it covers (those whose middle it covers, as its triangles would, so that it
    // meets its neighbours without a gap), and its size in them before it is turned.
    const int left = int(std::lround(std::min({x[0], x[1], x[2], x[3]})));
    const int right = int(std::lround(std::max({x[0], x[1], x[2], x[3]})));
    const int top = int(std::lround(std::min({y[0], y[1], y[2], y[3]})));
    const int bottom = int(std::lround(std::max({y[0], y[1], y[2], y[3]})));
    const int coverWidth = right - left, coverHeight = bottom - top;
    if (coverWidth <= 0 || coverHeight <= 0) {
        return true; // it covers no pixel's middle
    }
    const int width = turns % 2 ? coverHeight : coverWidth, height = turns % 2 ? coverWidth : coverHeight;
    // The part of the upload it shows, on whole pixels of the upload.
    const float tw = float(source->getPixelsWide()), th = float(source->getPixelsHigh());
    const float sx = uLow * tw, sy = vLow * th, sw = (uHigh - uLow) * tw, sh = (vHigh - vLow) * th;
    const int fromWidth = std::clamp(int(std::lround(sw * upload.scaleX)), 1, upload.width);
    const int fromHeight = std::clamp(int(std::lround(sh * upload.scaleY)), 1, upload.height);
    const int fromX = std::clamp(int(std::lround((sx - float(upload.part.x)) * upload.scaleX)), 0,
                                 upload.width - fromWidth);
    const int fromY = std::clamp(int(std::lround((sy - float(upload.part.y)) * upload.scaleY)), 0,
                                 upload.height - fromHeight);
    // SDL turns the copy about the middle of its rectangle: the middle of the pixels covered.
    const float coverMiddleX = float(left) + float(coverWidth) / 2,
                coverMiddleY = float(top) + float(coverHeight) / 2;
    copyPicture(upload.texture, source, blend, c[0].color, SDL_Rect{fromX, fromY, fromWidth, fromHeight},
                SDL_FRect{coverMiddleX - float(width) / 2, coverMiddleY - float(height) / 2, float(width),
                          float(height)},
                turns);
    return true;
}

void SdlRenderer::copyPicture(SDL_Texture* texture, Texture2D* source, SDL_BlendMode blend,
                              const Color4B& tint, const SDL_Rect& from, const SDL_FRect& to,
                              int quarterTurns) {
    if (recordingHere()) {
        m_frame.addCopy(source, texture, blend, tint, from, to, m_outputClipped ? &m_outputClip : nullptr, 0,
                        quarterTurns);
    } else {
        if (Target* into = currentTarget()) {
            noteInTarget(into, source);
            digestValue(into->content, blend);
            digestValue(into->content, tint);
            digestValue(into->content, from);
            digestValue(into->content, to);
            digestValue(into->content, quarterTurns);
        }
        if (quarterTurns) {
            SDL_RenderCopyExF(m_renderer, texture, &from, &to, 90.0 * quarterTurns, nullptr, SDL_FLIP_NONE);
        } else {
            SDL_RenderCopyF(m_renderer, texture, &from, &to);
        }
    }
    ++m_plainCopies;
}

// Draws what toSdl left in m_sdlVertices. Without indices the vertices are taken three by three
// and indexCount is ignored.
void SdlRenderer::geometry(Texture2D* texture, SDL_Texture* uploaded, SDL_BlendMode blend, const int* indices,
                           int indexCount) {
    if (recordingHere()) {
        SDL_Rect rect;
        // An untextured rectangle of one colour on whole pixels is recorded as a fill instead of
        // two triangles. Additive ones stay triangles.
        if (!texture && !uploaded && (blend == SDL_BLENDMODE_BLEND || blend == SDL_BLENDMODE_NONE) &&
            wholePixelRectangle(m_sdlVertices, indices, indexCount, rect)) {
            const SDL_Color& color = m_sdlVertices[0].color;
            m_frame.addFill(blend, Color4B{color.r, color.g, color.b, color.a}, rect,
                            m_outputClipped ? &m_outputClip : nullptr);
            return;
        }
        m_frame.addGeometry(texture, uploaded, blend, m_sdlVertices.data(), int(m_sdlVertices.size()),
                            indices, indexCount, m_outputClipped ? &m_outputClip : nullptr);
        return;
    }
    if (Target* into = currentTarget()) {
        noteInTarget(into, texture);
        digestValue(into->content, blend);
        digest(into->content, m_sdlVertices.data(), m_sdlVertices.size() * sizeof(SDL_Vertex));
        if (indices) {
            digest(into->content, indices, size_t(std::max(indexCount, 0)) * sizeof(int));
        }
    }
    SDL_RenderGeometry(m_renderer, uploaded, m_sdlVertices.data(), int(m_sdlVertices.size()), indices,
                       indices ? indexCount : 0);
}

void SdlRenderer::drawQuad(Texture2D* texture, const Quad& quad, const BlendFunc& blend) {
    if (texture && texture->isUniform() && texture->getPixels().size() == 4) {
        // A picture of one colour is drawn as a fill of that colour: nothing to read, and clips
        // cut it exactly.
        const std::vector<uint8_t>& pixel = texture->getPixels();
        Vertex corners[4];
        for (int i = 0; i < 4; ++i) {
            corners[i] = quad.corners[i];
            const Color4B& tint = quad.corners[i].color;
            corners[i].color = Color4B{uint8_t(tint.r * pixel[0] / 255), uint8_t(tint.g * pixel[1] / 255),
                                       uint8_t(tint.b * pixel[2] / 255), uint8_t(tint.a * pixel[3] / 255)};
        }
        static const int kIndices[6] = {0, 1, 2, 0, 2, 3};
        SDL_SetRenderDrawBlendMode(m_renderer, blendModeOf(blend));
        toSdl(corners, 4);
        geometry(nullptr, nullptr, blendModeOf(blend), kIndices, 6);
        return;
    }
    if (!texture) {
        return;
    }
    const SdlUpload* upload = m_textures->get(texture, texelsRead(texture, quad.corners, 4));
    if (!upload) {
        return;
    }
    SDL_Texture* uploaded = upload->texture;
    // An opaque picture copied without fading covers what lies beneath: copying it is several
    // times cheaper than blending it (a backdrop: 2.3 ms a frame down to 0.4 in software).
    const Color4B& tint = quad.corners[0].color;
    SDL_BlendMode copyBlend =
        texture->isOpaque() && !blend.isAdditive() && tint.a == 255 ? SDL_BLENDMODE_NONE : blendModeOf(blend);
    useTextureAs(uploaded, copyBlend, tint);
    if (tryPlainCopy(*upload, texture, quad, copyBlend) || tryTurnedCopy(*upload, texture, quad, copyBlend)) {
        return;
    }
    useTextureAs(uploaded, blendModeOf(blend), Color4B{});
    static const int kIndices[6] = {0, 1, 2, 0, 2, 3};
    const int* indices = kIndices;
    int indexCount = 6;
    toSdl(quad.corners, 4, texture, upload);
    if (m_software && cutForSoftware(m_sdlVertices.data(), std::max(upload->width, upload->height),
                                     m_cutVertices, m_cutIndices)) {
        m_sdlVertices.swap(m_cutVertices);
        indices = m_cutIndices.data();
        indexCount = int(m_cutIndices.size());
    }
    const Vertex* c = quad.corners;
    if (near(c[0].position.x, c[1].position.x) && near(c[1].position.y, c[2].position.y)) {
        // A quarter-turned picture (an edge piece at 90 degrees). SDL's software renderer takes two
        // triangles of one call that make an upright rectangle for a plain copy and then loses the
        // turn, so the triangles go one call each.
        m_cutVertices.assign(m_sdlVertices.begin(), m_sdlVertices.end());
        for (int i = 0; i + 2 < indexCount; i += 3) {
            m_sdlVertices.assign({m_cutVertices[size_t(indices[i])], m_cutVertices[size_t(indices[i + 1])],
                                  m_cutVertices[size_t(indices[i + 2])]});
            geometry(texture, uploaded, blendModeOf(blend), nullptr, 0);
        }
        return;
    }
    geometry(texture, uploaded, blendModeOf(blend), indices, indexCount);
}

void SdlRenderer::drawTriangles(Texture2D* texture, const Vertex* vertices, int vertexCount,
                                const int* indices, int indexCount, const BlendFunc& blend) {
    if (!vertices || vertexCount <= 0) {
        return;
    }
    const SdlUpload* upload =
        texture ? m_textures->get(texture, texelsRead(texture, vertices, vertexCount)) : nullptr;
    if (texture && !upload) {
        return;
    }
    SDL_Texture* uploaded = upload ? upload->texture : nullptr;
    if (uploaded) {
        useTextureAs(uploaded, blendModeOf(blend), Color4B{});
    } else {
        SDL_SetRenderDrawBlendMode(m_renderer, blendModeOf(blend));
    }
    toSdl(vertices, vertexCount, texture, upload);
    geometry(texture, uploaded, blendModeOf(blend), indices, indexCount);
}

void SdlRenderer::drawTargetTriangles(RenderTarget* target, const Vertex* vertices, int vertexCount,
                                      const int* indices, int indexCount) {
    // The pointer is looked up among the pictures still held, by address and without reading it,
    // because beginFrame may have freed it since. A null or unknown target draws nothing.
    auto known = std::find_if(m_targets.begin(), m_targets.end(),
                              [&](const std::unique_ptr<Target>& t) { return t.get() == target; });
    if (known == m_targets.end() || !vertices || vertexCount <= 0) {
        return;
    }
    Target* picture = known->get();
    toSdl(vertices, vertexCount);
    for (SDL_Vertex& v : m_sdlVertices) {
        // The caller's coordinates run from 0 to 1 over the picture, which may end before the last
        // column and row of its texture.
        v.tex_coord.x *= picture->usedU;
        v.tex_coord.y *= picture->usedV;
        if (picture->premultiplied) {
            // The picture's colour is already multiplied by its alpha, so the tint has to be as
            // well: white at alpha 128 becomes 128,128,128,128 and fades colour and cover
            // together. Unmultiplied, the colour would stay at full strength.
            v.color.r = Uint8(v.color.r * v.color.a / 255);
            v.color.g = Uint8(v.color.g * v.color.a / 255);
            v.color.b = Uint8(v.color.b * v.color.a / 255);
        }
    }
    SDL_SetTextureColorMod(picture->texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(picture->texture, 255);
    if (m_software) {
        drawWarped(picture, indices, indexCount);
        return;
    }
    // No digest or record is needed on this path: frames are recorded only when m_software is set.
    SDL_RenderGeometry(m_renderer, picture->texture, m_sdlVertices.data(), vertexCount, indices,
                       indices ? indexCount : 0);
}

// A null texture is digested too, which tells a plain fill from a textured one. The frame record
// is told of the texture separately, since drawing offscreen leaves no entry there.
void SdlRenderer::noteInTarget(Target* into, Texture2D* texture) {
    digestValue(into->content, texture);
    if (texture && m_recording) {
        m_frame.keep(texture);
    }
}

void SdlRenderer::drawWarped(Target* picture, const int* indices, int indexCount) {
    // SDL's software renderer blends each triangle pixel by pixel through its slowest path, but
    // copies one straight into a picture of its own format several times faster. So the mesh
    // is copied into a picture of its own, and that is blended into the frame in one piece: 1.2
    // to 0.2 ms for the title's rippling button. It samples triangles' texels without a filter,
    // so the warped edges showed steps of whole texels: the mesh samples the picture made twice
    // its size with a linear filter (made again only when the picture changes), steps of half
    // texels between colours mixed from their neighbours. (Drawing the mesh at twice the size too
    // and scaling it down would smooth it further, at twice the title's processor time.)
    constexpr int kSamples = 2;
    float left = m_sdlVertices[0].position.x, right = left;
    float top = m_sdlVertices[0].position.y, bottom = top;
    for (const SDL_Vertex& v : m_sdlVertices) {
        left = std::min(left, v.position.x);
        right = std::max(right, v.position.x);
        top = std::min(top, v.position.y);
        bottom = std::max(bottom, v.position.y);
    }
    Target* parent = currentTarget();
    int outWidth = parent ? parent->pixelWidth : m_shownWidth,
        outHeight = parent ? parent->pixelHeight : m_shownHeight;
    if (!parent && !m_retained) {
        SDL_GetRendererOutputSize(m_renderer, &outWidth, &outHeight);
    }
    SDL_Rect mesh{int(std::floor(left)), int(std::floor(top)), 0, 0};
    mesh.w = int(std::ceil(right)) - mesh.x;
    mesh.h = int(std::ceil(bottom)) - mesh.y;
    SDL_Rect output{0, 0, outWidth, outHeight}, area;
    if (!SDL_IntersectRect(&mesh, &output, &area)) {
        return;
    }
    if (!picture->warp || picture->warpWidth < area.w || picture->warpHeight < area.h) {
        // Grown in steps, as the mesh's extent changes from frame to frame.
        int width = (std::max(area.w, picture->warpWidth) + 63) / 64 * 64;
        int height = (std::max(area.h, picture->warpHeight) + 63) / 64 * 64;
        SDL_DestroyTexture(picture->warp);
        picture->warp =
            SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, width, height);
        picture->warpWidth = picture->warp ? width : 0;
        picture->warpHeight = picture->warp ? height : 0;
        if (!picture->warp) {
            warn("render: no picture of %dx%d to warp into (%s)", width, height, SDL_GetError());
            return;
        }
    }
    for (SDL_Vertex& v : m_sdlVertices) {
        v.position.x -= float(area.x);
        v.position.y -= float(area.y);
    }
    if (!picture->sharp) {
        picture->sharp = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET,
                                           picture->pixelWidth * kSamples, picture->pixelHeight * kSamples);
        if (!picture->sharp) {
            warn("render: no picture of %dx%d to warp from (%s)", picture->pixelWidth * kSamples,
                 picture->pixelHeight * kSamples, SDL_GetError());
            return;
        }
        SDL_SetTextureBlendMode(picture->sharp, SDL_BLENDMODE_NONE);
    }
    const int usedWidth =
        std::min(picture->pixelWidth, int(std::ceil(picture->usedU * float(picture->pixelWidth))));
    const int usedHeight =
        std::min(picture->pixelHeight, int(std::ceil(picture->usedV * float(picture->pixelHeight))));
    const SDL_Rect picturePart{0, 0, usedWidth, usedHeight};
    const SDL_Rect sharpPart{0, 0, usedWidth * kSamples, usedHeight * kSamples};
    uint64_t sharpContent = picture->content;
    digestValue(sharpContent, picturePart);
    if (sharpContent != picture->sharpContent) {
        SDL_SetRenderTarget(m_renderer, picture->sharp);
        SDL_RenderSetClipRect(m_renderer, nullptr);
        SDL_SetTextureBlendMode(picture->texture, SDL_BLENDMODE_NONE);
        SDL_RenderCopy(m_renderer, picture->texture, &picturePart, &sharpPart);
        picture->sharpContent = sharpContent;
    }
    SDL_SetRenderTarget(m_renderer, picture->warp);
    SDL_RenderSetClipRect(m_renderer, nullptr);
    SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 0);
    SDL_Rect used{0, 0, area.w, area.h};
    SDL_RenderFillRect(m_renderer, &used);
    SDL_RenderGeometry(m_renderer, picture->sharp, m_sdlVertices.data(), int(m_sdlVertices.size()), indices,
                       indices ? indexCount : 0);
    SDL_SetRenderTarget(m_renderer, parent ? parent->texture : nullptr);
    applyClip();

    SDL_BlendMode blend = picture->premultiplied ? premultipliedBlend() : SDL_BLENDMODE_BLEND;
    useTextureAs(picture->warp, blend, Color4B{255, 255, 255, 255});
    SDL_FRect to{float(area.x), float(area.y), float(area.w), float(area.h)};
    uint64_t content = picture->content;
    digest(content, m_sdlVertices.data(), m_sdlVertices.size() * sizeof(SDL_Vertex));
    if (indices) {
        digest(content, indices, size_t(std::max(indexCount, 0)) * sizeof(int));
    }
    digestValue(content, area);
    if (recordingHere()) {
        m_frame.addCopy(nullptr, picture->warp, blend, Color4B{255, 255, 255, 255}, used, to,
                        m_outputClipped ? &m_outputClip : nullptr, content);
        return;
    }
    if (parent) {
        digestValue(parent->content, content);
    }
    SDL_RenderCopyF(m_renderer, picture->warp, &used, &to);
}

// The corners must go round the quad, as it is split into 0-1-2 and 0-2-3. They pass through
// geometry(), so an upright one on whole pixels is recorded as a fill.
void SdlRenderer::fillQuad(const Vec2 corners[4], const Color4B& color) {
    Vertex vertices[4];
    for (int i = 0; i < 4; ++i) {
        vertices[i].position = corners[i];
        vertices[i].color = color;
    }
    static const int kIndices[6] = {0, 1, 2, 0, 2, 3};
    SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_BLEND);
    toSdl(vertices, 4);
    geometry(nullptr, nullptr, SDL_BLENDMODE_BLEND, kIndices, 6);
}

RenderTarget* SdlRenderer::pushTarget(const Size& size) {
    // Offscreen pictures are drawn as they come; what they show is kept as a digest, so that a
    // frame that draws one is still drawn only where it differs.
    int width = std::max(1, int(std::ceil(size.width * m_mapping.scale - kEpsilon)));
    // Rounded up so the picture fits, but noise adds no pixel: 100.4 gives 101, while 100.0004
    // gives 100. An empty size still gets one pixel.
    int height = std::max(1, int(std::ceil(size.height * m_mapping.scale - kEpsilon)));
    Target* picture = nullptr;
    for (auto& candidate : m_targets) {
        bool inUse =
            std::find(m_targetStack.begin(), m_targetStack.end(), candidate.get()) != m_targetStack.end();
        // A picture already drawn this frame is not taken again even after popTarget, since its
        // content may still be wanted by a later draw.
        if (!inUse && !candidate->usedThisFrame && candidate->pixelWidth == width &&
            candidate->pixelHeight == height) {
            picture = candidate.get();
            break;
        }
    }
    if (!picture) {
        SDL_Texture* texture =
            SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, width, height);
        if (!texture) {
            warn("render: no offscreen picture of %dx%d (%s); drawing unwarped", width, height,
                 SDL_GetError());
            // Nothing has been pushed yet. A null answer must not be followed by popTarget, which
            // would close an outer picture instead.
            return nullptr;
        }
        auto created = std::make_unique<Target>();
        created->texture = texture;
        created->pixelWidth = width;
        created->pixelHeight = height;
        SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
        // Where the backend refuses the composed mode the ordinary one is used, and the flag keeps
        // drawTargetTriangles from multiplying its tint by alpha.
        created->premultiplied = SDL_SetTextureBlendMode(texture, premultipliedBlend()) == 0;
        if (!created->premultiplied) {
            SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        }
        picture = created.get();
        m_targets.push_back(std::move(created));
    }
    picture->usedThisFrame = true;
    // The digest starts afresh with each use, from FNV-1a's usual starting value. The size goes in
    // first, so pictures of different sizes differ even when empty.
    picture->content = 0xcbf29ce484222325ULL;
    digestValue(picture->content, width);
    digestValue(picture->content, height);
    // The share of the texture that the unrounded size covers: 100.4 pixels in a texture of 101
    // give 0.994.
    picture->usedU = size.width * m_mapping.scale / float(width);
    picture->usedV = size.height * m_mapping.scale / float(height);

    // Both stacks grow and shrink together, as popTarget takes from the two at once. That holds
    // even when SDL refuses the target below, so the caller's pop still matches.
    m_mappingStack.push_back(m_mapping);
    m_targetStack.push_back(picture);
    if (SDL_SetRenderTarget(m_renderer, picture->texture) != 0) {
        warn("render: cannot draw offscreen (%s)", SDL_GetError());
    }
    // Inside the picture the origin is its own bottom left corner: the scale stays, the offsets
    // go, and y is turned over within the picture's height.
    m_mapping = Mapping{m_mapping.scale, 0, 0, size.height};
    SDL_RenderSetClipRect(m_renderer, nullptr);
    SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 0);
    // A picture taken from the pool still holds what it last showed.
    SDL_RenderClear(m_renderer);
    return picture;
}

// Goes back to the picture or frame that was being drawn before; without an open one it does
// nothing. applyClip comes last because it reads the restored mapping and the shortened stack.
void SdlRenderer::popTarget() {
    if (m_targetStack.empty()) {
        return;
    }
    m_targetStack.pop_back();
    m_mapping = m_mappingStack.back();
    m_mappingStack.pop_back();
    SDL_SetRenderTarget(m_renderer, m_targetStack.empty() ? nullptr : m_targetStack.back()->texture);
    applyClip();
}

void SdlRenderer::applyClip() {
    // Clips belong to the frame itself; offscreen pictures are drawn whole.
    m_outputClipped = false;
    // m_clip is left as it is, so the clip takes effect again once the last offscreen picture is
    // popped.
    if (!m_clipped || !m_targetStack.empty()) {
        SDL_RenderSetClipRect(m_renderer, nullptr);
        return;
    }
    float left = m_mapping.offsetX + m_clip.getMinX() * m_mapping.scale;
    float right = m_mapping.offsetX + m_clip.getMaxX() * m_mapping.scale;
    // With y turned over, the upper edge of the design rectangle gives the top in pixels.
    float top = m_mapping.offsetY + (m_mapping.height - m_clip.getMaxY()) * m_mapping.scale;
    float bottom = m_mapping.offsetY + (m_mapping.height - m_clip.getMinY()) * m_mapping.scale;
    SDL_Rect rect{int(std::lround(left)), int(std::lround(top)), 0, 0};
    // The edges are rounded, not the width: 10.4 to 20.6 becomes 10 to 21, 11 wide, and a
    // neighbour beginning at 20.6 starts at 21 without gap or overlap.
    rect.w = std::max(0, int(std::lround(right)) - rect.x);
    rect.h = std::max(0, int(std::lround(bottom)) - rect.y);
    if (rect.w == 0 || rect.h == 0) {
        // An empty clip shows nothing; SDL reads an empty rectangle as "no clip".
        rect = SDL_Rect{-2, -2, 1, 1};
    }
    m_outputClipped = true;
    // Kept in pixels for the record, which replays the draws after this clip has been replaced.
    m_outputClip = rect;
    SDL_RenderSetClipRect(m_renderer, &rect);
}

// Replaces the clip before it rather than narrowing it, and lasts until clearClip or the next
// beginFrame. It is kept in design coordinates and converted by the frame's own mapping, so one
// set while drawing offscreen waits for the return to the frame.
void SdlRenderer::setClip(const Rect& designRect) {
    m_clipped = true;
    m_clip = designRect;
    applyClip();
}

void SdlRenderer::clearClip() {
    m_clipped = false;
    applyClip();
}

bool SdlRenderer::readsPicturesAgain() const {
    return m_textures->takesPixels();
}

void SdlRenderer::prepare(Texture2D* texture) {
    // A picture of one colour is drawn as a fill and never uploaded.
    if (texture && !texture->isUniform()) {
        m_textures->prepare(texture);
    }
}

// Reads the surface that createSoftware made; for a window, or outside the picture, the answer is
// transparent black. Drawing shows up here once endFrame has flushed it.
Color4B SdlRenderer::pixelAt(int x, int y) const {
    if (!m_surface || x < 0 || y < 0 || x >= m_surface->w || y >= m_surface->h) {
        return Color4B{0, 0, 0, 0};
    }
    SDL_LockSurface(m_surface);
    // pitch is the length of a row in bytes, which may be more than width * 4.
    const auto* p = static_cast<const Uint8*>(m_surface->pixels) + y * m_surface->pitch + x * 4;
    Color4B color{p[0], p[1], p[2], p[3]};
    SDL_UnlockSurface(m_surface);
    return color;
}

namespace {

// An SDL stream that appends whatever is written to it to a string.
SDL_RWops* stringWriter(std::string& out) {
    SDL_RWops* stream = SDL_AllocRW();
    if (!stream) {
        return nullptr;
    }
    // The string is borrowed: it has to outlive the stream, whose closing leaves it alone.
    stream->hidden.unknown.data1 = &out;
    stream->write = [](SDL_RWops* self, const void* data, size_t size, size_t count) -> size_t {
        static_cast<std::string*>(self->hidden.unknown.data1)
            ->append(static_cast<const char*>(data), size * count);
        // SDL expects the number of items written, not of bytes.
        return count;
    };
    stream->size = [](SDL_RWops* self) -> Sint64 {
        return Sint64(static_cast<std::string*>(self->hidden.unknown.data1)->size());
    };
    // Nothing moves: any seek answers with the end of the string, where the next write goes. This
    // suits a writer that goes straight through.
    stream->seek = [](SDL_RWops* self, Sint64, int) -> Sint64 {
        return Sint64(static_cast<std::string*>(self->hidden.unknown.data1)->size());
    };
    stream->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    stream->close = [](SDL_RWops* self) -> int {
        SDL_FreeRW(self);
        return 0;
    };
    return stream;
}

} // namespace

bool SdlRenderer::encodeScreenshot(std::string& png, const std::string& name) {
    SDL_Surface* picture = m_surface;
    SDL_Surface* read = nullptr;
    if (!picture) {
        // Both the size and the pixels come from SDL's current target, so this belongs outside
        // pushTarget and popTarget.
        int w = outputWidth(), h = outputHeight();
        read = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        if (!read || SDL_RenderReadPixels(m_renderer, nullptr, SDL_PIXELFORMAT_RGBA32, read->pixels,
                                          read->pitch) != 0) {
            warn("render: cannot read the frame for %s (%s)", name.c_str(), SDL_GetError());
            SDL_FreeSurface(read);
            return false;
        }
        picture = read;
    }
    png.clear();
    SDL_RWops* stream = stringWriter(png);
    // The 1 hands the stream over: SDL_image closes it on success and failure alike, so it is not
    // closed here. After a failure png may hold part of a picture.
    bool encoded = stream && IMG_SavePNG_RW(picture, stream, 1) == 0;
    if (!encoded) {
        warn("render: cannot encode %s (%s)", name.c_str(), IMG_GetError());
    }
    // Frees just the copy read back; when m_surface was encoded, `read` is null.
    SDL_FreeSurface(read);
    return encoded;
}

bool SdlRenderer::saveScreenshot(const std::string& path) {
    std::string png;
    // The whole PNG is made in memory first, so a failed encoding does not touch the file.
    if (!encodeScreenshot(png, path)) {
        return false;
    }
    // The answer is the reason for a failure, empty when the file was written.
    std::string reason = writeOutputFile(path, png);
    if (!reason.empty()) {
        warn("render: cannot write %s (%s)", path.c_str(), reason.c_str());
        return false;
    }
    return true;
}

} // namespace eng
