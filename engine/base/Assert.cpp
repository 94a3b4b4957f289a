/*
 * Keeps one process-wide hook that decides what a failed assertion does. A hook that returns lets
 * the failing code carry on; with none set, the failure is logged and the process aborts.
 */
#include "engine/base/Assert.h"

#include <cstdlib>

#include "engine/base/Log.h"

namespace eng {
namespace {

AssertHook& currentHook() {
    static AssertHook hook;
    return hook;
}

} // namespace

AssertHook setAssertHook(AssertHook hook) {
    AssertHook previous = std::move(currentHook());
    currentHook() = std::move(hook);
    return previous;
}

void assertFailed(const char* condition, const char* message, const char* file, int line) {
    if (currentHook()) {
        currentHook()(condition, message, file, line);
        return;
    }
    warn("assert: %s:%d: %s (%s)", file, line, message ? message : "", condition);
    std::abort();
}

} // namespace eng
