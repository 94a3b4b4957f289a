#pragma once
#include <memory>
#include <string>

namespace eng {

// Background music and sound effects. The host installs a backend (SDL_mixer in a window, the
// recording null backend headless); without one, calls go to a silent null backend.
class AudioEngine {
public:
    virtual ~AudioEngine() = default;

    virtual void preloadBackgroundMusic(const std::string& path) = 0;
    virtual void playBackgroundMusic(const std::string& path, bool loop) = 0;
    virtual void stopBackgroundMusic() = 0;
    virtual void pauseBackgroundMusic() = 0;
    virtual void resumeBackgroundMusic() = 0;
    virtual bool isBackgroundMusicPlaying() const = 0;
    // The loudness of the music and of every effect (an effect's own gain multiplies it), from 0
    // (silent) to 1 (full, the start); values outside are taken as the nearest end.
    virtual void setBackgroundMusicVolume(float volume) = 0;
    virtual void setEffectsVolume(float volume) = 0;

    virtual void preloadEffect(const std::string& path) = 0;
    // Decodes one effect that preloadEffect() left for later; false when none is left (backends
    // that decode at once leave none).
    virtual bool decodeNextPreloaded() { return false; }
    // Returns an effect id (0 when nothing played).
    virtual unsigned playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) = 0;
    virtual void stopAllEffects() = 0;

    // The installed backend.
    static AudioEngine* getInstance();
    // Installs a backend (null restores the silent default). Returns the previous one.
    static std::unique_ptr<AudioEngine> setInstance(std::unique_ptr<AudioEngine> engine);
};

// Plays a one-shot effect the game's way: no loop, pitch 1.0, pan 0.0, gain 1.0.
unsigned playEffectOnce(const std::string& path);

} // namespace eng
