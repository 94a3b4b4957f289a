#pragma once
// What the player sets on the settings page, kept in the store (SavedKeys.h): the volumes, the
// relaxed clock, reduced motion and the keys of Back, pause and pick up. Every reader asks the
// store at the moment it needs a value, so a change counts at once.
#include <string>

namespace settings {

// The step of the volume buttons, in percent.
inline constexpr int VOLUME_STEP = 10;

int musicVolume();
void setMusicVolume(int percent);
int effectsVolume();
void setEffectsVolume(int percent);
// Hands the stored volumes to the audio service (at launch and after a change).
void applyVolumes();

// More time for the levels, for players who want it; stars still count from the normal time.
enum class RelaxedClock { Normal = 0, OneAndAHalf = 1, Double = 2, None = 3 };
RelaxedClock relaxedClock();
void setRelaxedClock(RelaxedClock clock);
// The seconds a level of normalSeconds lasts on that clock (no clock: the normal seconds, which the
// bar counts down without ending the level).
int relaxedSeconds(int normalSeconds, RelaxedClock clock);
// "1.5x TIME", "2x TIME", "NO CLOCK", "NORMAL" for the pages.
std::string relaxedClockText(RelaxedClock clock);

// No shake, ripples or flying stars beyond what the rules need; shorter slides and fades.
bool reducedMotion();
void setReducedMotion(bool on);
// The system asks for reduced motion: it is switched on unless the player has chosen already.
void preferReducedMotion();

// The actions whose key the player chooses. Backspace, the phone's Back button, Space and a
// controller's buttons keep their meaning whatever is chosen.
enum class KeyAction { Back, Pause, PickUp };
int boundKey(KeyAction action);
// True when code can be chosen: a key of the keyboard other than the arrows, Backspace and Space.
bool canBindKey(int code);
// Gives the action the key; an action that had it before gets this action's old key instead.
// False, with nothing changed, for a key that cannot be chosen.
bool bindKey(KeyAction action, int code);

} // namespace settings
