// The recorder's script: its head, frames between inputs, inputs that share a frame, and that
// what it writes is a script the driver reads.
#include <gtest/gtest.h>

#include "Recorder.h"
#include "driver/ScriptParser.h"
#include "support/host_process.h"

namespace {

// A Recorder is driven by hand here, with no game or window: a test opens it with a start, reports
// inputs and finished steps, closes it and reads the file back. The text is compared literally and
// also given to the driver's own parser or checker, so the writer and the reader of scripts cannot
// drift apart unnoticed. sessionLines returns what follows the head; the 14 is the length of the
// marker with its newline, and a text without the marker gives an empty result.
std::string sessionLines(const std::string& text) {
    size_t start = text.find("# the session\n");
    return start == std::string::npos ? "" : text.substr(start + 14);
}

class HostRecorder : public ::testing::Test {
protected:
    host::RecordingStart start() const {
        host::RecordingStart s;
        // The leading space matters: the text lands directly behind "match3" in the head's comment
        // line.
        s.commandLine = " --seed 42 --level 1-2";
        s.seed = 42;
        s.frame = {720, 1152};
        s.level = host::LevelChoice{1, 2};
        // The second value holds a space, a bar, quotes and a semicolon, to test quoting; the
        // third key holds a space, which a script line cannot carry.
        s.store = {
            {"musicbgopen", "bool", "false"}, {"loadMsg", "string", "a b|\"c\";"}, {"bad key", "int", "1"}};
        return s;
    }
    hostproc::TempFolder folder;
    // Initialised from folder, so it has to stay declared after it.
    std::string path = folder.file("rec.txt");
};

TEST_F(HostRecorder, TheHeadSetsUpTheSameStart) {
    host::Recorder recorder;
    std::string error;
    ASSERT_TRUE(recorder.open(path, start(), error)) << error;
    recorder.close();
    std::string text = folder.read("rec.txt");
    EXPECT_NE(text.find("# command line: match3 --seed 42 --level 1-2\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nseed 42\nframe 720x1152\napp-layer none\nlevel 1-2\n"), std::string::npos) << text;
    // The reset comes before the sets, so a replay does not keep keys from an earlier store.
    EXPECT_NE(text.find("\nstore reset\nstore set musicbgopen bool false\n"
                        "store set loadMsg string \"a b|\\\"c\\\";\"\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("# key \"bad key\" cannot be written"), std::string::npos) << text;

    auto parsed = host::driver::parseScript(text);
    ASSERT_FALSE(parsed.error) << parsed.error->message;
    // seed, frame, app-layer, level and store reset are commands 0 to 4, which puts the two sets
    // at 5 and 6. The count is asserted first because the lines below index into the list.
    ASSERT_GE(parsed.commands.size(), 7u);
    EXPECT_EQ(parsed.commands[5].value, "false");
    EXPECT_EQ(parsed.commands[6].value, "a b|\"c\";");
}

TEST_F(HostRecorder, InputsAreSeparatedByTheFramesBetweenThem) {
    host::Recorder recorder;
    std::string error;
    ASSERT_TRUE(recorder.open(path, start(), error));
    // Steps without input add up to one line, "frames 30".
    for (int i = 0; i < 30; ++i) {
        recorder.stepDone();
    }
    // A down takes one step with it, so of the three steps that follow just two are left for
    // "frames 2".
    recorder.touch(eng::TouchPhase::Began, eng::Vec2(85, 213.25f));
    recorder.stepDone(); // the step the down lets pass
    recorder.stepDone();
    recorder.stepDone();
    // Two moves and a release in one frame: the first two wait in the queue.
    recorder.touch(eng::TouchPhase::Moved, eng::Vec2(120.5f, 213));
    recorder.touch(eng::TouchPhase::Moved, eng::Vec2(175, 213));
    recorder.keyReleased(eng::KEY_SPACE);
    recorder.stepDone();
    // A message last in its frame: every input before it is queued and the step is counted.
    recorder.keyReleased(eng::KEY_BACK);
    // The line break inside the message comes out as a space, because a script command has to fit
    // on one line.
    recorder.bridgeIncoming("{\"to_group\":\"group_1\",\n\"calling_method_name\":\"FbStatusCallBack\"}");
    recorder.stepDone();
    recorder.stepDone();
    recorder.background();
    recorder.foreground();
    recorder.boardSet({"12345612", "23456123", "12345612", "23456123", "12345612", "23456123", "12345612",
                       "23456123", "12345612", "23456123"});
    recorder.storeSet("nowsmallLevel", "int", "3");
    recorder.stepDone();
    // No step follows, so the release is written as queued. 0.1f appears as 0.100000001: nine
    // significant digits are enough to read the same float back.
    recorder.touch(eng::TouchPhase::Ended, eng::Vec2(0.1f, 0)); // after the last step
    recorder.close();

    EXPECT_EQ(sessionLines(folder.read("rec.txt")),
              "frames 30\n"
              "down 85 213.25\n"
              "frames 2\n"
              "queue move 120.5 213\n"
              "queue move 175 213\n"
              "key space\n"
              "queue key back\n"
              "bridge {\"to_group\":\"group_1\", \"calling_method_name\":\"FbStatusCallBack\"}\n"
              "frames 2\n"
              "background\n"
              "foreground\n"
              "set-board 12345612 23456123 12345612 23456123 12345612 23456123 12345612 23456123 "
              "12345612 23456123\n"
              "store set nowsmallLevel int 3\n"
              "frames 1\n"
              "queue up 0.100000001 0\n"
              "# end of the session\n");
    // Every line the recorder writes is one a replay takes.
    const std::optional<host::driver::ScriptError> refused =
        host::driver::checkScript(folder.read("rec.txt"), host::driver::ScriptDialect::Recording);
    // The dereference is evaluated only when the check fails, which is when refused holds an
    // error.
    EXPECT_FALSE(refused) << host::driver::formatScriptError(*refused);
}

TEST_F(HostRecorder, AFileThatCannotBeWrittenIsAnError) {
    host::Recorder recorder;
    std::string error;
    EXPECT_FALSE(recorder.open(folder.file("no/such/folder/rec.txt"), start(), error));
    EXPECT_NE(error.find("cannot write the recording"), std::string::npos) << error;
    // After a failed open the recorder still has to accept calls, with no file behind it.
    recorder.stepDone();
    recorder.close();
}

} // namespace
