#include "app/RandomSeed.h"

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <sys/time.h>

namespace {

std::optional<long> forcedSeed;
long lastSeed = 0;

long millisecondsNow() {
    timeval now{};
    gettimeofday(&now, nullptr);
    // The phone build computed this in a 32-bit int; unsigned arithmetic wraps the same way.
    uint32_t ms = uint32_t(now.tv_sec) * 1000u + uint32_t(now.tv_usec / 1000);
    return long(int32_t(ms));
}

} // namespace

void forceTileSeed(long seed) {
    forcedSeed = seed;
}

void clearForcedTileSeed() {
    forcedSeed.reset();
}

void seedTileRandom() {
    seedTileRandomWith(forcedSeed ? *forcedSeed : millisecondsNow());
}

void seedTileRandomWith(long seed) {
    lastSeed = seed;
    srand48(lastSeed);
}

long lastTileSeed() {
    return lastSeed;
}
