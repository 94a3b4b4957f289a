/*
 * Social actions pass through a queue: submit() appends to m_requests, and the worker in run()
 * takes them off one at a time, oldest first, and hands them to answer(), which posts the reply.
 * m_mutex guards the queue, m_busy and m_stopping, and is not held while answer() runs. m_loggedIn
 * needs no lock because just the answering thread touches it. When the build has no threads,
 * start() switches submit() to calling answer() directly, so start() has to come before the first
 * submit() there.
 */
#include "applayer/OfflineSocialService.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "applayer/SocialReplies.h"
#include "engine/base/Log.h"
#include "engine/base/Threads.h"
#include "engine/bridge/Bridge.h"
#include "engine/scene/ImageDecoder.h"

namespace {

// A message file is written by hand; anything larger is surely not one.
constexpr std::streamoff MAX_MESSAGES_FILE = 1 << 20;
// The figure's centres and radii in ensurePicture() are fixed pixel numbers laid out for this
// size, so they have to change with it.
constexpr int PICTURE_SIZE = 96;

} // namespace

OfflineSocialService::OfflineSocialService(std::string writablePath, std::string loginName)
    : m_writablePath(std::move(writablePath)), m_loginName(std::move(loginName)) {}

OfflineSocialService::~OfflineSocialService() {
    stop();
}

// rfind with position 0 tests the prefix alone: "fb_login" matches, "my_fb_login" does not.
bool OfflineSocialService::handles(const std::string& eventCode) {
    return eventCode.rfind("fb_", 0) == 0;
}

void OfflineSocialService::start() {
    if (!eng::BUILD_HAS_THREADS) {
        // No worker exists in this mode, so stop() and waitUntilIdle() find nothing joinable and
        // return at once.
        m_answersAtOnce = true;
        return;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    // A second start() changes nothing; assigning over a joinable std::thread would terminate the
    // program.
    if (m_worker.joinable()) {
        return;
    }
    // Cleared so that the service can be started again after a stop().
    m_stopping = false;
    m_worker = std::thread([this] { run(); });
}

void OfflineSocialService::stop() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_worker.joinable()) {
            return;
        }
        m_stopping = true;
    }
    // The lock is released before the join because the worker needs m_mutex to wake and finish;
    // joining while holding it would deadlock.
    m_wake.notify_all();
    m_worker.join();
}

void OfflineSocialService::submit(const UserActionRequest& request) {
    if (m_answersAtOnce) {
        answer(request);
        return;
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_requests.push_back(request);
    }
    m_wake.notify_all();
}

void OfflineSocialService::waitUntilIdle() {
    std::unique_lock<std::mutex> lock(m_mutex);
    if (!m_worker.joinable()) {
        return;
    }
    // An empty queue is not enough: the last request has already left it while it is still being
    // answered, and m_busy covers that gap.
    m_idle.wait(lock, [this] { return m_requests.empty() && !m_busy; });
}

void OfflineSocialService::run() {
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stopping || !m_requests.empty(); });
        // Stopping alone does not end the loop. With two requests queued at stop(), two more
        // rounds answer them, and the next wait returns at once with an empty queue.
        if (m_requests.empty()) {
            break;
        }
        // Moved out of the queue before unlocking, so the request stays valid while other threads
        // push, and submit() does not wait for file work.
        UserActionRequest request = std::move(m_requests.front());
        m_requests.pop_front();
        m_busy = true;
        lock.unlock();
        answer(request);
        lock.lock();
        m_busy = false;
        if (m_requests.empty()) {
            m_idle.notify_all();
        }
    }
    m_idle.notify_all();
    lock.unlock();
    // Writing the picture may have left an SDL error text with this thread.
    eng::releaseImageThreadState();
}

