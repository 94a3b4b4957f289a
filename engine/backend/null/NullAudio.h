#pragma once
// Null audio backend: plays nothing.
// Implements: every AudioEngine call, recorded with its arguments (when recording is on) so that
//   tests and the headless dump can see exactly what the game asked for; the music state (playing,
//   paused, stopped) follows the calls as a real player's would, so the game's checks work.
// Does not: decode or check files, end non-looping music on its own, or mix anything.
#include <string>
#include <vector>

#include "engine/platform/Audio.h"

namespace eng {

// One recorded call. path, loop, pitch, pan and gain are meaningful for the calls that take them.
struct AudioCall {
    std::string call; // the method's name, e.g. "playEffect"
    std::string path;
    bool loop = false;
    float pitch = 1, pan = 0, gain = 1;
};

class NullAudio : public AudioEngine {
public:
    explicit NullAudio(bool record = true) : m_record(record) {}

    void preloadBackgroundMusic(const std::string& path) override;
    void playBackgroundMusic(const std::string& path, bool loop) override;
    void stopBackgroundMusic() override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    bool isBackgroundMusicPlaying() const override { return m_musicPlaying; }
    // Recorded (with the volume as gain) only when the volume changes.
    void setBackgroundMusicVolume(float volume) override;
    void setEffectsVolume(float volume) override;

    void preloadEffect(const std::string& path) override;
    unsigned playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) override;
    void stopAllEffects() override;

    // Every call so far, oldest first (empty when recording is off).
    std::vector<AudioCall> calls;
    // The calls as a JSON array of objects: {"call":"playEffect","path":"music/point.mp3",
    // "loop":false,"pitch":1,"pan":0,"gain":1}; each object has the arguments of its call (the
    // volume calls: "volume").
    std::string callsJson() const;

private:
    void record(AudioCall call);
    bool m_record;
    bool m_musicPlaying = false;
    bool m_musicPaused = false;
    float m_musicVolume = 1;
    float m_effectsVolume = 1;
    unsigned m_nextEffectId = 1;
};

} // namespace eng
