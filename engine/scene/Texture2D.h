#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/render/PictureScaler.h"
#include "engine/scene/PicturePacking.h"
#include "engine/scene/TexturePreloader.h"

namespace eng {

// A decoded image: RGBA pixels (straight alpha, rows top to bottom) and its size. A renderer may
// attach its own handle (uploaded texture) and frees it through the release callback.
class Texture2D : public Ref {
public:
    // Decodes an image file (PNG or JPEG) through SDL_image. Null, with a log line, on failure.
    static Texture2D* createWithFile(const std::string& fullPath);
    // Decodes an image held in memory (e.g. a PNG embedded in a particle file).
    static Texture2D* createWithImageData(const std::vector<uint8_t>& encoded, const std::string& name);
    // Wraps RGBA pixels (width*height*4 bytes).
    static Texture2D* createWithPixels(std::vector<uint8_t> rgba, int width, int height,
                                       const std::string& name);
    ~Texture2D() override;

    int getPixelsWide() const { return m_width; }
    int getPixelsHigh() const { return m_height; }
    Size getContentSize() const { return Size(float(m_width), float(m_height)); }
    // Empty after releasePixels() until restorePixels(); a single pixel when isUniform().
    const std::vector<uint8_t>& getPixels() const { return m_pixels; }
    // Every pixel has the same colour: only that one pixel is kept (the size stays).
    bool isUniform() const { return m_uniform; }
    // The renderer that drew it keeps the only copy: the pixels here go (the size stays).
    void releasePixels();
    // Decodes the pixels again from the file after releasePixels(); false (with a log line) for
    // a picture that came from no file.
    bool restorePixels();
    // Whether restorePixels() can read them again (the picture came from a file).
    bool canRestorePixels() const { return m_fromFile; }
    // Every pixel is fully opaque (a renderer may then copy it instead of blending it).
    bool isOpaque() const { return m_opaque; }
    // The rectangles of it that are shown on their own (a sheet's frames, a tile set's tiles, the
    // whole picture), in texels from the top left; every frame made of it adds its own. A renderer
    // that makes pictures again at the size they are shown makes each part by itself, so that no
    // part takes colour from its neighbours. partsAdded() counts the parts added so far.
    void addPart(const PixelRect& part);
    const std::vector<PixelRect>& parts() const { return m_parts; }
    size_t partsAdded() const { return m_parts.size(); }
    // Packs these parts (a sheet's frames) tightly into a smaller picture, each cut to its visible
    // texels (PicturePacking.h), and keeps only that: when nothing has been made of the picture
    // yet (no part, no upload), its pixels are at hand and packing saves a fifth. packing() then
    // says where each part's texels went; restorePixels() packs the file's pixels the same way.
    bool packParts(const std::vector<PixelRect>& parts);
    const std::vector<PackedPart>& packing() const { return m_packing; }
    // The path or key it was loaded under.
    const std::string& getPath() const { return m_path; }

    // Renderer-owned handle; the renderer sets both and frees its handle when the texture dies.
    void* getRendererHandle() const { return m_rendererHandle; }
    void setRendererHandle(void* handle, void (*releaseFn)(void*));

private:
    friend class TextureCache;
    Texture2D() = default;
    std::vector<uint8_t> m_pixels;
    int m_width = 0;
    int m_height = 0;
    void keepPixels(std::vector<uint8_t> rgba);
    // The picture's pixels are packed by plan from those of its file, fileWidth x fileHeight.
    void adoptPacking(std::vector<PackedPart> plan, int fileWidth, int fileHeight);
    bool m_opaque = false;
    bool m_uniform = false;
    bool m_fromFile = false;
    std::vector<PixelRect> m_parts;
    std::vector<PackedPart> m_packing;
    int m_fileWidth = 0, m_fileHeight = 0; // before packing
    std::string m_path;
    void* m_rendererHandle = nullptr;
    void (*m_releaseHandle)(void*) = nullptr;
};

// Textures decoded once and kept by full path (or by a key of the caller's choosing).
class TextureCache {
public:
    TextureCache();
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // Starts decoding these images (paths as for addImage) ahead, so that a later addImage of one
    // of them finds it decoded or waits only for the rest of its decoding: on a worker thread, or
    // between frames in a build without threads. parts, when given (one list a path), are a
    // sheet's frames: the picture is packed to them as it is decoded (see packParts).
    void preloadImages(const std::vector<std::string>& paths,
                       const std::vector<std::vector<PixelRect>>* parts = nullptr);
    // The director calls it at the end of every frame: in a build without threads it decodes a
    // few of the pictures asked for ahead.
    void decodeAheadBetweenFrames();
    // How pictures are decoded ahead from now on (tests try both).
    void setPreloadMode(TexturePreloader::Mode mode);
    // What decodeAheadBetweenFrames may spend: a few milliseconds of a 16.7 ms frame.
    static constexpr double PRELOAD_BUDGET_SECONDS = 0.004;
    static constexpr int PRELOAD_PICTURES_PER_FRAME = 3;
    // Loads (once) the image at a path relative to the assets or an absolute path.
    Texture2D* addImage(const std::string& path);
    // Keeps texture under key (replacing what was there).
    void addTexture(Texture2D* texture, const std::string& key);
    Texture2D* getTextureForKey(const std::string& key) const;
    void removeTextureForKey(const std::string& key);
    // Lets go of every texture that nothing but the cache holds (no sprite, frame or particle
    // system shows it). Returns how many went.
    size_t removeUnusedTextures();
    // Lets go of every texture that nothing but the cache holds and that a renderer has drawn: a
    // picture shown and shown no more (the goal tip once tapped away). Pictures decoded ahead and
    // not shown yet stay. Returns how many went.
    size_t removeTexturesShownNoMore();
    // Lets go of the decoded pixels of pictures from files that no renderer has drawn yet (the
    // title's sound panel and pressed buttons, shown when tapped): a renderer that reads pictures
    // again decodes them from their files when it first draws them. Returns how many went.
    size_t releasePixelsNotShownYet();
    void removeAllTextures();
    size_t size() const;

private:
    std::unordered_map<std::string, RefPtr<Texture2D>> m_textures;
    std::unique_ptr<TexturePreloader> m_preloader;
    TexturePreloader::Mode m_preloadMode = TexturePreloader::defaultMode();
};

} // namespace eng
