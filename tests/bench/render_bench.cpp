// What our renderer adds to SDL's: the play screen frozen in a cascade is drawn, frame after
// frame, once through the game's drawing walk and the SDL renderer backend, and once as exactly the
// same textured quads handed straight to SDL_RenderGeometry, the two taking turns in one run.
// Also the reference figure of 200 rotating, scaling 90 x 90 quads drawn straight through SDL.
//
//   render_bench software        SDL's software renderer into an 800 x 1280 picture (no display)
//   render_bench software --size WxH   ... into a picture of that size, the design scaled into it
//                                (605x968, 785x1256: the windows of screens 1080 and 1400 high)
//   render_bench accelerated     an 800 x 1280 window through SDL's OpenGL renderer (needs a
//                                display, e.g. xvfb-run; vsync off)
//   render_bench ... --frames N  frames per side (default 300)
//
// Prints one line per measurement: median wall and processor milliseconds per frame.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/backend/sdl/SdlRenderer.h"
#include "engine/scene/Texture2D.h"
#include "support/perf_rig.h"

namespace {

using perfrig::GameRig;

// CLOCK_MONOTONIC is unaffected by changes to the system date, so the difference of two readings
// is a true duration. Both clocks return milliseconds: 2 s and 500000000 ns give 2500.
double wallNow() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}
// Processor time is summed over every thread of the process, so a frame can cost more here than on
// the wall clock, and time spent asleep or waiting costs nothing.
double cpuNow() {
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}
// Takes its values as a copy, so sorting leaves the caller's samples in the order they were
// measured. With an even count it returns the upper of the two middle values: for 300 samples,
// index 150, the 151st smallest. A few slow frames hardly move it, as they would an average.
double median(std::vector<double> values) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// One frame's drawing calls in order, as the scene walk makes them.
class FrameRecorder : public eng::Renderer {
public:
    // Which fields count depends on the kind: Textured and Fill use vertices, indices and
    // additive, Clip uses only the rectangle, NoClip and Target carry nothing but their kind. The
    // texture is a borrowed pointer and has to stay alive as long as the recording is replayed.
    struct Call {
        enum Kind { Textured, Fill, Clip, NoClip, Target } kind = Textured;
        eng::Texture2D* texture = nullptr;
        std::vector<eng::Vertex> vertices;
        std::vector<int> indices;
        bool additive = false;
        eng::Rect clip;
    };
    std::vector<Call> calls;

    // Clearing here and not in endFrame leaves the finished frame readable after drawScene
    // returns. It also means that drawing a second frame into the recorder replaces the first.
    void beginFrame(const eng::Size&) override { calls.clear(); }
    void endFrame() override {}
    void drawQuad(eng::Texture2D* texture, const eng::Quad& quad, const eng::BlendFunc& blend) override {
        // The four corners become two triangles sharing the diagonal from corner 0 to corner 2,
        // which holds as long as the corners run around the edge of the quad.
        calls.push_back({Call::Textured,
                         texture,
                         {quad.corners, quad.corners + 4},
                         {0, 1, 2, 0, 2, 3},
                         blend.isAdditive(),
                         {}});
    }
    void drawTriangles(eng::Texture2D* texture, const eng::Vertex* vertices, int vertexCount,
                       const int* indices, int indexCount, const eng::BlendFunc& blend) override {
        Call call{Call::Textured, texture, {vertices, vertices + vertexCount}, {}, blend.isAdditive(), {}};
        // A call without indices is stored with an empty list, which the replay turns back into a
        // null pointer: each three vertices in a row then form one triangle.
        if (indices) {
            call.indices.assign(indices, indices + indexCount);
        }
        calls.push_back(std::move(call));
    }
    // Only a marker is kept, without the geometry, so that these draws can be counted in the
    // printed scene line.
    void drawTargetTriangles(eng::RenderTarget*, const eng::Vertex*, int, const int*, int) override {
        calls.push_back({Call::Target, nullptr, {}, {}, false, {}});
    }
    void fillQuad(const eng::Vec2 corners[4], const eng::Color4B& color) override {
        Call call{Call::Fill, nullptr, {}, {0, 1, 2, 0, 2, 3}, false, {}};
        for (int i = 0; i < 4; ++i) {
            // The colour goes into each vertex, since a fill has no texture to take it from; the
            // texture coordinates stay at their defaults.
            call.vertices.push_back({corners[i], {}, color});
        }
        calls.push_back(std::move(call));
    }
    eng::RenderTarget* pushTarget(const eng::Size&) override { return nullptr; }
    void popTarget() override {}
    void setClip(const eng::Rect& rect) override {
        calls.push_back({Call::Clip, nullptr, {}, {}, false, rect});
    }
    void clearClip() override { calls.push_back({Call::NoClip, nullptr, {}, {}, false, {}}); }

