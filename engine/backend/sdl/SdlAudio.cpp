#include "engine/backend/sdl/SdlAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>

#include "engine/backend/null/NullAudio.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/ScreenFiles.h"

namespace eng {
namespace {

constexpr int kChannels = 32;

// The file behind an asset name, or "" (logged) when there is none.
std::string locate(const std::string& path) {
    std::string full = FileUtils::getInstance()->fullPathForFilename(path);
    if (full.empty()) {
        warn("audio: %s not found", path.c_str());
    }
    return full;
}

} // namespace

std::unique_ptr<AudioEngine> SdlAudio::create() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        warn("audio: no sound device (%s); running silent", SDL_GetError());
        return std::make_unique<NullAudio>(false);
    }
    Mix_Init(MIX_INIT_MP3);
    // Mono: every sound of the game is mono and plays in the middle, and effects are decoded
    // into the device's format, so a second channel would only double their memory (2 MB for
    // the eight). SDL spreads the one channel over the speakers.
    if (Mix_OpenAudioDevice(44100, MIX_DEFAULT_FORMAT, 1, 1024, nullptr, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE) != 0) {
        warn("audio: no sound device (%s); running silent", Mix_GetError());
        Mix_Quit();
        // The audio subsystem stays up until the process ends: shutting it down here waits
        // for its device-watching thread, up to 100 ms, before the first frame is shown.
        return std::make_unique<NullAudio>(false);
    }
    Mix_AllocateChannels(kChannels);
    return std::unique_ptr<AudioEngine>(new SdlAudio());
}

SdlAudio::SdlAudio() {
    m_arrivals = screenfiles::listenForArrivals([this] { lookAgainForMissingFiles(); });
}

SdlAudio::~SdlAudio() {
    screenfiles::stopListening(m_arrivals);
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    for (auto& [path, chunk] : m_effects) {
        Mix_FreeChunk(chunk);
    }
    Mix_FreeMusic(m_music);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudio::loadMusic(const std::string& path) {
    // Asking for the loaded track again costs no file access; playBackgroundMusic() then starts it
    // from the beginning.
    if (m_music && m_musicPath == path) {
        return true;
    }
    std::string full = locate(path);
    if (full.empty()) {
        return false;
    }
    Mix_Music* music = Mix_LoadMUS(full.c_str());
    if (!music) {
        warn("audio: cannot load %s (%s)", path.c_str(), Mix_GetError());
        return false;
    }
    // The old track is let go only once the new one has loaded, so a missing or broken file leaves
    // the current music and its path untouched.
    Mix_HaltMusic();
    Mix_FreeMusic(m_music);
    m_music = music;
    m_musicPath = path;
    return true;
}

void SdlAudio::preloadBackgroundMusic(const std::string& path) {
    // Preloading must not cut off a track that is playing.
    if (!Mix_PlayingMusic()) {
        loadMusic(path);
    }
}

void SdlAudio::playBackgroundMusic(const std::string& path, bool loop) {
    const bool awaitedAlready = m_awaitedMusic == path;
    m_awaitedMusic.clear();
    m_musicPaused = false;
    if (!FileUtils::getInstance()->isFileExist(path)) {
        // It starts when it comes; said once, however often it is asked for meanwhile.
        if (!awaitedAlready) {
            warn("audio: %s not found", path.c_str());
        }
        m_awaitedMusic = path;
        m_awaitedLoop = loop;
        return;
    }
    if (!loadMusic(path)) {
        return;
    }
    if (Mix_PlayMusic(m_music, loop ? -1 : 1) != 0) {
        warn("audio: cannot play %s (%s)", path.c_str(), Mix_GetError());
    }
}

void SdlAudio::lookAgainForMissingFiles() {
    for (auto it = m_missing.begin(); it != m_missing.end();) {
        if (FileUtils::getInstance()->isFileExist(*it)) {
            // Decoded between frames again, as if preloaded now.
            m_effects.erase(*it);
            m_preloads.push_back(*it);
            it = m_missing.erase(it);
        } else {
            ++it;
        }
    }
    if (m_awaitedMusic.empty() || !FileUtils::getInstance()->isFileExist(m_awaitedMusic)) {
        return;
    }
    const bool paused = m_musicPaused;
    const std::string music = m_awaitedMusic; // playing clears it
    playBackgroundMusic(music, m_awaitedLoop);
    if (paused) {
        pauseBackgroundMusic();
    }
}

void SdlAudio::setBackgroundMusicVolume(float volume) {
    Mix_VolumeMusic(int(MIX_MAX_VOLUME * std::clamp(volume, 0.0f, 1.0f)));
}

void SdlAudio::setEffectsVolume(float volume) {
    m_effectsVolume = std::clamp(volume, 0.0f, 1.0f);
    // The effects still sounding follow at once.
    Mix_Volume(-1, int(MIX_MAX_VOLUME * m_effectsVolume));
}

void SdlAudio::stopBackgroundMusic() {
    m_awaitedMusic.clear();
    Mix_HaltMusic();
}

void SdlAudio::pauseBackgroundMusic() {
    m_musicPaused = true;
    Mix_PauseMusic();
}

void SdlAudio::resumeBackgroundMusic() {
    m_musicPaused = false;
    Mix_ResumeMusic();
}

bool SdlAudio::isBackgroundMusicPlaying() const {
    // Mix_PlayingMusic() stays true for paused music, hence the second test. It also means
    // preloadBackgroundMusic() leaves a paused track in place.
    return Mix_PlayingMusic() && !Mix_PausedMusic();
}

Mix_Chunk* SdlAudio::effect(const std::string& path) {
    auto known = m_effects.find(path);
    if (known != m_effects.end()) {
        return known->second;
    }
    Mix_Chunk* chunk = nullptr;
    std::string full = locate(path);
    if (full.empty()) {
        m_missing.insert(path);
    } else {
        chunk = Mix_LoadWAV(full.c_str());
        if (!chunk) {
            warn("audio: cannot load %s (%s)", path.c_str(), Mix_GetError());
        }
    }
    // A file that failed is not tried (and logged) again on every play.
    m_effects[path] = chunk;
    return chunk;
}

void SdlAudio::preloadEffect(const std::string& path) {
    // Only cached names are turned away here. A name queued twice is sorted out in
    // decodeNextPreloaded().
    if (m_effects.count(path) == 0) {
        m_preloads.push_back(path);
    }
}

bool SdlAudio::decodeNextPreloaded() {
    while (!m_preloads.empty()) {
        std::string path = std::move(m_preloads.front());
        m_preloads.pop_front();
        // Names already decoded, by a play or an earlier duplicate, are dropped without using up
        // the turn. At most one file is tried per call, and true comes back even if it failed to
        // load; false means the queue is empty.
        if (m_effects.count(path) == 0) {
            effect(path);
            return true;
        }
    }
    return false;
}

unsigned SdlAudio::playEffect(const std::string& path, bool loop, float /*pitch*/, float /*pan*/, float gain) {
    Mix_Chunk* chunk = effect(path);
    if (!chunk) {
        return 0;
    }
    int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0) {
        // Every channel busy: this effect is skipped.
        return 0;
    }
    Mix_Volume(channel, int(MIX_MAX_VOLUME * std::clamp(gain, 0.0f, 1.0f) * m_effectsVolume));
    return unsigned(channel) + 1;
}

void SdlAudio::stopAllEffects() {
    Mix_HaltChannel(-1);
}

} // namespace eng
