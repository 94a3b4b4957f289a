// Reading particle files: the XML-plist dictionary of a gravity emitter as particle editors write
// it. Keys that are missing keep their defaults; keys this engine does not use are ignored.
#include <cmath>
#include <cstring>

#include "engine/base/Plist.h"
#include "engine/platform/Base64.h"
#include "engine/platform/FileProblem.h"
#include "engine/platform/Inflate.h"
#include "engine/scene/ParticleSystem.h"

namespace eng {
namespace {

// Both limits lie below 2^24 (16777216), so a whole number inside them survives the narrowing to
// float in ConfigReader::number() exactly; the whole-number check on maxParticles rests on that.
constexpr double kMaxParticles = 10000;
constexpr double kLarge = 1e7;                 // bound of speeds, sizes, accelerations
constexpr size_t kMaxTextureBytes = 32u << 20; // an embedded image, unpacked

// Typed, range-checked lookups in the file's dictionary. It keeps references only, so the
// dictionary and the report must outlive it. Its readers write into the caller's value as they go,
// which is why parseParticleConfig() fills a local config first.
class ConfigReader {
public:
    ConfigReader(const PlistValue& dict, const FileProblem& report) : m_dict(dict), m_report(report) {}

    // A number within [low, high]; a missing key leaves out as it is.
    bool number(const char* key, float& out, double low = -kLarge, double high = kLarge) const {
        const PlistValue* value = m_dict.find(key);
        if (!value) {
            return true;
        }
        double n = 0;
        if (!value->toNumber(n)) {
            return m_report.fail("%s is not a number", key);
        }
        // Written as a negated in-range test so that NaN, which fails both comparisons, is refused
        // as well.
        if (!(n >= low && n <= high)) {
            return m_report.fail("%s is %g, outside %g..%g", key, n, low, high);
        }
        out = float(n);
        return true;
    }

    // Reads four keys made from prefix and channel: startColor gives startColorRed to
    // startColorAlpha. A missing channel keeps its default. Values from -1 to 2 pass; the particle
    // system clamps the mix of base and variance to 0..1.
    bool color(const char* prefix, Color4F& out) const {
        const char* parts[] = {"Red", "Green", "Blue", "Alpha"};
        float* fields[] = {&out.r, &out.g, &out.b, &out.a};
        for (int i = 0; i < 4; ++i) {
            std::string key = std::string(prefix) + parts[i];
            if (!number(key.c_str(), *fields[i], -1, 2)) {
                return false;
            }
        }
        return true;
    }

    // OpenGL blend factors: zero, one, and the colour and alpha factors 0x300..0x308.
    bool blendFactor(const char* key, int& out) const {
        float value = float(out);
        if (!number(key, value, 0, 0x308)) {
            return false;
        }
        // The round trip through int catches fractions: 770.5 becomes 770 and differs. The second
        // test closes the gap between one and 0x300, so 2 to 767 are refused while 771 (0x303)
        // passes.
        int factor = int(value);
        if (float(factor) != value || (factor > 1 && factor < 0x300)) {
            return m_report.fail("%s is %g, not a blend factor", key, double(value));
        }
        out = factor;
        return true;
    }

