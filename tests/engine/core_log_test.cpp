// The log: notes and warnings reach the sink as lines; warnings also reach the warning sink when
// one is set (a window session prints them while the rest goes to its file).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Log.h"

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

} // namespace
