// The log: notes and warnings reach the sink as lines; warnings also reach the warning sink when
// one is set (a window session prints them while the rest goes to its file).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/LogRepeats.h"

namespace {

class LogTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_previous = eng::setLogSink([this](const std::string& line) { lines.push_back(line); });
        m_previousWarning = eng::setWarningSink(nullptr);
    }
    void TearDown() override {
        eng::setWarningSink(std::move(m_previousWarning));
        eng::setLogSink(std::move(m_previous));
    }
    std::vector<std::string> lines;

private:
    eng::LogSink m_previous;
    eng::LogSink m_previousWarning;
};

TEST_F(LogTest, WarningsReachTheSinkAndTheWarningSinkNotesOnlyTheSink) {
    std::vector<std::string> warnings;
    eng::setWarningSink([&](const std::string& line) { warnings.push_back(line); });
    eng::log("board: %d tiles fell", 3);
    eng::warn("audio: no sound device (%s); running silent", "none");
    eng::warn("store: damaged\n");
    EXPECT_EQ(lines,
              (std::vector<std::string>{"board: 3 tiles fell",
                                        "audio: no sound device (none); running silent", "store: damaged"}));
    EXPECT_EQ(warnings,
              (std::vector<std::string>{"audio: no sound device (none); running silent", "store: damaged"}));
}

TEST_F(LogTest, WithoutAWarningSinkAWarningIsALineLikeAnyOther) {
    eng::warn("file: %s: not found", "tmx/9-9.tmx");
    EXPECT_EQ(lines, (std::vector<std::string>{"file: tmx/9-9.tmx: not found"}));
    // Setting one hands back the one before.
    eng::LogSink first = [](const std::string&) {};
    EXPECT_FALSE(eng::setWarningSink(first));
    EXPECT_TRUE(eng::setWarningSink(nullptr));
}

// Lines that repeat reach an output (a sink that counts repeats) as their first few and then a
// count, once a second of frames has passed without them; a sink that takes every line gets them
// all.
TEST_F(LogTest, RepeatedLinesReachAnOutputOnceAndThenAsACount) {
    std::vector<std::string> shown, warnings;
    eng::setLogSink(eng::LogSink::countingRepeats([&](const std::string& line) { shown.push_back(line); }));
    eng::setWarningSink([&](const std::string& line) { warnings.push_back(line); });
    for (int i = 0; i < 1000; ++i) {
        eng::warn("bridge: dropped message: not JSON (%s)", "Invalid value.");
    }
    for (int i = 0; i < 25; ++i) {
        eng::log("store: key %d saved", i);
    }
    // A format with no words of its own groups only the same text.
    for (const char* line : {"alsa: a", "alsa: a", "alsa: b", "alsa: a"}) {
        eng::log("%s", line);
    }
    std::vector<std::string> first = {"bridge: dropped message: not JSON (Invalid value.)"};
    for (int i = 0; i < 10; ++i) {
        first.push_back("store: key " + std::to_string(i) + " saved");
    }
    first.push_back("alsa: a");
    first.push_back("alsa: b");
    EXPECT_EQ(shown, first);
    for (long frame = 0; frame < eng::LogRepeats::QUIET_FRAMES; ++frame) {
        eng::logFrameEnded();
    }
    EXPECT_EQ(shown.size(), first.size()) << "the bursts last a second of frames";
    eng::logFrameEnded();
    std::vector<std::string> counts(shown.begin() + long(first.size()), shown.end());
    std::sort(counts.begin(), counts.end());
    EXPECT_EQ(counts, (std::vector<std::string>{
                          "... 15 more like it: store: key 0 saved",
                          "... 2 more like it: alsa: a",
                          "... 999 more like it: bridge: dropped message: not JSON (Invalid value.)",
                      }));
    EXPECT_EQ(warnings, (std::vector<std::string>{
                            "bridge: dropped message: not JSON (Invalid value.)",
                            "... 999 more like it: bridge: dropped message: not JSON (Invalid value.)",
                        }));

    // After the burst the line is heard again; a flood that never stops is summed up every
    // minute of frames; a sink that takes every line gets every line.
    shown.clear();
    for (long frame = 0; frame < eng::LogRepeats::LONGEST_BURST; ++frame) {
        eng::log("audio: %s", "the device went away");
        eng::logFrameEnded();
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"audio: the device went away",
                                               "... 3,599 more like it: audio: the device went away"}));
    std::vector<std::string> every;
    eng::setLogSink([&](const std::string& line) { every.push_back(line); });
    for (int i = 0; i < 3; ++i) {
        eng::log("audio: %s", "the device went away");
    }
    EXPECT_EQ(every.size(), 3u);
    EXPECT_EQ(eng::withThousands(793648), "793,648");
    EXPECT_EQ(eng::withThousands(999), "999");
}

} // namespace
