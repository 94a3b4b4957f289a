#include "app/Settings.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

#include "app/SavedKeys.h"
#include "app/Texts.h"
#include "engine/core/KeyCode.h"
#include "engine/platform/Audio.h"
#include "engine/platform/UserDefault.h"

namespace settings {
namespace {

eng::UserDefault& store() {
    return *eng::UserDefault::getInstance();
}

int percentAt(const char* key) {
    return std::clamp(store().getIntegerForKey(key, 100), 0, 100);
}

const char* keyOf(KeyAction action) {
    switch (action) {
    case KeyAction::Back:
        return savedkeys::BACK_KEY;
    case KeyAction::Pause:
        return savedkeys::PAUSE_KEY;
    case KeyAction::PickUp:
        break;
    }
    return savedkeys::PICK_UP_KEY;
}

int defaultKey(KeyAction action) {
    switch (action) {
    case KeyAction::Back:
        return eng::KEY_ESCAPE;
    case KeyAction::Pause:
        return eng::KEY_P;
    case KeyAction::PickUp:
        break;
    }
    return eng::KEY_ENTER;
}

constexpr KeyAction ACTIONS[] = {KeyAction::Back, KeyAction::Pause, KeyAction::PickUp};

} // namespace

int musicVolume() {
    return percentAt(savedkeys::MUSIC_VOLUME);
}

void setMusicVolume(int percent) {
    store().setIntegerForKey(savedkeys::MUSIC_VOLUME, std::clamp(percent, 0, 100));
    applyVolumes();
}

int effectsVolume() {
    return percentAt(savedkeys::EFFECTS_VOLUME);
}

void setEffectsVolume(int percent) {
    store().setIntegerForKey(savedkeys::EFFECTS_VOLUME, std::clamp(percent, 0, 100));
    applyVolumes();
}

void applyVolumes() {
    eng::AudioEngine* audio = eng::AudioEngine::getInstance();
    audio->setBackgroundMusicVolume(float(musicVolume()) / 100.0f);
    audio->setEffectsVolume(float(effectsVolume()) / 100.0f);
}

RelaxedClock relaxedClock() {
    return RelaxedClock(std::clamp(store().getIntegerForKey(savedkeys::RELAXED_CLOCK, 0), 0, 3));
}

void setRelaxedClock(RelaxedClock clock) {
    store().setIntegerForKey(savedkeys::RELAXED_CLOCK, int(clock));
}

int relaxedSeconds(int normalSeconds, RelaxedClock clock) {
    switch (clock) {
    case RelaxedClock::OneAndAHalf:
        return int(std::ceil(normalSeconds * 1.5));
    case RelaxedClock::Double:
        return normalSeconds * 2;
    case RelaxedClock::Normal:
    case RelaxedClock::None:
        break;
    }
    return normalSeconds;
}

std::string relaxedClockText(RelaxedClock clock) {
    // The clock row of the settings page and the mark of a relaxed win on the result page; about 9
    // letters fit.
    switch (clock) {
    case RelaxedClock::OneAndAHalf:
        // TRANSLATORS: the relaxed clock (about 9 letters): one and a half times the level's time.
        return tr("1.5x TIME");
    case RelaxedClock::Double:
        // TRANSLATORS: the relaxed clock (about 9 letters): twice the level's time.
        return tr("2x TIME");
    case RelaxedClock::None:
        // TRANSLATORS: the relaxed clock (about 9 letters): no clock at all, the level never ends.
        return tr("NO CLOCK");
    case RelaxedClock::Normal:
        break;
    }
    // TRANSLATORS: the clock row of the settings page (about 9 letters): the level's own time.
    return tr("NORMAL");
}

bool reducedMotion() {
    return store().getBoolForKey(savedkeys::REDUCED_MOTION, false);
}

void setReducedMotion(bool on) {
    store().setBoolForKey(savedkeys::REDUCED_MOTION, on);
}

void preferReducedMotion() {
    const bool chosen = store().getBoolForKey(savedkeys::REDUCED_MOTION, false) ||
                        !store().getBoolForKey(savedkeys::REDUCED_MOTION, true);
    if (!chosen) {
        setReducedMotion(true);
    }
}

int boundKey(KeyAction action) {
    // A hand-edited store may name a key that cannot be chosen (the action keeps its own) or give
    // two actions one key: the first of Back, pause and pick up keeps it, a later one takes its own
    // key, or another action's own key that nobody has.
    std::vector<int> taken;
    for (KeyAction each : ACTIONS) {
        int code = store().getIntegerForKey(keyOf(each), defaultKey(each));
        if (!canBindKey(code) || std::find(taken.begin(), taken.end(), code) != taken.end()) {
            code = defaultKey(each);
            for (KeyAction other : ACTIONS) {
                if (std::find(taken.begin(), taken.end(), code) == taken.end()) {
                    break;
                }
                code = defaultKey(other);
            }
        }
        if (each == action) {
            return code;
        }
        taken.push_back(code);
    }
    return defaultKey(action);
}

bool canBindKey(int code) {
    switch (code) {
    case eng::KEY_UP:
    case eng::KEY_DOWN:
    case eng::KEY_LEFT:
    case eng::KEY_RIGHT:
    case eng::KEY_BACK:
    case eng::KEY_SPACE:
        return false;
    default:
        return eng::isKeyboardKey(code);
    }
}

bool bindKey(KeyAction action, int code) {
    if (!canBindKey(code)) {
        return false;
    }
    // The keys as the game reads them, so that the store holds three different keys afterwards.
    int keys[std::size(ACTIONS)];
    for (size_t n = 0; n < std::size(ACTIONS); ++n) {
        keys[n] = boundKey(ACTIONS[n]);
    }
    const int previous = boundKey(action);
    for (size_t n = 0; n < std::size(ACTIONS); ++n) {
        const int key = ACTIONS[n] == action ? code : keys[n] == code ? previous : keys[n];
        store().setIntegerForKey(keyOf(ACTIONS[n]), key);
    }
    return true;
}

} // namespace settings
