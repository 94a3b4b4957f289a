// The log: a line longer than the engine's limit is cut at a character and says how much went,
// and the lines a run keeps for its dumps are the newest ones, within a count and a size, with
// the others counted.
#include <gtest/gtest.h>

#include <string>

#include "LogCapture.h"
#include "LogRing.h"
#include "engine/base/Log.h"

namespace {

TEST(HostLog, ALongLineIsCutAtACharacterAndSaysHowMuchWent) {
    host::LogCapture capture(false);
    std::string e = "\xC3\xA9"; // two bytes
    std::string text;
    for (int i = 0; i < 5000; ++i) {
        text += e;
    }
    eng::log("x%s", text.c_str()); // one byte, then 10000: the cut falls inside a character
    eng::log("short");
    std::vector<std::string> lines = capture.lines();
    ASSERT_EQ(lines.size(), 2u);
    const std::string note = " [5906 more bytes not logged]";
    ASSERT_EQ(lines[0].size(), 4095 + note.size());
    EXPECT_EQ(lines[0].substr(0, 3), "x" + e);
    EXPECT_EQ(lines[0].substr(4095), note);
    EXPECT_EQ(lines[0].substr(4093, 2), e) << "no character is split";
    EXPECT_EQ(lines[1], "short");

    // Control characters, written out four times as long, keep the line within its length.
    eng::log("%s", std::string(100000, '\x1b').c_str());
    lines = capture.lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[2].substr(0, 8), "\\x1B\\x1B");
    EXPECT_LE(lines[2].size(), eng::MAX_LOG_LINE + std::string(" [99000 more bytes not logged]").size());
    EXPECT_NE(lines[2].find(" more bytes not logged]"), std::string::npos);
}

TEST(HostLog, TheLinesKeptAreTheNewestWithinACountAndASize) {
    host::LogRing ring;
    const size_t added = host::LogRing::MAX_LINES + 2500;
    for (size_t i = 0; i < added; ++i) {
        ring.add("line " + std::to_string(i));
    }
    std::vector<std::string> lines = ring.lines();
    ASSERT_EQ(lines.size(), host::LogRing::MAX_LINES);
    EXPECT_EQ(lines.front(), "line 2500");
    EXPECT_EQ(lines.back(), "line " + std::to_string(added - 1));
    EXPECT_EQ(ring.dropped(), 2500u);

    // Long lines: the size bound holds first.
    std::string long4k(4096, 'l');
    for (int i = 0; i < 2000; ++i) {
        ring.add(long4k);
    }
    size_t bytes = 0;
    for (const std::string& line : ring.lines()) {
        bytes += line.size();
    }
    EXPECT_LE(bytes, host::LogRing::MAX_BYTES);
    EXPECT_GT(bytes, host::LogRing::MAX_BYTES - 4096);
    EXPECT_EQ(ring.dropped() + ring.lines().size(), added + 2000);
}

} // namespace
