/*
 * Tells how a key of the save store is read: its type, a phrase for what it holds, and the range
 * its number is held to. keyReading matches fixed keys first, then the card prefix, then the level
 * patterns. numberReadAs and numberReadingNote work on the KeyReading it returns, one giving the
 * number as read and the other the words for a difference. When keyReading finds nothing,
 * unreadKeyReason can say why a key shaped like a level's is not one.
 */
#include "app/KeyReadings.h"

#include <algorithm>
#include <cstdio>

#include "app/SavedKeys.h"
#include "app/Settings.h"
#include "engine/base/Log.h"
#include "engine/core/KeyCode.h"

namespace {

constexpr int MOST_STARS = 3;
constexpr int MOST_PERCENT = 100;
constexpr int LAST_RELAXED_CLOCK = int(settings::RelaxedClock::None);

// The world and level of a key made from pattern ("score%d-%d"), as they stand in it.
bool levelOfKey(const std::string& key, const char* pattern, int& world, int& level) {
    // sscanf is content with a key that goes on after the second number or writes 1 as 01.
    // Formatting the numbers back and comparing rejects both: "score1-3x" scans as 1 and 3, but
    // comes back as "score1-3".
    return std::sscanf(key.c_str(), pattern, &world, &level) == 2 &&
           eng::format(pattern, world, level) == key;
}

bool isLevel(int world, int level) {
    return world >= 1 && world <= savedkeys::WORLD_COUNT && level >= 1 &&
           level <= savedkeys::LEVELS_PER_WORLD;
}

// The pattern both scans and rebuilds a key, so it needs exactly two %d, world before level; what
// is formatted with the same two numbers. Without a range the stored number is taken as it is.
struct LevelKey {
    const char* pattern;
    const char* what;
    std::optional<std::pair<int, int>> range;
};
const LevelKey LEVEL_KEYS[] = {
    {savedkeys::STARS_PATTERN, "the stars of level %d-%d", std::pair(-1, MOST_STARS)},
    {savedkeys::BEST_SCORE_PATTERN, "the best score of level %d-%d", std::nullopt},
    {savedkeys::RELAXED_WIN_PATTERN, "the relaxed clock of level %d-%d's stars",
     std::pair(0, LAST_RELAXED_CLOCK)},
};

KeyReading reading(const char* type, std::string what,
                   std::optional<std::pair<int, int>> range = std::nullopt,
                   std::optional<int> none = std::nullopt) {
    return KeyReading{type, std::move(what), range, none, false};
}

} // namespace

std::optional<KeyReading> keyReading(const std::string& key) {
    using namespace savedkeys;
    if (key == MUSIC_ON) {
        return reading("bool", "the music switch");
    }
    if (key == EFFECTS_ON) {
        return reading("bool", "the sound effects switch");
    }
    if (key == CHOSEN_WORLD) {
        // The -1 lies outside the range yet passes unchanged as "none", while 0 reads as 1.
        return reading("int", "the world chosen last", std::pair(1, WORLD_COUNT), -1);
    }
    if (key == CHOSEN_LEVEL) {
        return reading("int", "the level chosen last", std::pair(1, LEVELS_PER_WORLD), -1);
    }
    if (key == EVER_LOGGED_IN) {
        return reading("bool", "whether a social login ever worked");
    }
    if (key == MESSAGES) {
        return reading("string", "the social messages");
    }
    if (key == MUSIC_VOLUME || key == EFFECTS_VOLUME) {
        return reading(
            "int", key == MUSIC_VOLUME ? "the music's volume in percent" : "the effects' volume in percent",
            std::pair(0, MOST_PERCENT));
    }
    if (key == RELAXED_CLOCK) {
        return reading("int", "the relaxed clock", std::pair(0, LAST_RELAXED_CLOCK));
    }
    if (key == REDUCED_MOTION) {
        return reading("bool", "reduced motion");
    }
    if (key == LANGUAGE) {
        return reading("string", "the language of the game's texts");
    }
    if (key == BACK_KEY || key == PAUSE_KEY || key == PICK_UP_KEY) {
        // A key code gets no range, since no nearest key would make sense; numberReadingNote
        // judges it by settings::canBindKey instead.
        KeyReading code = reading("int", key == BACK_KEY    ? "the key of Back"
                                         : key == PAUSE_KEY ? "the key of pause"
                                                            : "the key of picking up");
        code.keyCode = true;
        return code;
    }
    // Filling the pattern with an empty text leaves its fixed part, which serves as the prefix.
    // The size test below demands at least one character after it, so the bare prefix is no card's
    // key.
    const std::string seenPrefix = eng::format(CARD_SEEN_PATTERN, "");
    if (key.size() > seenPrefix.size() && key.rfind(seenPrefix, 0) == 0) {
        return reading("bool", "whether a card was shown");
    }
    for (const LevelKey& k : LEVEL_KEYS) {
        int world = 0, level = 0;
        // A key with the right shape but a level out of bounds falls through to nullopt;
        // unreadKeyReason goes over the same table to explain it.
        if (levelOfKey(key, k.pattern, world, level) && isLevel(world, level)) {
            return reading("int", eng::format(k.what, world, level), k.range);
        }
    }
    return std::nullopt;
}

int numberReadAs(const KeyReading& reading, int value) {
    // An empty none differs from every number, so a reading without one is always clamped to its
    // range.
    if (reading.range && value != reading.none) {
        return std::clamp(value, reading.range->first, reading.range->second);
    }
    return value;
}

std::string numberReadingNote(const KeyReading& reading, int value) {
    // Key codes are settled first: numberReadAs returns them unchanged, so the comparison further
    // down would never report one.
    if (reading.keyCode) {
        if (settings::canBindKey(value)) {
            return "";
        }
        const std::string label = eng::keyLabel(value);
        return label.empty() ? eng::format("as the action's own key: %d is no key of the keyboard", value)
                             : eng::format("as the action's own key: %s (%d) cannot be given to an action",
                                           label.c_str(), value);
    }
    const int read = numberReadAs(reading, value);
    if (read == value) {
        return "";
    }
    // The range is set whenever this is reached, because only the clamp makes read differ from
    // value. A volume of 130 gives "as 100, the nearest it takes (0 to 100)".
    return eng::format("as %d, the nearest it takes (%d to %d)", read, reading.range->first,
                       reading.range->second);
}

std::string unreadKeyReason(const std::string& key) {
    for (const LevelKey& k : LEVEL_KEYS) {
        int world = 0, level = 0;
        if (levelOfKey(key, k.pattern, world, level) && !isLevel(world, level)) {
            return eng::format("there is no level %d-%d: worlds are 1 to %d, levels 1 to %d", world, level,
                               savedkeys::WORLD_COUNT, savedkeys::LEVELS_PER_WORLD);
        }
    }
    return "";
}
