/*
 * Groups log lines into bursts and decides which are shown and which only counted. admit() files
 * each line under its format or its text, and frameEnded() moves the frame clock on and closes or
 * restarts bursts by their age. Both work on the same map, which endAll() empties.
 */
#include "engine/base/LogRepeats.h"

#include <cctype>
#include <cstring>
#include <functional>

#include "engine/base/Log.h"

namespace eng {
namespace {

// Whether the format holds a letter outside its conversions.
bool hasWordsOfItsOwn(const char* format) {
    for (const char* p = format; *p; ++p) {
        if (*p == '%') {
            // Steps over the conversion so that its letter does not count as a word: "%s: %d" has
            // none, "size %d" has one.
            ++p;
            // Flags, width, precision and length, then the conversion itself.
            while (*p && std::strchr("-+ #0123456789.*hlLqjzt", *p)) {
                ++p;
            }
            // The format ended inside a conversion; going on would step past its terminator.
            if (!*p) {
                break;
            }
            continue;
        }
        if (std::isalpha(static_cast<unsigned char>(*p))) {
            return true;
        }
    }
    return false;
}

} // namespace

std::string withThousands(size_t n) {
    std::string digits = std::to_string(n);
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes where a multiple of three digits remains: 1234567 gets one with 6 left and
        // one with 3 left.
        if (i > 0 && (digits.size() - i) % 3 == 0) {
            out += ',';
        }
        out += digits[i];
    }
    return out;
}

LogRepeats::Summary LogRepeats::summaryOf(const Burst& burst) {
    return Summary{"... " + withThousands(burst.counted) + " more like it: " + burst.first, burst.warning};
}

bool LogRepeats::admit(const char* format, const std::string& line, bool warning) {
    // The leading byte keeps a line used as a key apart from a format with the same characters.
    std::string kind = hasWordsOfItsOwn(format) ? std::string(format) : "\x01" + line;
    auto found = m_bursts.find(kind);
    if (found == m_bursts.end()) {
        if (m_bursts.size() >= MOST_KINDS) {
            return true;
        }
        found = m_bursts.emplace(std::move(kind), Burst{}).first;
        found->second.firstFrame = m_frame;
        found->second.first = payloadExcerpt(line);
    }
    Burst& burst = found->second;
    burst.lastFrame = m_frame;
    // One warning in the burst makes its whole summary a warning.
    burst.warning = burst.warning || warning;
    const size_t hash = std::hash<std::string>()(line);
    for (size_t shown : burst.shown) {
        if (shown == hash) {
            ++burst.counted;
            return false;
        }
    }
    // Of 25 different texts in one burst, 10 are shown and 15 counted.
    if (burst.shown.size() < SHOWN_PER_BURST) {
        burst.shown.push_back(hash);
        return true;
    }
    ++burst.counted;
    return false;
}

std::vector<LogRepeats::Summary> LogRepeats::frameEnded() {
    ++m_frame;
    std::vector<Summary> summaries;
    for (auto it = m_bursts.begin(); it != m_bursts.end();) {
        Burst& burst = it->second;
        // A line last seen in frame 100 ends its burst when the clock reaches 161, after 60 quiet
        // frames.
        const bool over = m_frame - burst.lastFrame > QUIET_FRAMES;
        // A long burst with nothing counted has nothing to sum up and simply goes on.
        if (!over && !(m_frame - burst.firstFrame >= LONGEST_BURST && burst.counted > 0)) {
            ++it;
            continue;
        }
        if (burst.counted > 0) {
            summaries.push_back(summaryOf(burst));
        }
        if (over) {
            it = m_bursts.erase(it);
        } else {
            // A burst that goes on starts again: its next lines are shown as a new burst's.
            burst = Burst{{}, 0, m_frame, m_frame, false, burst.first};
            ++it;
        }
    }
    return summaries;
}

std::vector<LogRepeats::Summary> LogRepeats::endAll() {
    std::vector<Summary> summaries;
    for (const auto& [kind, burst] : m_bursts) {
        if (burst.counted > 0) {
            summaries.push_back(summaryOf(burst));
        }
    }
    m_bursts.clear();
    return summaries;
}

} // namespace eng
