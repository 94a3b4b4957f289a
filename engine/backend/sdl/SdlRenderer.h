#pragma once
// SDL renderer backend.
// Implements: textured quads and triangle batches through SDL_RenderGeometry, with a plain copy
//   (SDL_RenderCopyF) for quads that are axis aligned and unscaled; vertex colours and opacity;
//   alpha and additive blending; solid fills; rectangle clips; offscreen targets for grid nodes
//   (SDL_TEXTUREACCESS_TARGET, at output resolution); the design area scaled uniformly into the
//   output and centred, with black bars. Accelerated (vsync) in a window, or software into a
//   surface for headless screenshots (saveScreenshot writes a PNG). A window whose OpenGL
//   rasterises on the processor (no graphics hardware) gets SDL's software renderer instead,
//   which blits several times cheaper there; its picture stays between frames, so a frame is
//   compared with the one shown and only the part that differs is drawn and shown (offscreen
//   targets are compared by a digest of what was drawn into them). Opaque pictures are copied
//   rather than blended, and in software a warped target is copied through its mesh into a
//   picture of its own before it is blended in, and a quad too large for SDL's triangle filler
//   (a backdrop scaled into a window of another size) is cut into cells. In a window, frames can
//   be kept and handed to the window system when the host asks.
// Does not: blend modes other than alpha and additive (other factors draw as alpha blending),
//   or pre-multiplied compositing of targets in software (edges of half-transparent pixels
//   of a warped picture come out slightly darker there).
#include <memory>
#include <string>
#include <vector>

#include "engine/backend/sdl/SdlFrameList.h"
#include "engine/backend/sdl/SdlTextureStore.h"
#include "engine/render/Renderer.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Window;
struct SDL_Vertex;

namespace eng {

class SdlRenderer : public Renderer {
public:
    // Draws into window through an accelerated renderer synchronised to the display (software
    // when no accelerated one exists or when it is OpenGL emulated in software). Null with the
    // SDL error in error on failure.
    static std::unique_ptr<SdlRenderer> createForWindow(SDL_Window* window, std::string& error);
    // Draws into a width x height RGBA picture in memory; needs no display.
    static std::unique_ptr<SdlRenderer> createSoftware(int width, int height, std::string& error);
    ~SdlRenderer() override;

    void beginFrame(const Size& designSize) override;
    // Shows the frame in a window; finishes drawing into the picture otherwise.
    void endFrame() override;
    void drawQuad(Texture2D* texture, const Quad& quad, const BlendFunc& blend) override;
    void drawTriangles(Texture2D* texture, const Vertex* vertices, int vertexCount, const int* indices,
                       int indexCount, const BlendFunc& blend) override;
    void drawTargetTriangles(RenderTarget* target, const Vertex* vertices, int vertexCount,
                             const int* indices, int indexCount) override;
    void fillQuad(const Vec2 corners[4], const Color4B& color) override;
    // The target stays valid until the next beginFrame().
    RenderTarget* pushTarget(const Size& size) override;
    void popTarget() override;
    void setClip(const Rect& designRect) override;
    void clearClip() override;
    void prepare(Texture2D* texture) override;
    bool readsPicturesAgain() const override;

    // In a window: keeps each frame drawn until showPendingFrame() hands it to the window system,
    // so that the host can show frames at steady times whatever each took to draw.
    void setShowingDeferred(bool deferred) { m_deferShowing = deferred; }
    // Hands the frame kept since the last call to the window system (for the software window only
    // the part that changed); false when no frame is waiting.
    bool showPendingFrame();

