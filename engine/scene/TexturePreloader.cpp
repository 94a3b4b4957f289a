/*
 * Each path moves from m_queue through m_current to m_done, where take() collects its outcome
 * once. One mutex guards these, and m_changed is signalled when a path is queued, withdrawn or
 * finished, so that waiting threads test their conditions again. decodeNext() does the decoding in
 * both modes: run() loops over it on the worker, while step() and waitUntilIdle() call it on their
 * caller's thread.
 */
#include "engine/scene/TexturePreloader.h"

#include <algorithm>
#include <chrono>

#include "engine/base/Threads.h"

namespace eng {

TexturePreloader::Mode TexturePreloader::defaultMode() {
    return BUILD_HAS_THREADS ? Mode::Worker : Mode::BetweenFrames;
}

TexturePreloader::~TexturePreloader() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
        m_queue.clear();
        m_parts.clear();
    }
    // The lock is released before the join because a worker in the middle of a picture needs it to
    // store the outcome and see m_stopping.
    m_changed.notify_all();
    if (m_worker.joinable()) {
        m_worker.join();
    }
}

void TexturePreloader::preload(const std::vector<std::string>& fullPaths,
                               const std::vector<std::vector<PixelRect>>* parts) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (size_t i = 0; i < fullPaths.size(); ++i) {
            const std::string& path = fullPaths[i];
            // A failed decode stays in m_done too, so its path is not queued again until take()
            // removes it.
            bool known = path == m_current || m_done.count(path) > 0 ||
                         std::find(m_queue.begin(), m_queue.end(), path) != m_queue.end();
            if (!known && !path.empty()) {
                m_queue.push_back(path);
                if (parts && i < parts->size() && !(*parts)[i].empty()) {
                    m_parts[path] = (*parts)[i];
                }
            }
        }
        if (m_mode == Mode::Worker && !m_worker.joinable() && !m_queue.empty()) {
            m_worker = std::thread([this] { run(); });
        }
    }
    m_changed.notify_all();
}

bool TexturePreloader::take(const std::string& fullPath, bool& decoded, DecodedImage& out) {
    std::unique_lock<std::mutex> lock(m_mutex);
    auto queued = std::find(m_queue.begin(), m_queue.end(), fullPath);
    if (queued != m_queue.end()) {
        m_queue.erase(queued);
        m_parts.erase(fullPath);
        // waitUntilIdle() may be waiting for the queue to become empty, which this removal can
        // bring about.
        m_changed.notify_all();
        return false;
    }
    // Returns at once unless this very path is being decoded; the wait gives up the mutex so that
    // decodeNext() can store the outcome.
    m_changed.wait(lock, [&] { return m_current != fullPath; });
    auto done = m_done.find(fullPath);
    if (done == m_done.end()) {
        return false;
    }
    decoded = done->second.decoded;
    out = std::move(done->second.image);
    m_done.erase(done);
    return true;
}

void TexturePreloader::waitUntilIdle() {
    std::unique_lock<std::mutex> lock(m_mutex);
    while (m_mode == Mode::BetweenFrames && !m_queue.empty()) {
        decodeNext(lock);
    }
    m_changed.wait(lock, [&] { return m_queue.empty() && m_current.empty(); });
}

int TexturePreloader::step(double budgetSeconds, int maxPictures) {
    if (m_mode != Mode::BetweenFrames) {
        return 0;
    }
    auto start = std::chrono::steady_clock::now();
    std::unique_lock<std::mutex> lock(m_mutex);
    int decoded = 0;
    auto spent = [&] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    // With a budget of 0.004 and pictures of 3 ms each, the second starts at 3 ms, the third does
    // not at 6 ms, and the result is 2.
    while (!m_queue.empty() && decoded < maxPictures && (decoded == 0 || spent() < budgetSeconds)) {
        decodeNext(lock);
        ++decoded;
    }
    return decoded;
}

void TexturePreloader::decodeNext(std::unique_lock<std::mutex>& lock) {
    std::string path = std::move(m_queue.front());
    m_queue.pop_front();
    // Set before the mutex is let go, so that meanwhile preload() does not queue the path again
    // and take() knows to wait for it.
    m_current = path;
    std::vector<PixelRect> parts;
    if (auto wanted = m_parts.find(path); wanted != m_parts.end()) {
        parts = std::move(wanted->second);
        m_parts.erase(wanted);
    }
    lock.unlock();
    Outcome outcome;
    outcome.decoded = decodeImageFile(path, outcome.image);
    if (outcome.decoded && !parts.empty()) {
        DecodedImage& image = outcome.image;
        image.fileWidth = image.width;
        image.fileHeight = image.height;
        image.packing = packPicture(image.pixels, image.width, image.height, parts);
    }
    lock.lock();
    // Stored before m_current is cleared, under the same lock, so a woken take() finds the
    // outcome.
    m_done[path] = std::move(outcome);
    m_current.clear();
    m_changed.notify_all();
}

void TexturePreloader::run() {
    std::unique_lock<std::mutex> lock(m_mutex);
    while (true) {
        m_changed.wait(lock, [&] { return m_stopping || !m_queue.empty(); });
        if (m_stopping) {
            lock.unlock();
            releaseImageThreadState();
            return;
        }
        decodeNext(lock);
    }
}

} // namespace eng
