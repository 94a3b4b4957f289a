#include "applayer/service/HttpTransport.h"

#include <dlfcn.h>

#include <filesystem>
#include <mutex>

#include "Folders.h"
#include "engine/base/Log.h"

namespace service {
namespace {

// Every request fails with the reason the module could not be loaded.
class NoTransport : public HttpTransport {
public:
    explicit NoTransport(std::string problem) : m_problem(std::move(problem)) {}
    HttpResult get(const std::string&, const HttpHeaders&) override { return HttpResult::failed(m_problem); }
    HttpResult post(const std::string&, const HttpHeaders&, const std::string&, const std::string&) override {
        return HttpResult::failed(m_problem);
    }
    HttpResult remove(const std::string&, const HttpHeaders&) override {
        return HttpResult::failed(m_problem);
    }
    void stop() override {}

private:
    std::string m_problem;
};

// The installed module (from the program's own folder, whatever the prefix), else the one built
// beside this program in its build tree (not in packages).
std::vector<std::string> modulePlaces() {
    std::vector<std::string> places;
    std::string folder = host::programFolder();
    if (!folder.empty()) {
        places.push_back(
            (std::filesystem::path(folder) / MATCH3_HTTP_MODULE_FROM_PROGRAM).lexically_normal().string());
    }
#ifdef MATCH3_HTTP_MODULE_BUILT
    places.emplace_back(MATCH3_HTTP_MODULE_BUILT);
#endif
    return places;
}

struct Module {
    HttpTransportMaker make = nullptr;
    std::string problem;
};

// Loaded once and kept for the rest of the run (the library's own threads and exit handlers).
const Module& module() {
    static Module loaded;
    static std::once_flag once;
    std::call_once(once, [] {
        std::string tried;
        for (const std::string& place : modulePlaces()) {
            std::error_code ec;
            if (!std::filesystem::exists(place, ec)) {
                tried += (tried.empty() ? "" : ", ") + place;
                continue;
            }
            void* handle = dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL);
            void* maker = handle ? dlsym(handle, HTTP_TRANSPORT_MAKER) : nullptr;
            if (maker) {
                loaded.make = reinterpret_cast<HttpTransportMaker>(maker);
                return;
            }
            const char* why = dlerror();
            loaded.problem = "its HTTP module " + place + " does not load: " + (why ? why : "no entry point");
            eng::warn("service: %s", loaded.problem.c_str());
            return;
        }
        loaded.problem = "no HTTP module (looked for " + tried + ")";
        eng::warn("service: %s", loaded.problem.c_str());
    });
    return loaded;
}

} // namespace

std::unique_ptr<HttpTransport> openHttpTransport(const std::string& url, const HttpTimeouts& timeouts) {
    const Module& m = module();
    if (HttpTransport* transport = m.make ? m.make(url.c_str(), &timeouts) : nullptr) {
        return std::unique_ptr<HttpTransport>(transport);
    }
    return std::make_unique<NoTransport>(m.make ? "the HTTP module made no transport" : m.problem);
}

} // namespace service
