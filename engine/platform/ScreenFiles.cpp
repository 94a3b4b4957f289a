/*
 * Holds back the building of a screen until a host's callback says its files are there. whenReady
 * runs its continuation at once or parks it in a single slot, and arrived asks about the parked
 * request again before it calls the listeners. The functions share one State, built on first use.
 */
#include "engine/platform/ScreenFiles.h"

#include <map>
#include <optional>
#include <utility>

#include "engine/platform/FileUtils.h"

namespace eng::screenfiles {
namespace {

struct Pending {
    Request request;
    std::function<void()> then;
};

struct State {
    Waiter waiter;
    std::optional<Pending> pending;
    std::map<int, std::function<void()>> listeners;
    int nextId = 1;
};

State& state() {
    static State s;
    return s;
}

bool here(const Request& request) {
    return !state().waiter || state().waiter(request);
}

} // namespace

void setWaiter(Waiter waiter) {
    state().waiter = std::move(waiter);
}

void whenReady(const Request& request, std::function<void()> then) {
    State& s = state();
    if (here(request)) {
        // Emptied before then runs, or a request parked from inside then would be wiped by this
        // reset.
        s.pending.reset();
        then();
        return;
    }
    s.pending = Pending{request, std::move(then)};
}

void whenScreenReady(const std::string& screen, std::function<void()> then) {
    whenReady(Request{screen, FileUtils::getInstance()->getLanguageFolder()}, std::move(then));
}

bool waiting() {
    return state().pending.has_value();
}

bool comesLater(const std::string& path) {
    return state().waiter && !FileUtils::getInstance()->isFileExist(path);
}

void arrived() {
    State& s = state();
    if (s.pending && here(s.pending->request)) {
        // Taken off first: what it runs may ask for another screen.
        std::function<void()> then = std::move(s.pending->then);
        // Moving the function out leaves the optional filled; without this, waiting() would still
        // answer true.
        s.pending.reset();
        then();
    }
    // A copy: a listener may stop listening while it is told.
    const auto listeners = s.listeners;
    // Goes in order of id; a listener added meanwhile first hears of the next arrival.
    for (const auto& [id, listener] : listeners) {
        listener();
    }
}

int listenForArrivals(std::function<void()> listener) {
    State& s = state();
    const int id = s.nextId++;
    s.listeners[id] = std::move(listener);
    return id;
}

void stopListening(int id) {
    state().listeners.erase(id);
}

} // namespace eng::screenfiles