void OfflineSocialService::answer(const UserActionRequest& request) {
    const std::string& action = request.eventCode;
    // These three need a group to address their reply to; other actions go on without one.
    bool needsReply = action == "fb_getState" || action == "fb_login" || action == "fb_getMsgInfo";
    if (needsReply && request.toGroup.empty()) {
        eng::log("app: %s has no \"to_group\"; nobody to answer", action.c_str());
        return;
    }
    std::string reply;
    if (action == "fb_getState") {
        reply = socialreplies::status(request.toGroup, m_loggedIn ? 1 : 0);
    } else if (action == "fb_login") {
        // Done before the reply is posted, so the picture is in place when the game reads its
        // name. If drawing or writing fails, the login is still answered.
        ensurePicture();
        m_loggedIn = true;
        reply = socialreplies::user(request.toGroup, "desktop-" + m_loginName, m_loginName, PICTURE_FILE);
    } else if (action == "fb_getMsgInfo") {
        reply = socialreplies::messageList(request.toGroup, messageListText());
    } else if (action == "fb_logout") {
        m_loggedIn = false;
        eng::log("app: fb_logout (offline session closed)");
    } else {
        eng::log("app: %s%s%s (no social network on the desktop)", action.c_str(), request.hasInfo ? " " : "",
                 eng::payloadExcerpt(request.info).c_str());
    }
    if (!reply.empty()) {
        eng::log("app: %s answered for %s", action.c_str(), request.toGroup.c_str());
        eng::Bridge::getInstance()->postIncoming(std::move(reply));
    }
}

std::string OfflineSocialService::messageListText() const {
    std::string path = m_writablePath + MESSAGES_FILE;
    // Opened at its end so that tellg() gives the size. The file is read afresh for each request,
    // so edits count without a restart; an empty file gives an empty text, which messageList()
    // turns into an empty list.
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    if (!file) {
        return "[]";
    }
    if (file.tellg() > MAX_MESSAGES_FILE) {
        eng::warn("app: %s is larger than 1 MiB; answering with no messages", path.c_str());
        return "[]";
    }
    file.seekg(0);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

void OfflineSocialService::ensurePicture() const {
    std::string path = m_writablePath + PICTURE_FILE;
    // A picture already there is kept, whatever it shows.
    if (std::ifstream(path).good()) {
        return;
    }
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, PICTURE_SIZE, PICTURE_SIZE, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        eng::warn("app: no picture for the user record: %s", SDL_GetError());
        return;
    }
    // A plain head-and-shoulders figure on a blue square.
    const Uint32 background = SDL_MapRGBA(surface->format, 59, 89, 152, 255);
    const Uint32 figure = SDL_MapRGBA(surface->format, 235, 238, 245, 255);
    auto* pixels = static_cast<Uint32*>(surface->pixels);
    // SDL gives the pitch in bytes and may pad rows, so the row step in 4-byte pixels can exceed
    // the width.
    const int pitch = surface->pitch / 4;
    for (int y = 0; y < PICTURE_SIZE; ++y) {
        for (int x = 0; x < PICTURE_SIZE; ++x) {
            // The head is a circle of radius 18 around (48, 36), covering rows 19 to 53. The body
            // is an ellipse centred below the bottom edge at row 100: 2 * 28 * 28 = 1568 is under
            // 1600, so it starts at row 72, leaving background between them as the neck gap.
            int headX = x - 48, headY = y - 36, bodyX = x - 48, bodyY = y - 100;
            bool head = headX * headX + headY * headY < 18 * 18;
            bool body = bodyX * bodyX + 2 * bodyY * bodyY < 40 * 40;
            pixels[y * pitch + x] = head || body ? figure : background;
        }
    }
    // Written under another name and then renamed, so an interrupted write never leaves a partial
    // picture that the check above would accept.
    std::string partial = path + ".part";
    if (IMG_SavePNG(surface, partial.c_str()) != 0 || std::rename(partial.c_str(), path.c_str()) != 0) {
        eng::warn("app: could not write %s: %s", path.c_str(), SDL_GetError());
        std::remove(partial.c_str());
    }
    SDL_FreeSurface(surface);
}
