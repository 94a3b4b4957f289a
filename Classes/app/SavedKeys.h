#pragma once
#include <string>

// Every value the game keeps between runs, with its type and the default each reader passes.
// Keys built from a pattern take the world first and the level second. Numbers read outside their
// range (a hand-edited or damaged store) read as the nearest value in it.
namespace savedkeys {

inline constexpr const char* MUSIC_ON = "musicbgopen";              // bool, default true
inline constexpr const char* EFFECTS_ON = "musicEffOpen";           // bool, default true
inline constexpr const char* CHOSEN_WORLD = "nowbigLevel";          // int, default -1
inline constexpr const char* CHOSEN_LEVEL = "nowsmallLevel";        // int, default -1
inline constexpr const char* STARS_PATTERN = "score%d-%d";          // int (stars 0..3), default -1
inline constexpr const char* BEST_SCORE_PATTERN = "bestscore%d-%d"; // int, default 0
inline constexpr const char* EVER_LOGGED_IN = "FaceBookEverLogin";  // bool, read without default
inline constexpr const char* MESSAGES = "loadMsg";                  // string, default ""
// The language the player chose ("de", "pt-BR"); absent until one is chosen, and the system's
// language serves.
inline constexpr const char* LANGUAGE = "language"; // string, default ""

// The settings page (Settings.h) and what the game has taught the player.
inline constexpr const char* MUSIC_VOLUME = "musicVolume";     // int (percent 0..100), default 100
inline constexpr const char* EFFECTS_VOLUME = "effectsVolume"; // int (percent 0..100), default 100
inline constexpr const char* RELAXED_CLOCK = "relaxedClock";   // int (RelaxedClock 0..3), default 0
inline constexpr const char* REDUCED_MOTION = "reducedMotion"; // bool, default false
inline constexpr const char* BACK_KEY = "keyBack";             // int (engine key code), default Esc
inline constexpr const char* PAUSE_KEY = "keyPause";           // int, default P
inline constexpr const char* PICK_UP_KEY = "keyPickUp";        // int, default Enter
// The relaxed clock of the win that holds a level's stored stars; 0 (or absent) for the normal one.
inline constexpr const char* RELAXED_WIN_PATTERN = "relaxed%d-%d"; // int (RelaxedClock 0..3), default 0
// A card that explains ice, walls or stones has been shown once.
inline constexpr const char* CARD_SEEN_PATTERN = "cardSeen-%s"; // bool, default false

inline constexpr int WORLD_COUNT = 3;
inline constexpr int LEVELS_PER_WORLD = 30;

bool musicOn();
void setMusicOn(bool on);
bool effectsOn();
void setEffectsOn(bool on);
int chosenWorld();
void setChosenWorld(int world);
int chosenLevel();
void setChosenLevel(int level);

std::string starsKey(int world, int level);
std::string bestScoreKey(int world, int level);
// Best star count of a won level, or -1 when the level was never won.
int storedStars(int world, int level);
void setStoredStars(int world, int level, int stars);
int storedBestScore(int world, int level);
void setStoredBestScore(int world, int level, int score);
// The relaxed clock (RelaxedClock's value) under which the stored stars were won, 0 for the normal one.
int storedRelaxedWin(int world, int level);
void setStoredRelaxedWin(int world, int level, int clock);
bool cardSeen(const std::string& kind);
void setCardSeen(const std::string& kind);

// Star total of the unbroken run of won levels from level 1 of a world (0 for world 0).
int worldStarTotal(int world);
// How many levels that run holds: the levels of the world won at least once.
int worldLevelsWon(int world);
// World 1 always; world 2 with more than 79 stars in world 1; world 3 with more than 149 stars
// in worlds 1 and 2 together.
bool isWorldOpen(int world);
// Level 1 always; another level when the level before it has a saved result.
bool isLevelOpen(int world, int level);

} // namespace savedkeys
