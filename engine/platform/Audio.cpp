#include "engine/platform/Audio.h"

#include "engine/backend/null/NullAudio.h"

namespace eng {
namespace {

std::unique_ptr<AudioEngine>& installed() {
    static std::unique_ptr<AudioEngine> engine;
    return engine;
}

} // namespace

AudioEngine* AudioEngine::getInstance() {
    std::unique_ptr<AudioEngine>& engine = installed();
    if (!engine) {
        // Silent until a host installs a backend; it still knows whether music "plays".
        engine = std::make_unique<NullAudio>(false);
    }
    return engine.get();
}

std::unique_ptr<AudioEngine> AudioEngine::setInstance(std::unique_ptr<AudioEngine> engine) {
    std::unique_ptr<AudioEngine> previous = std::move(installed());
    installed() = std::move(engine);
    return previous;
}

unsigned playEffectOnce(const std::string& path) {
    return AudioEngine::getInstance()->playEffect(path, false, 1.0f, 0.0f, 1.0f);
}

} // namespace eng