    size_t count(Call::Kind kind) const {
        return size_t(
            std::count_if(calls.begin(), calls.end(), [&](const Call& c) { return c.kind == kind; }));
    }
};

// The recorded frame drawn straight through SDL: our own uploads of the same pictures, the
// design area mapped onto the output the same way (800 x 1280 on 800 x 1280: one to one).
class RawReplay {
public:
    // Keeps a reference to the recording, not a copy: the recorder must outlive the replay and
    // must not record again while frames are being compared.
    RawReplay(SDL_Renderer* renderer, const FrameRecorder& frame) : m_renderer(renderer), m_frame(frame) {}
    ~RawReplay() {
        for (auto& [texture, uploaded] : m_uploads) {
            SDL_DestroyTexture(uploaded);
        }
    }

    void draw(bool present) {
        // The other side draws through the same SDL renderer, and the recorded frame may itself
        // end with a clip set, so each replay first goes back to the whole output.
        SDL_SetRenderTarget(m_renderer, nullptr);
        SDL_RenderSetClipRect(m_renderer, nullptr);
        SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
        SDL_RenderClear(m_renderer);
        int height = 0;
        SDL_GetRendererOutputSize(m_renderer, nullptr, &height);
        for (const FrameRecorder::Call& call : m_frame.calls) {
            switch (call.kind) {
            case FrameRecorder::Call::Clip: {
                // The recorded rectangle counts y upwards from the bottom, SDL counts it downwards
                // from the top, so its upper edge becomes the start. On an output 1280 high, a
                // clip from y = 200 to y = 1000 starts at 1280 - 1000 = 280 and is 800 high.
                SDL_Rect rect{
                    int(std::lround(call.clip.getMinX())), int(std::lround(height - call.clip.getMaxY())),
                    int(std::lround(call.clip.size.width)), int(std::lround(call.clip.size.height))};
                SDL_RenderSetClipRect(m_renderer, &rect);
                break;
            }
            case FrameRecorder::Call::NoClip:
                SDL_RenderSetClipRect(m_renderer, nullptr);
                break;
            case FrameRecorder::Call::Target:
                break;
            case FrameRecorder::Call::Textured:
            case FrameRecorder::Call::Fill: {
                SDL_Texture* texture = call.texture ? upload(call.texture) : nullptr;
                SDL_BlendMode blend = call.additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
                // SDL_RenderGeometry takes the blend mode from the texture when there is one and
                // from the renderer's draw state otherwise, so it has to be set in the matching
                // place. It is set for each call because one picture may be drawn both ways in a
                // frame.
                if (texture) {
                    SDL_SetTextureBlendMode(texture, blend);
                } else {
                    SDL_SetRenderDrawBlendMode(m_renderer, blend);
                }
                // The buffer is a member so that its memory is reused from call to call;
                // allocating it each time would be charged to the raw side's timing.
                m_vertices.resize(call.vertices.size());
                for (size_t i = 0; i < call.vertices.size(); ++i) {
                    const eng::Vertex& v = call.vertices[i];
                    // The same upward to downward flip as for clips: y = 100 on an output 1280
                    // high lands at 1180. Texture coordinates are passed on unchanged.
                    m_vertices[i] = SDL_Vertex{{v.position.x, float(height) - v.position.y},
                                               {v.color.r, v.color.g, v.color.b, v.color.a},
                                               {v.texCoord.x, v.texCoord.y}};
                }
                SDL_RenderGeometry(m_renderer, texture, m_vertices.data(), int(m_vertices.size()),
                                   call.indices.empty() ? nullptr : call.indices.data(),
                                   int(call.indices.size()));
                break;
            }
            }
        }
        if (present) {
            SDL_RenderPresent(m_renderer);
        } else {
            // SDL queues draw commands. Without a present to push them out, the flush makes the
            // drawing happen inside the measured time.
            SDL_RenderFlush(m_renderer);
        }
    }

private:
    // Uploads a picture the first time it is drawn and finds it by its address afterwards, so
    // later changes to its pixels would not show. The warm-up draws before the measurement pay for
    // these uploads.
    SDL_Texture* upload(eng::Texture2D* texture) {
        auto found = m_uploads.find(texture);
        if (found != m_uploads.end()) {
            return found->second;
        }
        texture->restorePixels(); // a window's renderer keeps the only copy
        // A picture of one colour holds that one pixel.
        int width = texture->isUniform() ? 1 : texture->getPixelsWide();
        int height = texture->isUniform() ? 1 : texture->getPixelsHigh();
        SDL_Texture* uploaded =
            SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, width, height);
        // The last argument is the length of a row in bytes: four per pixel, so 360 for a picture
        // 90 wide.
        SDL_UpdateTexture(uploaded, nullptr, texture->getPixels().data(), width * 4);
        SDL_SetTextureScaleMode(uploaded, SDL_ScaleModeLinear);
        m_uploads[texture] = uploaded;
        return uploaded;
    }
    SDL_Renderer* m_renderer;
    const FrameRecorder& m_frame;
    std::unordered_map<eng::Texture2D*, SDL_Texture*> m_uploads;
    std::vector<SDL_Vertex> m_vertices;
};

