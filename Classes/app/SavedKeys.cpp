#include "app/SavedKeys.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/platform/UserDefault.h"

namespace savedkeys {
namespace {

eng::UserDefault& store() {
    return *eng::UserDefault::getInstance();
}

// World 2 needs at least 80 of the 90 stars of world 1; world 3 at least 150 of worlds 1 and 2.
constexpr int WORLD2_STARS_ABOVE = 79;
constexpr int WORLD3_STARS_ABOVE = 149;
constexpr int MOST_STARS = 3;

// A stored number, read as the nearest value in [lowest, highest]; the reader's default (absent,
// or a text that is no number) passes as it is, since it means "none".
int storedInRange(const char* key, int defaultValue, int lowest, int highest) {
    int value = store().getIntegerForKey(key, defaultValue);
    return value == defaultValue ? value : std::clamp(value, lowest, highest);
}

struct WonRun {
    int levels = 0;
    int stars = 0;
};

// The unbroken run of won levels from level 1 of a world. Results stored after the first level
// without one cannot come from play; they do not count.
WonRun wonRun(int world) {
    WonRun run;
    if (world <= 0) {
        return run;
    }
    for (int level = 1; level <= LEVELS_PER_WORLD; ++level) {
        int stars = storedStars(world, level);
        if (stars < 0) {
            break;
        }
        ++run.levels;
        run.stars += stars;
    }
    return run;
}

} // namespace

bool musicOn() {
    return store().getBoolForKey(MUSIC_ON, true);
}

void setMusicOn(bool on) {
    store().setBoolForKey(MUSIC_ON, on);
}

bool effectsOn() {
    return store().getBoolForKey(EFFECTS_ON, true);
}

void setEffectsOn(bool on) {
    store().setBoolForKey(EFFECTS_ON, on);
}

int chosenWorld() {
    return storedInRange(CHOSEN_WORLD, -1, 1, WORLD_COUNT);
}

void setChosenWorld(int world) {
    store().setIntegerForKey(CHOSEN_WORLD, world);
}

int chosenLevel() {
    return storedInRange(CHOSEN_LEVEL, -1, 1, LEVELS_PER_WORLD);
}

void setChosenLevel(int level) {
    store().setIntegerForKey(CHOSEN_LEVEL, level);
}

std::string starsKey(int world, int level) {
    return eng::format(STARS_PATTERN, world, level);
}

std::string bestScoreKey(int world, int level) {
    return eng::format(BEST_SCORE_PATTERN, world, level);
}

int storedStars(int world, int level) {
    return storedInRange(starsKey(world, level).c_str(), -1, -1, MOST_STARS);
}

void setStoredStars(int world, int level, int stars) {
    store().setIntegerForKey(starsKey(world, level).c_str(), stars);
}

int storedBestScore(int world, int level) {
    return store().getIntegerForKey(bestScoreKey(world, level).c_str(), 0);
}

void setStoredBestScore(int world, int level, int score) {
    store().setIntegerForKey(bestScoreKey(world, level).c_str(), score);
}

int storedRelaxedWin(int world, int level) {
    return storedInRange(eng::format(RELAXED_WIN_PATTERN, world, level).c_str(), 0, 0, 3);
}

void setStoredRelaxedWin(int world, int level, int clock) {
    store().setIntegerForKey(eng::format(RELAXED_WIN_PATTERN, world, level).c_str(), clock);
}

bool cardSeen(const std::string& kind) {
    return store().getBoolForKey(eng::format(CARD_SEEN_PATTERN, kind.c_str()).c_str(), false);
}

void setCardSeen(const std::string& kind) {
    store().setBoolForKey(eng::format(CARD_SEEN_PATTERN, kind.c_str()).c_str(), true);
}

int worldStarTotal(int world) {
    return wonRun(world).stars;
}

int worldLevelsWon(int world) {
    return wonRun(world).levels;
}

bool isWorldOpen(int world) {
    switch (world) {
    case 1:
        return true;
    case 2:
        return worldStarTotal(1) > WORLD2_STARS_ABOVE;
    case 3:
        return worldStarTotal(1) + worldStarTotal(2) > WORLD3_STARS_ABOVE;
    default:
        return false;
    }
}

bool isLevelOpen(int world, int level) {
    if (world < 1 || world > WORLD_COUNT || level < 1 || level > LEVELS_PER_WORLD) {
        return false;
    }
    return level == 1 || storedStars(world, level - 1) >= 0;
}

} // namespace savedkeys
