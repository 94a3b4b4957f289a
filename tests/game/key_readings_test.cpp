// What the store command says the game reads from a key is what the game's readers read: for
// every kind of key, a value stored by hand reads back as the key's reading says.
#include <gtest/gtest.h>

#include <functional>

#include "app/KeyReadings.h"
#include "app/SavedKeys.h"
#include "app/Settings.h"
#include "engine/core/KeyCode.h"
#include "engine/platform/UserDefault.h"
#include "support/bridge_support.h"

namespace {

// Compares three things for each key and value: what the game's own reader returns, what
// numberReadAs() predicts, and whether numberReadingNote() has something to say. A change to a
// limit on one side alone makes this fail.
TEST(KeyReadings, NumbersReadAsTheGamesReadersReadThem) {
    bridgetest::TempStore store;
    // Pairs a key with the game function that reads it, so both sides work from the same stored
    // number.
    struct Case {
        const char* key;
        std::function<int()> read;
    };
    const Case cases[] = {
        {"nowbigLevel", [] { return savedkeys::chosenWorld(); }},
        {"nowsmallLevel", [] { return savedkeys::chosenLevel(); }},
        {"score2-5", [] { return savedkeys::storedStars(2, 5); }},
        {"bestscore3-30", [] { return savedkeys::storedBestScore(3, 30); }},
        {"relaxed1-1", [] { return savedkeys::storedRelaxedWin(1, 1); }},
        {"musicVolume", [] { return settings::musicVolume(); }},
        {"effectsVolume", [] { return settings::effectsVolume(); }},
        {"relaxedClock", [] { return int(settings::relaxedClock()); }},
    };
    for (const Case& c : cases) {
        const std::optional<KeyReading> reading = keyReading(c.key);
        // Stops the test here, since the reading is dereferenced below.
        ASSERT_TRUE(reading) << c.key;
        EXPECT_EQ(reading->type, "int") << c.key;
        // The values include both sides of the limits: 3 and 4 for worlds, 30 and 31 for levels,
        // along with zero and negative numbers.
        for (int value : {-1000, -2, -1, 0, 1, 2, 3, 4, 30, 31, 100, 101, 99999}) {
            SCOPED_TRACE(std::string(c.key) + " " + std::to_string(value));
            eng::UserDefault::getInstance()->setIntegerForKey(c.key, value);
            EXPECT_EQ(c.read(), numberReadAs(*reading, value));
            // The note must be empty exactly when the game uses the stored number unchanged.
            EXPECT_EQ(numberReadingNote(*reading, value).empty(), c.read() == value);
        }
    }
    // A key code no action can take reads as the action's own key.
    const std::optional<KeyReading> back = keyReading("keyBack");
    ASSERT_TRUE(back && back->keyCode);
    for (int code : {int(eng::KEY_SPACE), int(eng::KEY_A) + 16, 300, int(eng::KEY_PAD_A)}) {
        SCOPED_TRACE(code);
        eng::UserDefault::getInstance()->setIntegerForKey("keyBack", code);
        // Works in both directions: a code that boundKey() returns as stored has no note, and one
        // it replaces must have one.
        EXPECT_EQ(numberReadingNote(*back, code).empty(),
                  settings::boundKey(settings::KeyAction::Back) == code);
    }
}

TEST(KeyReadings, KeysTheGameNeverReads) {
    // Names must match in full and in case. World 0 or 4, level 0 or 31, trailing text, and a card
    // prefix with nothing after it are all refused.
    for (const char* key : {"score0-1", "score1-31", "score4-1", "score1-1x", "bestscore1-0", "Score1-1",
                            "cardSeen-", "nowBigLevel", ""}) {
        EXPECT_FALSE(keyReading(key)) << key;
    }
    // A well-formed key with a number out of range gets an explanation, while an unknown name,
    // such as one with different capitals, gets an empty one.
    EXPECT_EQ(unreadKeyReason("score1-31"), "there is no level 1-31: worlds are 1 to 3, levels 1 to 30");
    EXPECT_EQ(unreadKeyReason("nowBigLevel"), "");
    for (const char* key :
         {"musicbgopen", "musicEffOpen", "FaceBookEverLogin", "reducedMotion", "cardSeen-ice"}) {
        ASSERT_TRUE(keyReading(key)) << key;
        EXPECT_EQ(keyReading(key)->type, "bool") << key;
    }
    EXPECT_EQ(keyReading("loadMsg")->type, "string");
}

} // namespace
