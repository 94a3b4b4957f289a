// Numbers as text both ways: the strict reader of script and command-line words, and the audio
// record of a dump, which prints a float with as few digits as read back the same.
#include <gtest/gtest.h>

#include <string>

#include "TextParse.h"
#include "engine/backend/null/NullAudio.h"

namespace {

TEST(NumberText, ReadsFiniteDecimalWordsOnly) {
    struct Case {
        const char* word;
        bool read;
        double value;
    } cases[] = {
        {"1.5", true, 1.5},  {"-3", true, -3},     {"2e1", true, 20},   {"2E-1", true, 0.2},
        {".5", true, 0.5},   {"5.", true, 5},      {"0", true, 0},      {"1e+2", true, 100},
        {"", false, 0},      {"-", false, 0},      {".", false, 0},     {"+1", false, 0},
        {" 1", false, 0},    {"1 ", false, 0},     {"1e", false, 0},    {"1e+", false, 0},
        {"0x10", false, 0},  {"nan", false, 0},    {"inf", false, 0},   {"-infinity", false, 0},
        {"1e400", false, 0}, {"1e-400", false, 0}, {"1.2.3", false, 0}, {"1,5", false, 0},
    };
    for (const Case& c : cases) {
        std::optional<double> value = host::parseNumber(c.word);
        EXPECT_EQ(value.has_value(), c.read) << '"' << c.word << '"';
        if (value && c.read) {
            EXPECT_DOUBLE_EQ(*value, c.value) << c.word;
        }
    }
}

TEST(NumberText, AudioRecordPrintsTheShortestFloat) {
    eng::NullAudio audio;
    for (float pitch : {1.0f, 0.3f, 1.1f, 0.123456789f, 2.5e-5f}) {
        audio.playEffect("music/point.mp3", false, pitch, 0.0f, 1.0f);
    }
    std::string json = audio.callsJson();
    for (const char* text : {"\"pitch\":1,", "\"pitch\":0.3,", "\"pitch\":1.1,", "\"pitch\":0.12345679,",
                             "\"pitch\":0.000025,"}) {
        EXPECT_NE(json.find(text), std::string::npos) << text << " in " << json;
    }
}

} // namespace
