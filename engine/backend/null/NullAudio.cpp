/*
 * Plays no sound and instead logs the calls it receives, while a few flags and a counter supply
 * the answers a caller expects. The logging calls go through record(), which alone looks at
 * m_record, so music state, volumes and effect ids advance the same way with recording off.
 * callsJson() later picks each object's keys by comparing the logged method name, so the names
 * given to record() and the names tested there must stay in step.
 */
#include "engine/backend/null/NullAudio.h"


#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace eng {
namespace {

// Whole numbers print as integers (1, not 1.0) and others as the float's shortest form (0.3, not
// 0.30000001192092896), so dumps read as the game wrote them.
void writeNumber(rapidjson::Writer<rapidjson::StringBuffer>& writer, float value) {
    // The bound keeps the cast to int in range, and isfinite() keeps infinities away from it.
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e9f) {
        writer.Int(int(value));
        return;
    }
    // The fewest significant digits that read back as the same float (what to_chars would print;
    // the browser build's C++ library has no floating-point to_chars).
    char text[32];
    // Nine significant digits are enough for any finite float to read back unchanged. 0.3f stops
    // at one digit, while 0.125f tries 0.1 and 0.12 before 0.125 matches.
    for (int digits = 1; digits <= 9; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, double(value));
        if (std::strtof(text, nullptr) == value) {
            break;
        }
    }
    writer.Double(std::strtod(text, nullptr));
}

} // namespace

void NullAudio::record(AudioCall call) {
    if (m_record) {
        calls.push_back(std::move(call));
    }
}

void NullAudio::preloadBackgroundMusic(const std::string& path) {
    record({"preloadBackgroundMusic", path});
}

void NullAudio::playBackgroundMusic(const std::string& path, bool loop) {
    record({"playBackgroundMusic", path, loop});
    m_musicPlaying = true;
    m_musicPaused = false;
}

void NullAudio::stopBackgroundMusic() {
    record({"stopBackgroundMusic", ""});
    m_musicPlaying = false;
    m_musicPaused = false;
}

void NullAudio::pauseBackgroundMusic() {
    record({"pauseBackgroundMusic", ""});
    // Only playing music can become paused, so a pause after a stop leaves nothing for a later
    // resume to start.
    if (m_musicPlaying) {
        m_musicPlaying = false;
        m_musicPaused = true;
    }
}

void NullAudio::resumeBackgroundMusic() {
    record({"resumeBackgroundMusic", ""});
    if (m_musicPaused) {
        m_musicPlaying = true;
        m_musicPaused = false;
    }
}

void NullAudio::preloadEffect(const std::string& path) {
    record({"preloadEffect", path});
}

unsigned NullAudio::playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) {
    record({"playEffect", path, loop, pitch, pan, gain});
    return m_nextEffectId++;
}

void NullAudio::stopAllEffects() {
    record({"stopAllEffects", ""});
}

void NullAudio::setBackgroundMusicVolume(float volume) {
    // Clamping comes before the comparison: with the volume at 1, a request for 1.5 becomes 1 and
    // logs nothing.
    volume = std::clamp(volume, 0.0f, 1.0f);
    if (volume != m_musicVolume) {
        m_musicVolume = volume;
        record({"setBackgroundMusicVolume", "", false, 1, 0, volume});
    }
}

void NullAudio::setEffectsVolume(float volume) {
    volume = std::clamp(volume, 0.0f, 1.0f);
    if (volume != m_effectsVolume) {
        m_effectsVolume = volume;
        record({"setEffectsVolume", "", false, 1, 0, volume});
    }
}

std::string NullAudio::callsJson() const {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartArray();
    for (const AudioCall& c : calls) {
        writer.StartObject();
        writer.Key("call");
        writer.String(c.call.c_str(), rapidjson::SizeType(c.call.size()));
        // rfind() with position 0 can match only at the start, making this a prefix test; "play"
        // covers both music and effects.
        if (c.call.rfind("preload", 0) == 0 || c.call.rfind("play", 0) == 0) {
            writer.Key("path");
            writer.String(c.path.c_str(), rapidjson::SizeType(c.path.size()));
        }
        if (c.call == "playBackgroundMusic" || c.call == "playEffect") {
            writer.Key("loop");
            writer.Bool(c.loop);
        }
        if (c.call.rfind("set", 0) == 0) {
            writer.Key("volume");
            writeNumber(writer, c.gain);
        }
        if (c.call == "playEffect") {
            // Spelling out the first pair fixes the list's element type, which the bare braces
            // after it rely on.
            for (auto [key, value] : {std::pair{"pitch", c.pitch}, {"pan", c.pan}, {"gain", c.gain}}) {
                writer.Key(key);
                writeNumber(writer, value);
            }
        }
        writer.EndObject();
    }
    writer.EndArray();
    return std::string(buffer.GetString(), buffer.GetSize());
}

} // namespace eng
