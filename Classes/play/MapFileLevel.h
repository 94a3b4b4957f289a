#pragma once
#include <string>

// A level played from a map file outside the worlds: a designer trying the map they paint. While
// one is set, every play screen plays that file (read afresh each time, so Retry shows the map as
// last saved) with its own seconds; nothing of it is saved, and its pages offer Retry and Menu.
struct MapFileLevel {
    static constexpr int DEFAULT_SECONDS = 120;
    std::string path;
    int seconds = DEFAULT_SECONDS;
};

// From now on the play screen plays this map file.
void playMapFile(const MapFileLevel& level);
// Back to the worlds' levels (the player chose the menu).
void stopPlayingMapFile();
// The map file being played, or null.
const MapFileLevel* playedMapFile();
