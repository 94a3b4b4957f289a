#pragma once

namespace eng {

// False in a build without threads (the browser's single-threaded WebAssembly), where starting a
// std::thread aborts the program: work meant for a thread is done on the main thread instead.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
inline constexpr bool BUILD_HAS_THREADS = false;
#else
inline constexpr bool BUILD_HAS_THREADS = true;
#endif

} // namespace eng
