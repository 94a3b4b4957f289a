#include "web/PagePosts.h"

#include <string>

#include "applayer/AppLayer.h"
#include "engine/base/Log.h"
#include "engine/bridge/Bridge.h"
#include "web/PageAppLayer.h"

namespace web {
namespace {

// Posts refused since the waiting messages reached their bound.
size_t g_refused = 0;

// The text, or nothing (with the reason logged) when it is not to be taken.
bool takeable(const char* text, size_t bytes, const char* what) {
    if (bytes > MAX_INCOMING_MESSAGE_BYTES) {
        eng::warn("app: page: dropped %s of %zu bytes, longer than %zu bytes", what, bytes, MAX_INCOMING_MESSAGE_BYTES);
        return false;
    }
    if (!text) {
        eng::warn("app: page: dropped %s of %zu bytes: it could not be copied into the game's memory", what, bytes);
        return false;
    }
    return bytes > 0;
}

} // namespace

bool postFromPage(const char* text, size_t bytes) {
    if (!takeable(text, bytes, "a posted message")) {
        return false;
    }
    if (!eng::Bridge::getInstance()->postIncomingWithin(std::string(text, bytes), MAX_WAITING_INCOMING_BYTES)) {
        if (g_refused++ == 0) {
            eng::warn("app: page: the game is behind (%zu bytes of posts wait); posts are dropped until it has "
                      "taken them",
                      MAX_WAITING_INCOMING_BYTES);
        }
        return false;
    }
    if (g_refused > 0) {
        eng::warn("app: page: %zu posts were dropped while the game was behind", g_refused);
        g_refused = 0;
    }
    return true;
}

bool answerFromPage(const char* text, size_t bytes) {
    PageAppLayer* layer = runningPageAppLayer();
    if (!layer || !takeable(text, bytes, "a message for the desktop app layer")) {
        return false;
    }
    layer->answerLikeTheDesktop(std::string(text, bytes));
    return true;
}

} // namespace web
