// The browser host: the page (page.js) fills the save folder from IndexedDB, then calls main()
// with the options it takes from its address (?level=1-5&seed=7); the game then runs one frame
// per animation frame of the browser. The functions below are what the page calls (the test
// build adds its own, PageTestHooks.cpp).
#include <emscripten.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Options.h"
#include "TextParse.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/platform/UserDefault.h"
#include "web/PageAppLayer.h"
#include "web/PageBridge.h"
#include "web/PageGame.h"
#include "web/PagePosts.h"
#include "web/PageRun.h"

namespace {

web::PageGame* g_game = nullptr;
bool g_drivenByTest = false;
// The browser asks for reduced motion (prefers-reduced-motion), said before main().
bool g_prefersReducedMotion = false;
// The options the page started the game with, for a start over at the title.
host::Options g_options;
// The browser's languages, most wanted first (navigator.languages).
std::vector<std::string> g_systemLanguages;

void onAnimationFrame() {
    if (g_game && !g_game->frame(emscripten_get_now() / 1000.0)) {
        web::endGame();
    }
}

int fail(const std::string& message) {
    web::notifyPage("failed", message);
    return 1;
}

bool startGame(const host::Options& options, std::string& error) {
    // Every committed change is copied to IndexedDB at once (page.js coalesces the copies), in
    // every game the page starts (the one after a quit with nowhere to go back to too).
    eng::UserDefault::setCommitListener([] { web::notifyPage("store-committed"); });
    g_game = new web::PageGame();
    if (!g_game->start(options, g_drivenByTest, error)) {
        delete g_game;
        g_game = nullptr;
        return false;
    }
    emscripten_set_main_loop(onAnimationFrame, 0, false);
    return true;
}

// The address's options (pairs of "--level" or "--seed" and a value), each checked alone: one
// the game cannot take is left out with a note on the console, so that a mistyped link still
// opens the game.
std::vector<std::string> usableOptions(const std::vector<std::string>& args) {
    std::vector<std::string> kept;
    for (size_t i = 0; i < args.size(); i += 2) {
        std::vector<std::string> pair(args.begin() + long(i),
                                      args.begin() + long(std::min(i + 2, args.size())));
        host::OptionsResult alone = host::parseOptions(pair);
        if (alone.ok()) {
            kept.insert(kept.end(), pair.begin(), pair.end());
        } else {
            eng::warn("page: the address's %s=%s is ignored: %s", pair[0].substr(2).c_str(),
                      pair.size() > 1 ? pair[1].c_str() : "", alone.error.c_str());
        }
    }
    return kept;
}

} // namespace

namespace web {

PageGame* runningGame() {
    return g_game;
}

void endGame() {
    emscripten_cancel_main_loop();
    delete g_game;
    g_game = nullptr;
    eng::UserDefault::setCommitListener(nullptr);
    notifyPage("ended");
}

void driveByTest() {
    g_drivenByTest = true;
}

bool drivenByTest() {
    return g_drivenByTest;
}

} // namespace web

int main(int argc, char** argv) {
    host::OptionsResult parsed = host::parseOptions(usableOptions({argv + 1, argv + argc}));
    if (!parsed.ok()) {
        return fail("the page's address asks for something the game does not know: " + parsed.error);
    }
    parsed.options.systemLanguages = g_systemLanguages;
    g_options = parsed.options;
    g_options.systemPrefersReducedMotion = g_prefersReducedMotion;
    std::string error;
    if (!startGame(g_options, error)) {
        return fail("the game could not start: " + error);
    }
    return 0;
}

extern "C" {

// Before main(): the system asks for reduced motion.
EMSCRIPTEN_KEEPALIVE void match3_prefer_reduced_motion() {
    g_prefersReducedMotion = true;
}

// Before main(): the page's app layer sends the levels' runs to the game service.
EMSCRIPTEN_KEEPALIVE void match3_send_runs() {
    web::sendRunsToThePage(true);
}

// Before main(): the browser's languages, most wanted first, separated by commas ("fr-FR,fr,en").
EMSCRIPTEN_KEEPALIVE void match3_set_system_languages(const char* list, size_t bytes) {
    g_systemLanguages = host::splitList(list ? std::string(list, bytes) : std::string(), ',');
}

EMSCRIPTEN_KEEPALIVE void match3_set_hidden(int hidden) {
    if (g_game) {
        g_game->setHidden(hidden != 0);
    }
}

// After the game ended with nowhere in the browser's history to go back to: the game starts over
// at the title, with what it saved.
EMSCRIPTEN_KEEPALIVE void match3_start_at_title() {
    if (g_game) {
        return;
    }
    host::Options options = g_options;
    options.level.reset();
    options.mapPath.clear();
    std::string error;
    if (!startGame(options, error)) {
        fail("the game could not start again: " + error);
    }
}

// The page has written more of the game's files (a pack came).
EMSCRIPTEN_KEEPALIVE void match3_files_arrived() {
    if (g_game) {
        g_game->filesArrived();
    }
}

EMSCRIPTEN_KEEPALIVE void match3_back() {
    if (g_game) {
        g_game->back();
    }
}

// One incoming message from the page's app layer, a JSON text of `bytes` bytes; 1 when taken.
EMSCRIPTEN_KEEPALIVE int match3_post(const char* json, size_t bytes) {
    return web::postFromPage(json, bytes) ? 1 : 0;
}

// The default app layer's answer: the desktop app layer carries the message out.
EMSCRIPTEN_KEEPALIVE int match3_answer_like_the_desktop(const char* json, size_t bytes) {
    return web::answerFromPage(json, bytes) ? 1 : 0;
}

} // extern "C"
