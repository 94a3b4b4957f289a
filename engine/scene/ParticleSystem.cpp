/*
 * Loads a gravity emitter from its particle file, moves its particles on the CPU and draws them as
 * one batch of textured quads. create() parses the file and finds the texture, and onEnter()
 * schedules update(), which ages and moves the living particles before it emits new ones. New
 * particles are converted into the parent's space, so those already out stay behind when the
 * emitter moves. Drawing therefore uses the parent's transform and takes only the size scale from
 * the node's own.
 */
#include "engine/scene/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/platform/AssetPath.h"
#include "engine/platform/FileUtils.h"

namespace eng {
namespace {

constexpr float kPi = 3.14159265358979f;

Texture2D* loadTexture(const ParticleConfig& config, const std::string& plistPath) {
    TextureCache* cache = Director::getInstance()->getTextureCache();
    // A texture file beside the particle file wins; the embedded picture is the fallback.
    std::string path;
    if (!config.textureFileName.empty() &&
        resolveAssetPath(FileUtils::directoryOf(plistPath), config.textureFileName, path) &&
        FileUtils::getInstance()->isFileExist(path)) {
        if (Texture2D* texture = cache->addImage(path)) {
            return texture;
        }
    }
    // Also reached when the file was found but did not load. The key is built from the particle
    // file's path, so emitters made from the same file can share one texture instead of decoding
    // it again.
    if (!config.textureImageData.empty()) {
        std::string key = plistPath + "#textureImageData";
        if (Texture2D* cached = cache->getTextureForKey(key)) {
            return cached;
        }
        if (Texture2D* texture = Texture2D::createWithImageData(config.textureImageData, key)) {
            cache->addTexture(texture, key);
            return texture;
        }
    }
    warn("particle: %s: the texture %s cannot be loaded", plistPath.c_str(),
         config.textureFileName.empty() ? "(embedded)" : config.textureFileName.c_str());
    return nullptr;
}

// Applies the matrix without its translation, for offsets, velocities and accelerations, which
// must turn and scale with the emitter but not shift with its position.
Vec2 linear(const AffineTransform& t, const Vec2& v) {
    return Vec2(t.a * v.x + t.c * v.y, t.b * v.x + t.d * v.y);
}

float clamp01(float value) {
    return std::clamp(value, 0.0f, 1.0f);
}

// The factors are random values in -1..1. Base plus variance can leave the range: 0.9 with
// variance 0.3 and factor 1 gives 1.2, stored as 1.
Color4F varied(const Color4F& base, const Color4F& variance, float r, float g, float b, float a) {
    return Color4F{clamp01(base.r + variance.r * r), clamp01(base.g + variance.g * g),
                   clamp01(base.b + variance.b * b), clamp01(base.a + variance.a * a)};
}

} // namespace

ParticleSystemQuad* ParticleSystemQuad::create(const std::string& plistPath) {
    std::string text;
    if (!FileUtils::getInstance()->getContents(plistPath, text)) {
        warn("particle: %s: the file cannot be read", plistPath.c_str());
        return nullptr;
    }
    ParticleConfig config;
    if (!parseParticleConfig(text, plistPath, config)) {
        return nullptr;
    }
    Texture2D* texture = loadTexture(config, plistPath);
    return texture ? createWithConfig(config, texture) : nullptr;
}

ParticleSystemQuad* ParticleSystemQuad::createWithConfig(const ParticleConfig& config, Texture2D* texture) {
    auto* system = new (std::nothrow) ParticleSystemQuad();
    if (!system) {
        return nullptr;
    }
    if (!system->init()) {
        system->release();
        return nullptr;
    }
    system->m_config = config;
    system->m_texture = texture;
    system->m_emissionRate = config.emissionRate;
    // update() stops emitting at maxParticles, so the pool does not outgrow this reserve. The max
    // keeps a negative count from turning into a huge size_t.
    system->m_particles.reserve(size_t(std::max(config.maxParticles, 0)));
    system->autorelease();
    return system;
}

void ParticleSystemQuad::resetSystem() {
    m_active = true;
    m_elapsed = 0;
    m_emitCounter = 0;
    m_particles.clear();
    markDirty();
}

void ParticleSystemQuad::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

float ParticleSystemQuad::randomMinus1To1() {
    // xorshift64*: small, fast and the same on every platform.
    m_randomState ^= m_randomState >> 12;
    m_randomState ^= m_randomState << 25;
    m_randomState ^= m_randomState >> 27;
    // The state must not be 0, which the shifts would leave at 0 for good. The product's top 24
    // bits fit a float exactly: 0 gives -1, 8388608 gives 0, and the largest, 16777215, stays just
    // below 1.
    uint64_t bits = (m_randomState * 0x2545F4914F6CDD1Dull) >> 40; // 24 bits
    return float(bits) / float(1 << 23) - 1.0f;
}

void ParticleSystemQuad::emitOne() {
    const ParticleConfig& c = m_config;
    AffineTransform toParent = getNodeToParentTransform();
    // The root of the determinant is the geometric mean of both scales: 2 by 2 gives 2, 2 by 0.5
    // gives 1. Rotation leaves it alone, and fabs covers a mirrored node.
    float scale = std::sqrt(std::fabs(toParent.a * toParent.d - toParent.b * toParent.c));
    Particle p;
    // origin is where the emitter stands now, position the offset from it; they stay apart because
    // advance() measures the radial direction from the origin.
    p.origin = toParent.apply(Vec2(0, 0));
    p.timeToLive = std::max(0.0f, c.lifespan + c.lifespanVariance * randomMinus1To1());
    p.position = linear(toParent, Vec2(c.sourcePositionVariance.x * randomMinus1To1(),
                                       c.sourcePositionVariance.y * randomMinus1To1()));
    // Keeps the divisions below finite when the lifespan comes out as 0.
    float life = std::max(p.timeToLive, 1e-6f);

    float r = randomMinus1To1(), g = randomMinus1To1(), b = randomMinus1To1(), a = randomMinus1To1();
    p.color = varied(c.startColor, c.startColorVariance, r, g, b, a);
    r = randomMinus1To1(), g = randomMinus1To1(), b = randomMinus1To1(), a = randomMinus1To1();
    Color4F end = varied(c.finishColor, c.finishColorVariance, r, g, b, a);
    // Change per second, so that the end colour is met as life runs out: alpha from 1 to 0 over 4
    // seconds is -0.25.
    p.deltaColor = Color4F{(end.r - p.color.r) / life, (end.g - p.color.g) / life, (end.b - p.color.b) / life,
                           (end.a - p.color.a) / life};

    p.size = std::max(0.0f, c.startSize + c.startSizeVariance * randomMinus1To1());
    // A finish size of -1 keeps the start size for the whole life.
    float endSize =
        c.finishSize == -1 ? p.size : std::max(0.0f, c.finishSize + c.finishSizeVariance * randomMinus1To1());
    p.deltaSize = (endSize - p.size) / life;

    p.rotation = c.rotationStart + c.rotationStartVariance * randomMinus1To1();
    float endRotation = c.rotationEnd + c.rotationEndVariance * randomMinus1To1();
    p.deltaRotation = (endRotation - p.rotation) / life;

    // The file's angle runs counter-clockwise from +x in the emitter's space.
    float angle = (c.angle + c.angleVariance * randomMinus1To1()) * kPi / 180;
    float speed = c.speed + c.speedVariance * randomMinus1To1();
    p.direction = linear(toParent, Vec2(std::cos(angle) * speed, std::sin(angle) * speed));
    p.radialAccel = (c.radialAcceleration + c.radialAccelVariance * randomMinus1To1()) * scale;
    p.tangentialAccel = (c.tangentialAcceleration + c.tangentialAccelVariance * randomMinus1To1()) * scale;
    // Sizes stay in the emitter's units; draw() applies the scale.
    m_particles.push_back(p);
}

void ParticleSystemQuad::advance(Particle& p, float dt, const Vec2& gravity) const {
    float length = std::sqrt(p.position.x * p.position.x + p.position.y * p.position.y);
    // A particle exactly at its origin has no direction, so only gravity acts on it. The
    // tangential direction is the radial one turned a quarter counter-clockwise: (1,0) gives
    // (0,1).
    Vec2 radial = length > 0 ? p.position * (1 / length) : Vec2();
    Vec2 tangential(-radial.y, radial.x);
    Vec2 acceleration = radial * p.radialAccel + tangential * p.tangentialAccel + gravity;
    // Velocity changes first, and the new one moves the particle: speed 10 with acceleration -10
    // and dt 0.1 becomes 9 and moves it 0.9.
    p.direction = p.direction + acceleration * dt;
    p.position = p.position + p.direction * dt;
    p.color = Color4F{p.color.r + p.deltaColor.r * dt, p.color.g + p.deltaColor.g * dt,
                      p.color.b + p.deltaColor.b * dt, p.color.a + p.deltaColor.a * dt};
    p.size = std::max(0.0f, p.size + p.deltaSize * dt);
    p.rotation += p.deltaRotation * dt;
}

void ParticleSystemQuad::update(float dt) {
    bool hadParticles = !m_particles.empty();
    // Taken from the current transform in each update, so turning the emitter also turns gravity
    // for particles already out.
    Vec2 gravity = linear(getNodeToParentTransform(), m_config.gravity);
    size_t kept = 0;
    // Closes gaps in place: kept does not run ahead of the particle being read, so nothing unread
    // is overwritten, and the survivors keep their order.
    for (Particle& p : m_particles) {
        p.timeToLive -= dt;
        if (p.timeToLive > 0) {
            advance(p, dt, gravity);
            m_particles[kept++] = p;
        }
    }
    m_particles.resize(kept);

    if (m_active) {
        size_t capacity = size_t(std::max(m_config.maxParticles, 0));
        if (m_particles.size() < capacity && m_emissionRate > 0) {
            // Carries fractions over between frames: 50 a second at 0.016 s adds 0.8, so the first
            // frame emits none and the second, at 1.6, emits one and keeps 0.6. While the pool is
            // full no time is added.
            m_emitCounter += double(dt) * double(m_emissionRate);
            while (m_emitCounter >= 1 && m_particles.size() < capacity) {
                emitOne();
                m_emitCounter -= 1;
            }
        }
        m_elapsed += dt;
        // Checked after emitting, so a duration of 0 still gets one update's worth of particles;
        // -1 runs on. The ageing above does not depend on m_active.
        if (m_config.duration >= 0 && m_elapsed >= double(m_config.duration)) {
            stopSystem();
        }
    }
    // hadParticles covers the frame in which the last particle dies, which needs a redraw to wipe
    // it off.
    if (hadParticles || !m_particles.empty()) {
        markDirty();
    }
}

void ParticleSystemQuad::visit(const DrawContext& parentContext) {
    if (!m_visible) {
        return;
    }
    // Particles are in the parent's space: draw them with the parent's transform.
    DrawContext context = parentContext;
    context.opacity = parentContext.opacity * float(m_opacity) / 255;
    draw(context);
}

void ParticleSystemQuad::draw(const DrawContext& context) {
    if (!context.renderer || m_particles.empty() || !m_texture) {
        return;
    }
    AffineTransform toParent = getNodeToParentTransform();
    float scale = std::sqrt(std::fabs(toParent.a * toParent.d - toParent.b * toParent.c));
    m_vertices.resize(m_particles.size() * 4);
    m_indices.resize(m_particles.size() * 6);
    const Vec2 corners[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    const Vec2 texCoords[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    for (size_t i = 0; i < m_particles.size(); ++i) {
        const Particle& p = m_particles[i];
        Vec2 centre = p.origin + p.position;
        float half = p.size * scale / 2;
        // Clockwise rotation in a y-up space.
        float radians = p.rotation * kPi / 180;
        float cosine = std::cos(radians), sine = std::sin(radians);
        // Clamped here because advance() lets the channels drift past 0 or 1, which would not fit
        // a byte. Opacity scales alpha alone.
        Color4B color{uint8_t(std::lround(clamp01(p.color.r) * 255)),
                      uint8_t(std::lround(clamp01(p.color.g) * 255)),
                      uint8_t(std::lround(clamp01(p.color.b) * 255)),
                      uint8_t(std::lround(clamp01(p.color.a) * context.opacity * 255))};
        for (int k = 0; k < 4; ++k) {
            Vec2 corner = corners[k] * half;
            Vec2 turned(corner.x * cosine + corner.y * sine, -corner.x * sine + corner.y * cosine);
            Vertex& v = m_vertices[i * 4 + size_t(k)];
            v.position = context.world.apply(centre + turned);
            v.texCoord = texCoords[k];
            v.color = color;
        }
        int base = int(i * 4);
        int* index = &m_indices[i * 6];
        // Two triangles share the diagonal from corner 0 to corner 2; the second particle gets 4,
        // 5, 6 and 4, 6, 7.
        index[0] = base, index[1] = base + 1, index[2] = base + 2;
        index[3] = base, index[4] = base + 2, index[5] = base + 3;
    }
    context.renderer->drawTriangles(m_texture.get(), m_vertices.data(), int(m_vertices.size()),
                                    m_indices.data(), int(m_indices.size()), m_config.blend);
}

} // namespace eng
