/*
 * Checks the particle emitter in two halves: turning plist text into a ParticleConfig, and running
 * a system built from such a config for a counted number of frames. The parse tests read fixture
 * files and small plists made in place, and look at the config and the captured log. The run tests
 * add a system to the recorded scene, step it at 60 frames per second, and read the particle count
 * or the vertices of the latest recorded batch. Four vertices make one particle, with 0 and 2 at
 * opposite corners, so their average is its centre and their difference its size.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Scene.h"
#include "support/headless.h"
#include "support/platform_support.h"

using eng::ParticleConfig;
using eng::ParticleSystemQuad;
using platform_test::joined;
using platform_test::LogCapture;
using platform_test::readFile;

namespace {

// The path ends in a slash, so file names are appended to it directly.
const std::string kDir = std::string(MATCH3_FIXTURES) + "/engine/platform/particle/";

TEST(ParticleParse, ReadsTheEmitterSettings) {
    LogCapture log;
    ParticleConfig c;
    ASSERT_TRUE(eng::parseParticleConfig(readFile(kDir + "star-file.plist"), "star-file.plist", c))
        << joined(log);
    EXPECT_EQ(c.maxParticles, 200);
    EXPECT_EQ(c.duration, -1);
    EXPECT_FLOAT_EQ(c.lifespan, 2);
    EXPECT_FLOAT_EQ(c.lifespanVariance, 0.5f);
    EXPECT_FLOAT_EQ(c.emissionRate, 100); // maxParticles / lifespan
    EXPECT_FLOAT_EQ(c.angle, 225);
    EXPECT_FLOAT_EQ(c.speed, 80);
    EXPECT_EQ(c.gravity, eng::Vec2(0, -30));
    EXPECT_EQ(c.sourcePositionVariance, eng::Vec2(4, 4));
    EXPECT_FLOAT_EQ(c.startSize, 32);
    EXPECT_FLOAT_EQ(c.finishSize, -1);
    EXPECT_FLOAT_EQ(c.rotationEnd, 90);
    EXPECT_FLOAT_EQ(c.startColor.g, 0.8f);
    EXPECT_FLOAT_EQ(c.startColorVariance.g, 0.1f);
    EXPECT_FLOAT_EQ(c.finishColor.a, 0);
    EXPECT_TRUE(c.blend.isAdditive());
    EXPECT_EQ(c.textureFileName, "spark.png");
    EXPECT_TRUE(c.textureImageData.empty());

    // The same config is parsed into again. Its image data was just shown to be empty, so the
    // bytes found below must come from this second file.
    ASSERT_TRUE(eng::parseParticleConfig(readFile(kDir + "star-embedded.plist"), "star-embedded.plist", c));
    ASSERT_GT(c.textureImageData.size(), 8u);
    // A PNG begins with the byte 0x89 followed by the letters PNG, so index 1 holds the P.
    EXPECT_EQ(c.textureImageData[1], 'P'); // unpacked to the PNG itself
}

// Wraps bare key and value pairs in the plist and dict elements, so that a case spells out nothing
// but the entries it is about.
std::string plistOf(const std::string& body) {
    return "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>" + body + "</dict></plist>";
}

TEST(ParticleParse, BadFilesAreRefusedWithOneLine) {
    const std::string texture = "<key>textureFileName</key><string>spark.png</string>";
    const std::string png = readFile(kDir + "spark.png");
    struct Case {
        const char* name;
        std::string text;
        std::string expected;
    };
    // The cases about a single bad setting also carry a valid texture name. Without it, the
    // missing texture would be a second reason to refuse the file, and the case would not show
    // which check fired.
    const Case cases[] = {
        {"not XML", "<plist><dict>", "particle: p.plist: line "},
        {"not a dictionary", "<plist><array/></plist>", "the file holds no dictionary"},
        {"radial", plistOf("<key>emitterType</key><real>1</real>" + texture),
         "radial emitters (emitterType 1)"},
        {"no particles", plistOf("<key>maxParticles</key><real>0</real>" + texture),
         "maxParticles is 0, outside"},
        {"too many", plistOf("<key>maxParticles</key><real>1e6</real>" + texture),
         "maxParticles is 1e+06, outside"},
        {"fractional count", plistOf("<key>maxParticles</key><real>2.5</real>" + texture),
         "not a whole number"},
        {"word for a number", plistOf("<key>speed</key><string>fast</string>" + texture),
         "speed is not a number"},
        {"bad duration", plistOf("<key>duration</key><real>-3</real>" + texture), "duration is -3, outside"},
        {"bad blend", plistOf("<key>blendFuncSource</key><integer>5</integer>" + texture),
         "blendFuncSource is 5, not a blend factor"},
        {"bad base64", plistOf("<key>textureImageData</key><string>***</string>"),
         "textureImageData is not valid base64"},
        {"not an image",
         plistOf("<key>textureImageData</key><string>H4sIAAAAAAAC/0tMSgYAwkEkNQMAAAA=</string>"),
         "textureImageData does not hold a PNG image"},
        {"no texture", plistOf("<key>speed</key><real>3</real>"), "no textureFileName or textureImageData"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        ParticleConfig config;
        // 7 is a marker: a refused file must leave the caller's config as it was, even when the
        // bad value is maxParticles itself.
        config.maxParticles = 7;
        EXPECT_FALSE(eng::parseParticleConfig(c.text, "p.plist", config));
        EXPECT_EQ(config.maxParticles, 7);
        std::vector<std::string> lines = platform_test::linesStartingWith(log, "particle: p.plist: ");
        // Exactly one line per refused file, so a parser that goes on after its first complaint
        // and logs another one fails here.
        ASSERT_EQ(lines.size(), 1u) << joined(log);
        EXPECT_NE(lines[0].find(c.expected), std::string::npos) << lines[0];
    }
}

class ParticleRun : public platform_test::RecordedSceneTest {
protected:
    // A plain emitter: one direction, one speed, no variance, long lives.
    static ParticleConfig straightEmitter() {
        // With no variance set, each particle's path can be worked out by hand. Ten seconds of
        // life is longer than the runs below that keep it, so there the count depends on emission
        // and the pool size alone. The blend is left at its default, which the trail test expects
        // to be additive.
        ParticleConfig c;
        c.maxParticles = 500;
        c.lifespan = 10;
        c.emissionRate = 75;
        c.speed = 60;
        c.angle = 0;
        c.startSize = c.finishSize = 20;
        c.gravity = eng::Vec2(0, 0);
        return c;
    }
    ParticleSystemQuad* add(const ParticleConfig& config) {
        eng::Texture2D* texture =
            eng::Texture2D::createWithPixels(std::vector<uint8_t>(4 * 4 * 4, 255), 4, 4, "dot");
        ParticleSystemQuad* system = ParticleSystemQuad::createWithConfig(config, texture);
        // Joining the scene is what gets the system updated and drawn by step.
        m_scene->addChild(system);
        return system;
    }
};

TEST_F(ParticleRun, EmitsAtItsRateOverFixedFrames) {
    ParticleSystemQuad* system = add(straightEmitter());
    step(60);
    // 75 a second is 1.25 a frame, so the system has to carry the fraction from frame to frame;
    // dropping it would give 60.
    EXPECT_EQ(system->getParticleCount(), 75u);
    system->setEmissionRate(30);
    step(60);
    // One more second at the new rate adds 30 to the 75 already flying.
    EXPECT_EQ(system->getParticleCount(), 105u);
    system->stopSystem();
    step(60);
    EXPECT_EQ(system->getParticleCount(), 105u);
    // A reset clears the living particles at once and also restarts a stopped system. The rate of
    // 30 set earlier is kept, so two frames bring one new particle.
    system->resetSystem();
    EXPECT_EQ(system->getParticleCount(), 0u);
    step(2);
    EXPECT_EQ(system->getParticleCount(), 1u);
}

TEST_F(ParticleRun, StopsEmittingAfterItsDurationAndParticlesDieAtTheEndOfTheirLives) {
    ParticleConfig c = straightEmitter();
    c.duration = 0.5f;
    c.lifespan = 1;
    ParticleSystemQuad* system = add(c);
    step(30);
    size_t emitted = system->getParticleCount();
    // Half a second at 75 a second is 37.5 particles, so either neighbour is accepted.
    EXPECT_GE(emitted, 37u);
    EXPECT_LE(emitted, 38u);
    EXPECT_FALSE(system->isActive());
    // Frame 40 is before the end of the first particle's one-second life, so an inactive system
    // must still keep all of them.
    step(10);
    EXPECT_EQ(system->getParticleCount(), emitted);
    // The last particle is born by 0.5 s and gone by 1.5 s, or frame 90; this runs to frame 100.
    step(60);
    EXPECT_EQ(system->getParticleCount(), 0u);
}

TEST_F(ParticleRun, NeverHoldsMoreThanItsPool) {
    ParticleConfig c = straightEmitter();
    c.maxParticles = 10;
    ParticleSystemQuad* system = add(c);
    // Two seconds at 75 a second would be 150 particles. None dies in that time, so the pool stays
    // full at 10.
    step(120);
    EXPECT_EQ(system->getParticleCount(), 10u);
}

TEST_F(ParticleRun, ParticlesFlyInTheParentsSpaceAndLeaveATrail) {
    ParticleConfig c = straightEmitter();
    c.emissionRate = 60; // one per frame
    ParticleSystemQuad* system = add(c);
    system->setPosition(100, 200);
    step(1);
    system->setPosition(400, 200); // the particle already out keeps its own way
    step(60);
    ASSERT_EQ(m_renderer.batches.size(), 1u);
    const auto& batch = m_renderer.batches[0];
    // One particle for each of the 61 frames. None has died, so the quads stand in order of birth:
    // the first at vertex 0, the newest at vertex 60 * 4.
    ASSERT_EQ(batch.vertices.size(), 61u * 4);
    EXPECT_EQ(batch.indices.size(), 61u * 6);
    EXPECT_TRUE(batch.blend.isAdditive());
    // The first particle: emitted at x 100 flying right at 60 px/s for 60 frames.
    const eng::Vertex* first = &batch.vertices[0];
    float centreX = (first[0].position.x + first[2].position.x) / 2;
    float centreY = (first[0].position.y + first[2].position.y) / 2;
    // 100 + 60 = 160. A frame of flight is one pixel, so a tolerance of 1.1 allows for the
    // particle moving or not moving in the frame of its birth.
    EXPECT_NEAR(centreX, 160, 1.1);
    EXPECT_NEAR(centreY, 200, 0.01);
    EXPECT_NEAR(first[2].position.x - first[0].position.x, 20, 0.01);
    // The newest one starts at the emitter's new place.
    const eng::Vertex* last = &batch.vertices[60 * 4];
    EXPECT_NEAR((last[0].position.x + last[2].position.x) / 2, 400, 1.1);
}

TEST_F(ParticleRun, ScaleShrinksTheEffectAndGravityPulls) {
    ParticleConfig c = straightEmitter();
    c.speed = 0;
    c.gravity = eng::Vec2(0, -100);
    c.emissionRate = 60;
    // A pool of one keeps later births out, so vertex 0 belongs to the same particle throughout.
    c.maxParticles = 1;
    ParticleSystemQuad* system = add(c);
    system->setScale(0.3f);
    system->setPosition(300, 600);
    step(61); // emitted on the first frame, then falls for one second
    ASSERT_EQ(m_renderer.batches.size(), 1u);
    const eng::Vertex* quad = &m_renderer.batches[0].vertices[0];
    // The size of 20 times the scale of 0.3.
    EXPECT_NEAR(quad[2].position.x - quad[0].position.x, 6, 0.01);
    // Half of g*t*t with g scaled to 30 px/s/s: about 15 px down.
    float centreY = (quad[0].position.y + quad[2].position.y) / 2;
    EXPECT_NEAR(centreY, 600 - 15, 0.5);
}

TEST_F(ParticleRun, RadialAccelerationPushesOutwardAndTangentialTurns) {
    struct Case {
        float radial, tangential;
    };
    for (Case c : {Case{200, 0}, Case{0, 200}}) {
        ParticleConfig config = straightEmitter();
        config.speed = 0;
        config.maxParticles = 1;
        config.emissionRate = 60;
        config.sourcePositionVariance = eng::Vec2(10, 0); // born beside the emitter, on its x axis
        config.radialAcceleration = c.radial;
        config.tangentialAcceleration = c.tangential;
        ParticleSystemQuad* system = add(config);
        system->setPosition(400, 400);
        step(2);
        const eng::Vertex* born = &m_renderer.batches.back().vertices[0];
        // Taken as a number before the next step, because the records are replaced with each frame
        // and the pointer must not be used after that.
        float startX = (born[0].position.x + born[2].position.x) / 2 - 400;
        // The offset is random and gives the direction of the push. Right on the emitter there
        // would be no outward direction to test.
        ASSERT_GT(std::fabs(startX), 0.01f);
        // Half a second at 200 px/s/s covers about 25 pixels, well beyond the margins of 10 and 5
        // below.
        step(30);
        const eng::Vertex* later = &m_renderer.batches.back().vertices[0];
        float x = (later[0].position.x + later[2].position.x) / 2 - 400;
        float y = (later[0].position.y + later[2].position.y) / 2 - 400;
        if (c.radial != 0) {
            EXPECT_GT(std::fabs(x), std::fabs(startX) + 10) << "pushed away from where it was born";
            EXPECT_NEAR(y, 0, 0.01);
        } else {
            EXPECT_GT(std::fabs(y), 5) << "turned off its axis";
        }
        system->removeFromParent();
    }
}

TEST_F(ParticleRun, ColoursFadeTowardsTheFinishColourAndCarryTheNodesOpacity) {
    ParticleConfig c = straightEmitter();
    c.lifespan = 1;
    c.maxParticles = 1;
    c.emissionRate = 60;
    c.startColor = {1, 0, 0, 1};
    c.finishColor = {0, 0, 1, 0};
    ParticleSystemQuad* system = add(c);
    system->setOpacity(128);
    // The frame count matters: one frame fades a channel by about 255 / 60 = 4.25, which is more
    // than the tolerance of 3.
    step(31); // half a life after its birth
    ASSERT_EQ(m_renderer.batches.size(), 1u);
    eng::Color4B color = m_renderer.batches[0].vertices[0].color;
    // Red and blue are both halfway, at 128. The node's opacity leaves them alone and scales
    // alpha: 255 * 0.5 * 128 / 255 = 64.
    EXPECT_NEAR(color.r, 128, 3);
    EXPECT_NEAR(color.b, 128, 3);
    EXPECT_NEAR(color.a, 64, 3);
}

TEST_F(ParticleRun, RunsRepeatExactlyAndLeaveTheGamesRandomStreamAlone) {
    ParticleConfig c = straightEmitter();
    c.angleVariance = 180;
    c.speedVariance = 30;
    c.sourcePositionVariance = eng::Vec2(10, 10);
    // The first number after seeding is noted and the seed set again. If anything below drew from
    // this shared stream, the lrand48 call after the runs would return a later number instead.
    srand48(99);
    long expected = lrand48();
    srand48(99);
    std::vector<eng::Vertex> runs[2];
    for (auto& run : runs) {
        ParticleSystemQuad* system = add(c);
        step(20);
        // The vertices are copied out because the second run overwrites the renderer's records.
        // Equal results then mean that each new system starts its own random sequence from the
        // same state.
        run = m_renderer.batches.back().vertices;
        system->removeFromParent();
    }
    EXPECT_EQ(lrand48(), expected);
    ASSERT_EQ(runs[0].size(), runs[1].size());
    for (size_t i = 0; i < runs[0].size(); ++i) {
        EXPECT_EQ(runs[0][i].position, runs[1][i].position) << i;
    }
}

TEST_F(ParticleRun, FilesBringTheirTextureByNameOrEmbedded) {
    LogCapture log;
    ParticleSystemQuad* fromFile = ParticleSystemQuad::create(kDir + "star-file.plist");
    ASSERT_NE(fromFile, nullptr) << joined(log);
    // The embedded file names a texture that is not there, so its own picture is used.
    ParticleSystemQuad* embedded = ParticleSystemQuad::create(kDir + "star-embedded.plist");
    ASSERT_NE(embedded, nullptr) << joined(log);
    // The order of adding decides the order of the batches: index 0 is the file with the named
    // texture, index 1 the embedded one.
    m_scene->addChild(fromFile);
    m_scene->addChild(embedded);
    step(10);
    ASSERT_EQ(m_renderer.batches.size(), 2u);
    // The two pictures differ in width, 4 against 2 pixels, which tells which texture each system
    // ended up with.
    EXPECT_EQ(m_renderer.batches[0].texture->getPixelsWide(), 4);
    EXPECT_EQ(m_renderer.batches[1].texture->getPixelsWide(), 2);

    EXPECT_EQ(ParticleSystemQuad::create(kDir + "none.plist"), nullptr);
    EXPECT_TRUE(
        platform_test::anyLineContains(log, "particle: " + kDir + "none.plist: the file cannot be read"));
}

} // namespace