// The reference scene: 200 rotating, scaling 90 x 90 quads over 800 x 1280.
void drawRotatingQuads(SDL_Renderer* renderer, SDL_Texture* texture, int frame, bool present) {
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    for (int q = 0; q < 200; ++q) {
        // The centres form 8 columns 100 apart and 25 rows 50 apart, from (45, 45) to (745, 1245).
        // Quad 13 sits in column 5, row 1, at (545, 95). Rows lie closer together than a quad is
        // tall, so neighbours overlap and blend.
        float cx = 45 + float(q % 8) * 100, cy = 45 + float(q / 8) * 50;
        // The size is half a side and swings between 45 * 0.6 = 27 and 45 * 1.0 = 45, so the quads
        // measure 54 to 90 across. Adding q to the frame number puts each quad at a different
        // point of its turn.
        float angle = float(frame + q) * 0.05f, size = 45 * (0.8f + 0.2f * std::sin(float(frame + q) * 0.1f));
        SDL_Vertex v[4];
        const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (int i = 0; i < 4; ++i) {
            float x = corners[i][0] * size, y = corners[i][1] * size;
            v[i].position = {cx + x * std::cos(angle) - y * std::sin(angle),
                             cy + x * std::sin(angle) + y * std::cos(angle)};
            v[i].tex_coord = {corners[i][0] > 0 ? 1.0f : 0.0f, corners[i][1] > 0 ? 1.0f : 0.0f};
            v[i].color = {255, 255, 255, 255};
        }
        const int indices[6] = {0, 1, 2, 0, 2, 3};
        SDL_RenderGeometry(renderer, texture, v, 4, indices, 6);
    }
    if (present) {
        SDL_RenderPresent(renderer);
    } else {
        SDL_RenderFlush(renderer);
    }
}

// Collects one wall and one processor sample per call of measure. The work runs inside the call,
// so whatever it leaves queued or unfinished is not counted.
struct Timing {
    std::vector<double> wall, cpu;
    template <class Fn> void measure(Fn fn) {
        double w = wallNow(), c = cpuNow();
        fn();
        wall.push_back(wallNow() - w);
        cpu.push_back(cpuNow() - c);
    }
};

void report(const char* what, const Timing& t) {
    std::printf("%-44s %8.3f ms wall %8.3f ms cpu per frame\n", what, median(t.wall), median(t.cpu));
}

} // namespace