    // The last frame as PNG bytes; name is for the log line when it fails (false).
    bool encodeScreenshot(std::string& png, const std::string& name);
    // Writes the last frame as a PNG (see writeOutputFile). False with a log line on failure.
    bool saveScreenshot(const std::string& path);
    // A pixel of the software picture (origin top left); transparent black outside it or in a
    // window.
    Color4B pixelAt(int x, int y) const;
    int outputWidth() const;
    int outputHeight() const;
    // Quads that took the plain-copy path since creation (for tests).
    int plainCopies() const { return m_plainCopies; }
    // The SDL renderer drawn with (benchmarks draw the same pictures through it directly).
    SDL_Renderer* sdlRenderer() const { return m_renderer; }
    // The window's picture was lost or resized: the next frame is drawn whole.
    void invalidate() { m_shownValid = false; }
    // Pixels drawn by the last frame (all of them, or only its damaged part) and frames that
    // were not drawn at all because nothing in them differed (for benchmarks and tests).
    long lastDrawnPixels() const { return m_lastDrawnPixels; }
    int framesSkipped() const { return m_framesSkipped; }

private:
    struct Mapping {
        float scale = 1, offsetX = 0, offsetY = 0, height = 0; // design -> output pixels
    };
    struct Target;
    SdlRenderer(SDL_Renderer* renderer, SDL_Surface* surface, bool present);
    // Vertices in output pixels; with an upload, texture coordinates of the picture texture
    // become those of the upload that holds the part read.
    void toSdl(const Vertex* vertices, int count, const Texture2D* texture = nullptr,
               const SdlUpload* upload = nullptr);
    bool tryPlainCopy(const SdlUpload& upload, Texture2D* source, const Quad& quad, SDL_BlendMode blend);
    // A picture turned by a quarter, a half or three quarters (the board's edge pieces) at the
    // size the upload holds it: copied turned, whole texels on whole pixels. As two triangles each
    // rounded its edges its own way, and the edges showed steps of a pixel where they met.
    bool tryTurnedCopy(const SdlUpload& upload, Texture2D* source, const Quad& quad, SDL_BlendMode blend);
    // A copy of from (texture pixels) to to (output pixels), turned clockwise about the middle of
    // to by quarterTurns: recorded, or drawn now.
    void copyPicture(SDL_Texture* texture, Texture2D* source, SDL_BlendMode blend, const Color4B& tint,
                     const SDL_Rect& from, const SDL_FRect& to, int quarterTurns = 0);
    // Draws triangles now, or keeps them in the frame's list while it is recorded.
    void geometry(Texture2D* texture, SDL_Texture* uploaded, SDL_BlendMode blend, const int* indices,
                  int indexCount);
    void applyClip();
    // Frames are recorded while drawing into the window's own picture, not into an offscreen one.
    bool recordingHere() const { return m_recording && m_targetStack.empty(); }
    Target* currentTarget() const { return m_targetStack.empty() ? nullptr : m_targetStack.back(); }
    // Adds a picture drawn into an offscreen one to its content digest.
    void noteInTarget(Target* into, Texture2D* texture);
    // Software: draws an offscreen picture through its mesh (in m_sdlVertices).
    void drawWarped(Target* picture, const int* indices, int indexCount);
    // Shows the recorded frame: draws and shows only where it differs from the frame shown.
    void showRecorded();
    // Hands area of the drawn frame (whole: all of it) to the window system, now or when asked.
    void show(const SDL_Rect& area, bool whole);
    void handOver(const SDL_Rect& area, bool whole);

    SDL_Renderer* m_renderer;
    SDL_Surface* m_surface; // the software picture, or null in a window
    bool m_present;
    bool m_software = false;
    std::unique_ptr<SdlTextureStore> m_textures;
    Mapping m_mapping;
    std::vector<SDL_Vertex> m_sdlVertices;
    // A large quad cut into cells for SDL's software renderer (SdlSoftwareCells.h).
    std::vector<SDL_Vertex> m_cutVertices;
    std::vector<int> m_cutIndices;
    std::vector<std::unique_ptr<Target>> m_targets; // reused across frames by size
    std::vector<Target*> m_targetStack;
    std::vector<Mapping> m_mappingStack;
    bool m_clipped = false;
    Rect m_clip;
    bool m_premultipliedBlend = false;
    int m_plainCopies = 0;
    // The output clip in force, for recorded calls (null pointer when none).
    SDL_Rect m_outputClip{};
    bool m_outputClipped = false;
    // Software window: frames are recorded and drawn where they differ from the one shown.
    bool m_retained = false;
    bool m_recording = false;
    SdlFrameList m_frame;
    SdlFrameList m_shown;
    bool m_shownValid = false;
    int m_shownWidth = 0, m_shownHeight = 0;
    long m_lastDrawnPixels = 0;
    int m_framesSkipped = 0;
    // Drawn and not yet handed to the window system (deferred showing).
    bool m_deferShowing = false;
    bool m_pending = false;
    bool m_pendingWhole = false;
    SDL_Rect m_pendingArea{};
};

} // namespace eng
