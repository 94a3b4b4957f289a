#pragma once
// SDL_mixer audio backend.
// Implements: background music (one track at a time, looping or once; pause, resume, stop, is
//   playing), sound effects from WAV or MP3 files (loop, gain; decoded once and kept, in mono),
//   stopping every effect. Files are found through FileUtils. Preloaded effects are decoded when
//   the host has time for them (decodeNextPreloaded, after the first frame) or when first played,
//   so that decoding them does not hold up the first frame. Files that are not there yet (a page
//   bringing them in while the game runs) are looked for again when the host says that files
//   have come: the music asked for then starts, an effect plays from its next use.
// Does not: change pitch (SDL_mixer cannot; the game only plays at pitch 1.0), pan (the device
//   is opened in mono: the game's sounds are mono and all play in the middle), stop single
//   effects, or fade. Without a sound device create() hands out a silent backend instead.
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "engine/platform/Audio.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace eng {

class SdlAudio : public AudioEngine {
public:
    // Opens the sound device. When that fails, logs "audio: no sound device (<SDL error>);
    // running silent" and returns the silent null backend, so the game runs on without sound.
    static std::unique_ptr<AudioEngine> create();
    ~SdlAudio() override;

    void preloadBackgroundMusic(const std::string& path) override;
    void playBackgroundMusic(const std::string& path, bool loop) override;
    void stopBackgroundMusic() override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    bool isBackgroundMusicPlaying() const override;
    void setBackgroundMusicVolume(float volume) override;
    void setEffectsVolume(float volume) override;

    void preloadEffect(const std::string& path) override;
    bool decodeNextPreloaded() override;
    unsigned playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) override;
    void stopAllEffects() override;

private:
    SdlAudio();
    bool loadMusic(const std::string& path);
    void lookAgainForMissingFiles();
    Mix_Chunk* effect(const std::string& path);

    std::map<std::string, Mix_Chunk*> m_effects; // null for files that failed to load
    std::set<std::string> m_missing;             // effects whose file was not there
    std::deque<std::string> m_preloads;          // asked for, not decoded yet
    Mix_Music* m_music = nullptr;
    std::string m_musicPath;
    // The music asked for while its file was not there yet: it starts when it comes.
    std::string m_awaitedMusic;
    bool m_awaitedLoop = false;
    bool m_musicPaused = false;
    int m_arrivals = 0;
    float m_effectsVolume = 1;
};

} // namespace eng
