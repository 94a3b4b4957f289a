#pragma once

// The board draws its colours from the system's 48-bit generator (lrand48); the title screen
// seeds it every time it is built.

// Replaces the time seed with a fixed one from now on (reproducible runs).
void forceTileSeed(long seed);
// Goes back to the time seed.
void clearForcedTileSeed();

// Seeds the generator with the forced seed, or else with the current time in milliseconds
// (seconds * 1000 + microseconds / 1000, wrapped to 32 bits).
void seedTileRandom();

// Seeds the generator with seed now, whatever the forced seed (a level played with the game
// service draws its board from a seed of its own run).
void seedTileRandomWith(long seed);

// The seed the generator was seeded with last.
long lastTileSeed();
