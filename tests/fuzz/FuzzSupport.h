#pragma once
// What the fuzz targets share: the input as text, a quiet log that still counts its lines, the
// game's assets on the search path, a store in memory, and checks that abort so the fuzzer keeps
// the input that broke them. Set MATCH3_FUZZ_LOG=1 to see the log lines while replaying.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"

namespace fuzz {

inline std::string text(const uint8_t* data, size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

inline size_t& logLines() {
    static size_t lines = 0;
    return lines;
}

// Once per process. Writing every log line to stderr would take most of a fuzzer's time.
inline void setUp() {
    static const bool done = [] {
        const bool verbose = std::getenv("MATCH3_FUZZ_LOG") != nullptr;
        eng::setLogSink([verbose](const std::string& line) {
            ++logLines();
            if (verbose) {
                std::fprintf(stderr, "%s\n", line.c_str());
            }
        });
        // The platform fixtures hold the tile set files and art that the seed maps name.
        eng::FileUtils::getInstance()->setSearchPaths({MATCH3_ASSETS, MATCH3_FIXTURES "/engine/platform"});
        eng::UserDefault::getInstance()->open(":memory:");
        return true;
    }();
    (void)done;
}

// The objects one input made are released before the next, so leaks show per input.
inline void tearDown() {
    eng::AutoreleasePool::current().drain();
}

// Log lines written while alive.
class LogCount {
public:
    size_t lines() const { return logLines() - m_start; }

private:
    size_t m_start = logLines();
};

inline void check(bool ok, const char* property) {
    if (!ok) {
        std::fprintf(stderr, "fuzz: property broken: %s\n", property);
        std::abort();
    }
}

} // namespace fuzz
