// The real program under lines that repeat and text that is not UTF-8: a peer that says the same
// wrong thing thousands of times is heard once and then counted, a note of broken bytes shows one
// replacement character per bad sequence and names the missing glyph once, and a dump stays
// JSON (valid UTF-8) whatever bytes the store's keys and the log hold.
#include <gtest/gtest.h>

#include <string>

#include "engine/base/Utf8.h"
#include "support/host_json.h"
#include "support/host_process.h"

namespace {

size_t occurrences(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

TEST(Floods, APeerRepeatingItselfIsHeardOnceAndThenCounted) {
    hostproc::TempFolder folder;
    std::string peer;
    for (int i = 0; i < 2000; ++i) {
        peer += "hello from the peer\n";
    }
    const std::string command = "exec '" + std::string(MATCH3_BINARY) +
                                "' --headless --app-layer stdio --save-dir '" + folder.file("save") +
                                "' --script '" + folder.write("s.txt", "frames 5\nwait 3\n") + "' < '" +
                                folder.write("peer.txt", peer) + "'";
    hostproc::Result run = hostproc::run("/bin/sh", {"-c", command}, "", {"SDL_AUDIODRIVER=dummy"});
    ASSERT_EQ(run.exitCode, 0) << run.err.substr(0, 2000);
    EXPECT_EQ(occurrences(run.err, "bridge: dropped message: not JSON"), 2u) << run.err.substr(0, 3000);
    EXPECT_NE(run.err.find("\n... 1,999 more like it: bridge: dropped message: not JSON"), std::string::npos)
        << run.err.substr(0, 3000);
}

TEST(Floods, ANoteOfBrokenBytesShowsOneReplacementPerBadSequenceAndTheDumpStaysUtf8) {
    hostproc::TempFolder folder;
    auto note = [](const std::string& text) {
        return "bridge {\"to_group\":\"GamePanels\",\"calling_method_name\":\"showNotice\","
               "\"calling_method_params\":{\"text\":\"" +
               text + "\"}}\nframes 2\ndump -\n";
    };
    // A three-byte character cut short, an overlong '/', a surrogate, a value past U+10FFFF, each
    // eight times (a note has at most 200 bytes); as many question marks (the font's stand-in)
    // for comparison.
    std::string broken, marks;
    for (int i = 0; i < 8; ++i) {
        broken += "\xE2\x98"
                  " \xC0\xAF \xED\xA0\x80 \xF4\x90\x80\x80 ";
        marks += "? ? ? ? ";
    }
    const std::string script = "store set key\xC3(of-bytes int 1\nframes 30\n" + note("a" + broken + "b") +
                               note("a" + marks + "b") + note(broken);
    hostproc::Result run = hostproc::match3({"--save-dir", folder.file("save"), "--app-layer", "none",
                                             "--script", folder.write("s.txt", script)});
    ASSERT_EQ(run.exitCode, 0) << run.err.substr(0, 2000);
    const size_t split = run.out.find('\n');
    ASSERT_NE(split, std::string::npos);
    const std::string first = run.out.substr(0, split);
    const std::string second = run.out.substr(split + 1, run.out.find('\n', split + 1) - split - 1);
    EXPECT_EQ(eng::validUtf8(run.out), run.out) << "dumps are UTF-8";
    rapidjson::Document shown = hostjson::parse(first), compared = hostjson::parse(second);
    const rapidjson::Value* plate = hostjson::findTag(shown["nodes"], 7001);
    const rapidjson::Value* other = hostjson::findTag(compared["nodes"], 7001);
    ASSERT_TRUE(plate && other);
    const rapidjson::Value& label = (*plate)["children"][0];
    EXPECT_EQ(label["width"].GetDouble(), (*other)["children"][0]["width"].GetDouble());
    EXPECT_EQ(std::string(label["text"].GetString()).substr(0, 8), "a\xEF\xBF\xBD \xEF\xBF\xBD");
    EXPECT_TRUE(shown["store"].HasMember("key\xEF\xBF\xBD(of-bytes"));
    // The missing glyph once, however many characters and texts need it.
    EXPECT_EQ(occurrences(run.err, "no glyph for U+FFFD"), 1u) << run.err.substr(0, 2000);
    EXPECT_EQ(occurrences(run.err, "font_FFFD"), 0u) << run.err.substr(0, 2000);
}

} // namespace