    // Null for a missing key, another type and an empty text alike; unlike in number(), a wrong
    // type is not reported but counts as absent.
    const PlistValue* string(const char* key) const {
        const PlistValue* value = m_dict.find(key);
        return value && value->type == PlistValue::Type::String && !value->text.empty() ? value : nullptr;
    }

private:
    const PlistValue& m_dict;
    const FileProblem& m_report;
};

bool isPng(const std::vector<uint8_t>& bytes) {
    static const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    return bytes.size() >= 8 && std::memcmp(bytes.data(), signature, 8) == 0;
}

// textureImageData: base64 of a gzip (or zlib) compressed PNG; a plain PNG is accepted too.
bool decodeEmbeddedImage(const std::string& text, std::vector<uint8_t>& image, std::string& error) {
    std::vector<uint8_t> packed;
    if (!base64Decode(text, packed)) {
        error = "textureImageData is not valid base64";
        return false;
    }
    // Tested before unpacking, because bytes that start with the PNG signature are no gzip or zlib
    // stream.
    if (isPng(packed)) {
        image.swap(packed);
        return true;
    }
    if (!inflateStream(packed, kMaxTextureBytes, image, error)) {
        error = "textureImageData: " + error;
        return false;
    }
    if (!isPng(image)) {
        error = "textureImageData does not hold a PNG image";
        return false;
    }
    return true;
}

} // namespace

bool parseParticleConfig(const std::string& plistText, const std::string& sourceName, ParticleConfig& out) {
    FileProblem report("particle", sourceName);
    PlistValue root;
    std::string error;
    if (!parsePlist(plistText, root, error)) {
        return report.fail("%s", error.c_str());
    }
    ConfigReader read(root, report);
    if (!root.isDict()) {
        return report.fail("the file holds no dictionary");
    }
    ParticleConfig c;
    // number() writes floats, so both whole-number settings go through one. A missing emitterType
    // stays 0, the gravity emitter.
    float emitterType = 0, maxParticles = float(c.maxParticles);
    if (!read.number("emitterType", emitterType, 0, 1)) {
        return false;
    }
    if (emitterType != 0) {
        return report.fail("radial emitters (emitterType 1) are not supported");
    }
    // The chain stops at the first value that fails. duration and finishParticleSize reach down to
    // -1 because exactly -1 has a meaning there: run forever, and keep the start size.
    bool good =
        read.number("maxParticles", maxParticles, 1, kMaxParticles) &&
        read.number("duration", c.duration, -1, kLarge) &&
        read.number("particleLifespan", c.lifespan, 0, kLarge) &&
        read.number("particleLifespanVariance", c.lifespanVariance, 0, kLarge) &&
        read.number("angle", c.angle) && read.number("angleVariance", c.angleVariance) &&
        read.number("speed", c.speed) && read.number("speedVariance", c.speedVariance) &&
        read.number("gravityx", c.gravity.x) && read.number("gravityy", c.gravity.y) &&
        read.number("sourcePositionVariancex", c.sourcePositionVariance.x) &&
        read.number("sourcePositionVariancey", c.sourcePositionVariance.y) &&
        read.number("radialAcceleration", c.radialAcceleration) &&
        read.number("radialAccelVariance", c.radialAccelVariance) &&
        read.number("tangentialAcceleration", c.tangentialAcceleration) &&
        read.number("tangentialAccelVariance", c.tangentialAccelVariance) &&
        read.number("startParticleSize", c.startSize, 0, kLarge) &&
        read.number("startParticleSizeVariance", c.startSizeVariance, 0, kLarge) &&
        read.number("finishParticleSize", c.finishSize, -1, kLarge) &&
        read.number("finishParticleSizeVariance", c.finishSizeVariance, 0, kLarge) &&
        read.number("rotationStart", c.rotationStart) &&
        read.number("rotationStartVariance", c.rotationStartVariance) &&
        read.number("rotationEnd", c.rotationEnd) &&
        read.number("rotationEndVariance", c.rotationEndVariance) && read.color("startColor", c.startColor) &&
        read.color("startColorVariance", c.startColorVariance) && read.color("finishColor", c.finishColor) &&
        read.color("finishColorVariance", c.finishColorVariance) &&
        read.blendFactor("blendFuncSource", c.blend.src) &&
        read.blendFactor("blendFuncDestination", c.blend.dst);
    if (!good) {
        return false;
    }
    if (float(int(maxParticles)) != maxParticles) {
        return report.fail("maxParticles is %g, not a whole number", double(maxParticles));
    }
    c.maxParticles = int(maxParticles);
    // The range check lets everything from -1 up through; this refuses what lies between -1 and 0,
    // such as -0.5.
    if (c.duration < 0 && c.duration != -1) {
        return report.fail("duration is %g; it must be -1 (forever) or at least 0", double(c.duration));
    }
    // Files rarely give a rate: the editors' rule is to keep the pool full over one lifespan.
    c.emissionRate = c.lifespan > 0 ? float(c.maxParticles) / c.lifespan : float(c.maxParticles);
    // Read after the chain, since its default needs the checked maxParticles and lifespan: 200
    // particles living 4 seconds give 50 a second. A lifespan of 0 would divide by zero, so the
    // pool size then serves as the rate. A rate in the file replaces either.
    if (!read.number("emissionRate", c.emissionRate, 0, kLarge)) {
        return false;
    }
    if (const PlistValue* name = read.string("textureFileName")) {
        c.textureFileName = name->text;
    }
    // Decoded even when a file name is present, as loadTexture() may fall back on it; data that
    // does not decode fails the whole file.
    if (const PlistValue* data = read.string("textureImageData")) {
        if (!decodeEmbeddedImage(data->text, c.textureImageData, error)) {
            return report.fail("%s", error.c_str());
        }
    }
    if (c.textureFileName.empty() && c.textureImageData.empty()) {
        return report.fail("no textureFileName or textureImageData");
    }
    // Reached only when all checks have passed, so after a failure the caller's config is as it
    // was.
    out = std::move(c);
    return true;
}

} // namespace eng
