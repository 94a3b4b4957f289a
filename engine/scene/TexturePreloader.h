#pragma once
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/scene/ImageDecoder.h"

namespace eng {

// Decodes pictures ahead of their use, so that a screen that needs big sheets (the play screen's
// 8 MB sweep sheet takes 40 ms) finds them decoded. Where the build has threads a worker thread
// decodes them; only bytes cross threads: textures are still made on the main thread, when the
// picture is asked for. A build without threads (the browser's) decodes them between frames
// instead: step(), once a frame, decodes a few queued pictures within a small time budget.
class TexturePreloader {
public:
    enum class Mode { Worker, BetweenFrames };
    // Worker where the build has threads.
    static Mode defaultMode();

    explicit TexturePreloader(Mode mode = defaultMode()) : m_mode(mode) {}
    // Waits for the picture being decoded, drops the rest.
    ~TexturePreloader();
    TexturePreloader(const TexturePreloader&) = delete;
    TexturePreloader& operator=(const TexturePreloader&) = delete;

    // Queues full paths for decoding (the worker starts on first use); a path already queued
    // or decoded is not queued again. parts, when given (one list a path, empty for none), are
    // the rectangles of a sheet's frames: the picture is packed to them as it is decoded, off the
    // frame that loads the sheet (the line sweeps' sheet: several milliseconds).
    void preload(const std::vector<std::string>& fullPaths,
                 const std::vector<std::vector<PixelRect>>* parts = nullptr);
    // The outcome for fullPath if the worker has it or is decoding it (then this waits): true,
    // with decoded set to whether it could be decoded and out holding it. False when the path
    // was never queued, or is still waiting in the queue (it is then taken off, and the caller
    // decodes it at once rather than wait for the pictures ahead of it).
    bool take(const std::string& fullPath, bool& decoded, DecodedImage& out);
    // Blocks until everything queued is decoded (tests that must see it decode); between frames it
    // decodes it all now.
    void waitUntilIdle();
    // Between frames: decodes queued pictures in order, at most maxPictures; after the first it
    // starts none once budgetSeconds have passed since the call began, so one picture that takes
    // longer than the budget still decodes, alone. Returns how many it decoded; none with a worker.
    int step(double budgetSeconds, int maxPictures);

private:
    struct Outcome {
        bool decoded = false;
        DecodedImage image;
    };
    void run();
    // Takes the first queued path and decodes it, the mutex locked on entry and on return.
    void decodeNext(std::unique_lock<std::mutex>& lock);
    const Mode m_mode;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::string> m_queue;
    std::map<std::string, std::vector<PixelRect>> m_parts; // of queued paths, to pack to
    std::string m_current;                                 // being decoded by the worker
    std::unordered_map<std::string, Outcome> m_done;
    bool m_stopping = false;
    std::thread m_worker;
};

} // namespace eng
