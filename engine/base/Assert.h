#pragma once
#include <functional>

namespace eng {

// Programmer errors (a broken invariant) go through this one hook; the default logs and aborts.
using AssertHook =
    std::function<void(const char* condition, const char* message, const char* file, int line)>;
AssertHook setAssertHook(AssertHook hook);
void assertFailed(const char* condition, const char* message, const char* file, int line);

} // namespace eng

#define ENG_ASSERT(cond, msg)                                                                                \
    do {                                                                                                     \
        if (!(cond))                                                                                         \
            ::eng::assertFailed(#cond, msg, __FILE__, __LINE__);                                             \
    } while (0)
