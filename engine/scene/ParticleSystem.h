#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/RefPtr.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"
#include "engine/scene/Texture2D.h"

namespace eng {

// The settings of a gravity emitter as the common XML-plist particle format gives them.
struct ParticleConfig {
    int maxParticles = 100;
    float emissionRate = 100; // per second: the file's "emissionRate", else maxParticles / lifespan
    float duration = -1;      // -1: emits forever
    float lifespan = 1, lifespanVariance = 0;
    float angle = 0, angleVariance = 0; // degrees, counter-clockwise from +x as the format says
    float speed = 0, speedVariance = 0;
    Vec2 gravity;
    Vec2 sourcePositionVariance;
    float radialAcceleration = 0, radialAccelVariance = 0;
    float tangentialAcceleration = 0, tangentialAccelVariance = 0;
    float startSize = 10, startSizeVariance = 0, finishSize = 10, finishSizeVariance = 0;
    float rotationStart = 0, rotationStartVariance = 0, rotationEnd = 0, rotationEndVariance = 0;
    Color4F startColor, finishColor;
    Color4F startColorVariance{0, 0, 0, 0}, finishColorVariance{0, 0, 0, 0};
    BlendFunc blend = BlendFunc::additive();
    std::string textureFileName;
    std::vector<uint8_t> textureImageData; // decoded (un-gzipped) PNG bytes when embedded
};

// Parses the particle plist text; false with a log line naming sourceName on bad input.
bool parseParticleConfig(const std::string& plistText, const std::string& sourceName, ParticleConfig& out);

// A gravity particle emitter drawn with the file's blending (additive for the usual glow files),
// all particles in one batch of triangles. Particles live in the coordinate space of the
// emitter's parent, so moving the emitter leaves a trail; the emitter's scale and rotation apply
// to what it emits (setScale(0.3) shrinks the whole effect). Random numbers come from a generator
// of its own with a fixed seed, so other random streams are untouched and runs repeat exactly.
class ParticleSystemQuad : public Node {
public:
    // Null, with a log line, when the file or its texture cannot be read.
    static ParticleSystemQuad* create(const std::string& plistPath);
    static ParticleSystemQuad* createWithConfig(const ParticleConfig& config, Texture2D* texture);
    void setEmissionRate(float perSecond) { m_emissionRate = perSecond; }
    float getEmissionRate() const { return m_emissionRate; }
    const ParticleConfig& getConfig() const { return m_config; }
    size_t getParticleCount() const { return m_particles.size(); }
    bool isActive() const { return m_active; }
    void stopSystem() { m_active = false; }
    void resetSystem();

    void update(float dt) override;
    void onEnter() override;
    void draw(const DrawContext& context) override;
    void visit(const DrawContext& parentContext) override;

private:
    struct Particle {
        Vec2 origin;              // where the emitter was at birth (parent space)
        Vec2 position, direction; // offset from origin and velocity (parent space)
        float radialAccel = 0, tangentialAccel = 0;
        float size = 0, deltaSize = 0, rotation = 0, deltaRotation = 0;
        Color4F color, deltaColor;
        float timeToLive = 0;
    };
    ParticleSystemQuad() { m_anchorPoint = Vec2(0.5f, 0.5f); }
    void emitOne();
    void advance(Particle& particle, float dt, const Vec2& gravity) const;
    // Uniform in -1..1.
    float randomMinus1To1();

    ParticleConfig m_config;
    RefPtr<Texture2D> m_texture;
    std::vector<Particle> m_particles;
    float m_emissionRate = 0;
    double m_emitCounter = 0;
    double m_elapsed = 0;
    bool m_active = true;
    uint64_t m_randomState = 0x2545F4914F6CDD1Dull;
    std::vector<Vertex> m_vertices;
    std::vector<int> m_indices;
};

} // namespace eng
