// Particle files: any text either gives settings an emitter can run, or is refused with a log
// line. Embedded images are decoded; modest emitters run for a second of frames.
#include <cmath>

#include "engine/base/RefPtr.h"
#include "engine/core/Director.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Texture2D.h"
#include "fuzz/FuzzSupport.h"

namespace {

// Larger emitters are still parsed and checked, but not run, which bounds the time one input can
// take.
constexpr int kLargestRunEmitter = 500; // particles
constexpr int kFrames = 60;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::setUp();
    // Counting starts after the set-up, so only lines written for this input can satisfy the check
    // on a refusal.
    fuzz::LogCount log;
    eng::ParticleConfig config;
    if (!eng::parseParticleConfig(fuzz::text(data, size), "plist/fuzz.plist", config)) {
        fuzz::check(log.lines() > 0, "a refused particle file is logged");
        return 0;
    }
    // These limits are checked before anything runs; a pool of at least 1 also keeps the cast to
    // size_t further down from wrapping.
    fuzz::check(config.maxParticles >= 1 && std::isfinite(config.emissionRate) && config.emissionRate >= 0,
                "an accepted emitter has a pool and a finite rate");
    eng::RefPtr<eng::Texture2D> texture;
    if (!config.textureImageData.empty()) {
        texture = eng::Texture2D::createWithImageData(config.textureImageData, "fuzz-embedded");
    }
    // Reached when the file embeds no image or the embedded one gives no texture; the emitter then
    // runs with a stock picture.
    if (!texture) {
        texture = eng::Director::getInstance()->getTextureCache()->addImage("plist/particle.png");
    }
    if (config.maxParticles <= kLargestRunEmitter && texture) {
        eng::RefPtr<eng::ParticleSystemQuad> emitter =
            eng::ParticleSystemQuad::createWithConfig(config, texture.get());
        // Sixty steps of 1/60 make one second. Creation may yield no emitter, which the loop
        // condition and the check after it both allow for.
        for (int frame = 0; frame < kFrames && emitter; ++frame) {
            emitter->update(1.0f / 60.0f);
        }
        if (emitter) {
            fuzz::check(emitter->getParticleCount() <= size_t(config.maxParticles),
                        "the pool is never exceeded");
        }
    }
    fuzz::tearDown();
    return 0;
}
