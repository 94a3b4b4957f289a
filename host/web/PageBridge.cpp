/*
 * Hands each kind and text to the notify method of the page's match3Page object, and drops them
 * when none is set.
 */
#include "web/PageBridge.h"

#include <emscripten.h>

namespace web {
namespace {

// clang-format off
EM_JS(void, page_notify, (const char* kind, const char* text), {
    const page = Module["match3Page"];
    if (page) {
        page.notify(UTF8ToString(kind), UTF8ToString(text));
    }
});
// clang-format on

} // namespace

void notifyPage(const char* kind, const std::string& text) {
    page_notify(kind, text.c_str());
}

} // namespace web
