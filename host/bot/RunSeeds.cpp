#include "bot/RunSeeds.h"

#include <cstdint>

namespace host::bot {

long runSeed(long firstSeed, const LevelChoice& level, int run) {
    // splitmix64's finaliser over the three inputs spread by odd constants.
    uint64_t z = uint64_t(firstSeed) * 0x9E3779B97F4A7C15ull +
                 uint64_t(level.world * 100 + level.level) * 0xBF58476D1CE4E5B9ull +
                 uint64_t(run) * 0x94D049BB133111EBull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    return long(z >> 33);
}

} // namespace host::bot
