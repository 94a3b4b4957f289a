#include "LibraryMessages.h"

#include <dlfcn.h>

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>
#include <unordered_set>

#include "engine/base/Log.h"

namespace host {
namespace {

// Different lines remembered; a library that says more than this many is not heard further.
constexpr size_t kMostLines = 1000;

// Whether line is said for the first time. SDL's sound device watcher asks ALSA again every five
// seconds for as long as the game runs, and without a sound card each time fails with the same
// 35 lines as the first. Called from SDL's threads too, up to the process's end: nothing here is
// ever destroyed.
bool firstTime(const std::string& line) {
    static auto* mutex = new std::mutex;
    static auto* said = new std::unordered_set<std::string>;
    static bool full = false;
    std::lock_guard<std::mutex> lock(*mutex);
    if (full || said->count(line) != 0) {
        return false;
    }
    if (said->size() == kMostLines) {
        full = true;
        eng::log("library messages: more than %zu different lines; the rest are left out", kMostLines);
        return false;
    }
    said->insert(line);
    return true;
}

// One library line as a note, once; the libraries end their lines themselves.
void note(const char* library, const char* prefix, const char* format, va_list args) {
    char text[512];
    std::vsnprintf(text, sizeof text, format, args);
    std::string line = std::string(library) + ": " + prefix + text;
    while (!line.empty() && (line.back() == '\n' || line.back() == ' ')) {
        line.pop_back();
    }
    if (firstTime(line)) {
        eng::log("%s", line.c_str());
    }
}

void waylandMessage(const char* format, va_list args) {
    note("wayland", "", format, args);
}

void alsaMessage(const char* file, int line, const char* function, int, const char* format, ...) {
    char where[256];
    std::snprintf(where, sizeof where, "%s:%d:(%s) ", file ? file : "?", line, function ? function : "?");
    va_list args;
    va_start(args, format);
    note("alsa", where, format, args);
    va_end(args);
}

// A function of a library already loaded (SDL links both), or null.
template <class Function> Function loadedFunction(const char* library, const char* name) {
    void* handle = dlopen(library, RTLD_LAZY | RTLD_NOLOAD);
    return handle ? reinterpret_cast<Function>(dlsym(handle, name)) : nullptr;
}

} // namespace

void routeLibraryMessages() {
    using WaylandHandler = void (*)(const char*, va_list);
    using AlsaHandler = void (*)(const char*, int, const char*, int, const char*, ...);
    if (auto setHandler =
            loadedFunction<void (*)(WaylandHandler)>("libwayland-client.so.0", "wl_log_set_handler_client")) {
        setHandler(waylandMessage);
    }
    if (auto setHandler =
            loadedFunction<int (*)(AlsaHandler)>("libasound.so.2", "snd_lib_error_set_handler")) {
        setHandler(alsaMessage);
    }
}

} // namespace host