int main(int argc, char** argv) {
    bool accelerated = argc > 1 && std::strcmp(argv[1], "accelerated") == 0;
    int frames = 300;
    int width = 800, height = 1280;
    // Steps by one, not by pairs, because the mode word comes before the options. An option in
    // last place has no value and is ignored.
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--frames") == 0) {
            // At least one frame, as the count is divided by later and the medians need a sample;
            // a word that is not a number reads as 0 and becomes 1.
            frames = std::max(1, std::atoi(argv[i + 1]));
        } else if (std::strcmp(argv[i], "--size") == 0 &&
                   (std::sscanf(argv[i + 1], "%dx%d", &width, &height) != 2 || width <= 0 || height <= 0)) {
            std::fprintf(stderr, "render_bench: --size takes WIDTHxHEIGHT, not %s\n", argv[i + 1]);
            return 2;
        }
    }

    GameRig rig;
    // A fixed seed makes the drand48 family give the same sequence in each run, so that runs can
    // be compared.
    srand48(1);
    GameScene* screen = GameRig::openLevel(3, 30);
    if (!screen) {
        std::fprintf(stderr, "render_bench: the level did not open\n");
        return 1;
    }
    GameRig::tap(eng::Vec2(400, 100));
    GameRig::settle(screen);
    GameRig::startCascade(screen);
    // Into the cascade: sweeps and bomps running, tiles falling.
    GameRig::frames(30);

    SDL_Window* window = nullptr;
    std::unique_ptr<eng::SdlRenderer> ours;
    std::string error;
    if (accelerated) {
        // Both hints are read when a renderer is created, so they have to be set before
        // createForWindow. With vsync on, the wall times would show the display's refresh and not
        // the work.
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
        SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0 ||
            !(window = SDL_CreateWindow("render_bench", 0, 0, 800, 1280, 0))) {
            std::fprintf(stderr, "render_bench: no window (%s); run it under xvfb-run\n", SDL_GetError());
            return 1;
        }
        ours = eng::SdlRenderer::createForWindow(window, error);
    } else {
        ours = eng::SdlRenderer::createSoftware(width, height, error);
    }
    if (!ours) {
        std::fprintf(stderr, "render_bench: %s\n", error.c_str());
        return 1;
    }
    SDL_RendererInfo info;
    SDL_GetRendererInfo(ours->sdlRenderer(), &info);

    // Draws the halted scene once into the recorder. From here on only drawScene is called and the
    // game is not stepped, so the recording goes on matching what our side draws.
    FrameRecorder recorded;
    GameRig::director()->setRenderer(&recorded);
    GameRig::director()->drawScene();
    RawReplay raw(ours->sdlRenderer(), recorded);

    eng::Director* director = GameRig::director();
    director->setRenderer(ours.get());
    // Uploads and caches warm up on both sides before anything counts.
    for (int i = 0; i < 5; ++i) {
        director->drawScene();
        raw.draw(accelerated);
    }
    // Read after the warm-up, so the difference covers just the measured frames: 36000 more copies
    // over 300 frames print as 120.
    int copiesBefore = ours->plainCopies();
    Timing oursTiming, rawTiming;
    // Taking turns spreads slow changes, such as the processor's clock speed or other load, over
    // both sides alike.
    for (int i = 0; i < frames; ++i) {
        oursTiming.measure([&] { director->drawScene(); });
        rawTiming.measure([&] { raw.draw(accelerated); });
    }
    double copiesPerFrame = double(ours->plainCopies() - copiesBefore) / frames;
    // The director was given a bare pointer to a renderer owned here, so it is detached before
    // that renderer goes away.
    director->setRenderer(nullptr);

    std::printf("renderer: %s, %d x %d, %d frames each side, taking turns\n", info.name, accelerated ? 800 : width,
                accelerated ? 1280 : height, frames);
    std::printf("scene: the play screen of 3-30 in a cascade, %zu nodes; %zu textured draws, %zu fills, "
                "%zu clips, %zu grid pictures (not replayed)\n",
                GameRig::nodeCount(), recorded.count(FrameRecorder::Call::Textured),
                recorded.count(FrameRecorder::Call::Fill), recorded.count(FrameRecorder::Call::Clip),
                recorded.count(FrameRecorder::Call::Target));
    std::printf("plain copies (neither rotated nor scaled in the design) per frame: %.0f\n", copiesPerFrame);
    report("ours: scene walk + SdlRenderer", oursTiming);
    report("raw: the same quads through SDL_RenderGeometry", rawTiming);
    // The ratio of the two medians, not the median of per-frame ratios: 3 ms against 2 ms prints
    // 1.500, meaning our side takes half as long again.
    std::printf("%-44s %8.3f (wall) %8.3f (cpu)\n", "ratio ours / raw",
                median(oursTiming.wall) / median(rawTiming.wall),
                median(oursTiming.cpu) / median(rawTiming.cpu));

    // The reference: 200 rotating, scaling quads of 90 x 90 straight through SDL.
    SDL_Renderer* sdl = ours->sdlRenderer();
    // Every byte is 200, alpha included, so the quads are slightly see-through and blending has
    // real work to do.
    std::vector<uint8_t> pixels(90 * 90 * 4, 200);
    SDL_Texture* quad = SDL_CreateTexture(sdl, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, 90, 90);
    SDL_UpdateTexture(quad, nullptr, pixels.data(), 90 * 4);
    SDL_SetTextureBlendMode(quad, SDL_BLENDMODE_BLEND);
    Timing reference;
    // Never more than 100 frames, however many were asked for; --frames 40 gives 40.
    for (int i = 0; i < std::min(frames, 100); ++i) {
        reference.measure([&] { drawRotatingQuads(sdl, quad, i, accelerated); });
    }
    SDL_DestroyTexture(quad);
    report("reference: 200 rotating 90x90 quads, raw SDL", reference);

    ours.reset();
    if (window) {
        SDL_DestroyWindow(window);
    }
    return 0;
}
