/*
 * Keeps at most one level in a function-local static; the pointer handed out dangles once that
 * level is cleared.
 */
#include "play/MapFileLevel.h"

#include <optional>

namespace {

std::optional<MapFileLevel>& played() {
    static std::optional<MapFileLevel> level;
    return level;
}

} // namespace

void playMapFile(const MapFileLevel& level) {
    played() = level;
}

void stopPlayingMapFile() {
    played().reset();
}

const MapFileLevel* playedMapFile() {
    return played() ? &*played() : nullptr;
}
