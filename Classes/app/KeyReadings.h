#pragma once
// How the game reads each key of the save store: for the store command, which warns when a value
// set by hand is one the game never reads, or reads as something else.
#include <optional>
#include <string>

struct KeyReading {
    // "int", "bool" or "string".
    std::string type;
    // What the value is, for a sentence ("the stars of level 1-3").
    std::string what;
    // For a number read into a range: the range; a value that means "none" passes as it is.
    std::optional<std::pair<int, int>> range;
    std::optional<int> none;
    // For a key code: a code no action can be given reads as the action's own key.
    bool keyCode = false;
};

// How the game reads key; none for a key the game never reads.
std::optional<KeyReading> keyReading(const std::string& key);

// What the game reads a number stored under a key of that reading as (a key code: as itself).
int numberReadAs(const KeyReading& reading, int value);

// How the game reads a number stored under a key of that reading, when not as it is ("as 3, the
// nearest it takes (-1 to 3)"); empty when as it is.
std::string numberReadingNote(const KeyReading& reading, int value);

// For a key the game never reads that looks like one it does (score1-31): why it is not one.
std::string unreadKeyReason(const std::string& key);
