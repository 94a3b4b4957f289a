// The driver's script parser: what each command reads, and the line and message of every kind
// of bad line.
#include <gtest/gtest.h>

#include "driver/KeyNames.h"
#include "driver/ScriptParser.h"
#include "driver/ScriptSetup.h"
#include "engine/core/KeyCode.h"

using host::driver::CommandKind;
using host::driver::parseScript;

namespace {

TEST(DriverParser, ReadsEveryCommandWithItsArguments) {
    auto parsed = parseScript("# a session\n"
                              "frames 30\n"
                              "wait 1.5\n"
                              "\n"
                              "down 100 200.5   # comment after a command\n"
                              "move -3 4e1\n"
                              "up 0 0\n"
                              "tap 400 640\n"
                              "drag 85 213 175 213\n"
                              "drag 1 2 3 4 20\n"
                              "key back\n"
                              "key space\n"
                              "key 17\n"
                              "background\n"
                              "foreground\n"
                              "bridge {\"to_group\":\"group_1\",\"x\":\"#not a comment\"}\n"
                              "dump -\n"
                              "screenshot out/title.PNG\n"
                              "set-board 12345612 23456123 34561234 45612345 56123456 61234561 "
                              "12345612 23456123 34561234 00000000\n"
                              "store set musicbgopen bool false\n"
                              "store set loadMsg string \"a b|#c;\\n\" # trailing comment\n"
                              "store set nowbigLevel int -1\n"
                              "store reset\n");
    // The message is streamed only when the assertion fails, which is when there is an error to
    // read, so following the arrow here never touches an absent one.
    ASSERT_FALSE(parsed.error) << parsed.error->message;
    const auto& c = parsed.commands;
    ASSERT_EQ(c.size(), 21u);
    EXPECT_EQ(c[0].kind, CommandKind::Frames);
    EXPECT_EQ(c[0].count, 30);
    EXPECT_EQ(c[0].line, 2);
    EXPECT_EQ(c[1].kind, CommandKind::Wait);
    EXPECT_DOUBLE_EQ(c[1].seconds, 1.5);
    EXPECT_EQ(c[2].kind, CommandKind::Down);
    EXPECT_EQ(c[2].line, 5);
    EXPECT_FLOAT_EQ(c[2].x, 100);
    EXPECT_FLOAT_EQ(c[2].y, 200.5f);
    EXPECT_FLOAT_EQ(c[3].x, -3);
    // Coordinates are read as floating point, with signs and exponents accepted: 4e1 is 40. They
    // are not held to the screen, as the -3 above shows.
    EXPECT_FLOAT_EQ(c[3].y, 40);
    EXPECT_EQ(c[5].kind, CommandKind::Tap);
    EXPECT_EQ(c[6].kind, CommandKind::Drag);
    // A drag without a fifth number takes the default step count. The next drag gives 20, and both
    // land in count, the field that also holds frames and key codes.
    EXPECT_EQ(c[6].count, host::driver::DEFAULT_DRAG_STEPS);
    EXPECT_FLOAT_EQ(c[6].x2, 175);
    EXPECT_EQ(c[7].count, 20);
    // Key names are turned into codes while parsing, so count holds 6 for "back" and 59 for
    // "space", just as it holds 17 for the bare number.
    EXPECT_EQ(c[8].count, 6);
    EXPECT_EQ(c[9].count, 59);
    EXPECT_EQ(c[10].count, 17);
    EXPECT_EQ(c[11].kind, CommandKind::Background);
    EXPECT_EQ(c[12].kind, CommandKind::Foreground);
    // A bridge line keeps its JSON as written, quotes included. The # inside it must survive,
    // though after the arguments of "down" the same character starts a comment.
    EXPECT_EQ(c[13].text, "{\"to_group\":\"group_1\",\"x\":\"#not a comment\"}");
    EXPECT_EQ(c[14].text, "-");
    EXPECT_EQ(c[15].text, "out/title.PNG");
    ASSERT_EQ(c[16].rows.size(), 10u);
    // Rows stay in script order, top row first. The error messages number them from the bottom
    // instead, so rows[0] is the row they call 9 and rows[9] is their row 0.
    EXPECT_EQ(c[16].rows[0], "12345612");
    EXPECT_EQ(c[16].rows[9], "00000000");
    EXPECT_EQ(c[17].kind, CommandKind::StoreSet);
    EXPECT_EQ(c[17].text, "musicbgopen");
    EXPECT_EQ(c[17].type, "bool");
    EXPECT_EQ(c[17].value, "false");
    // A quoted value is decoded as a JSON string: the outer quotes go, the backslash and n become
    // one newline, and the # within the quotes stays, while the comment after the closing quote is
    // dropped.
    EXPECT_EQ(c[18].value, "a b|#c;\n");
    // The value stays text even for an int, and the type beside it tells how to read it. The
    // parser still checks that the text fits the type, as the bad lines further down show.
    EXPECT_EQ(c[19].value, "-1");
    EXPECT_EQ(c[20].kind, CommandKind::StoreReset);
}

// Each name is checked in both directions: the parser must turn the line into the expected kind
// and code, and keyCommand must turn that code into a line that parses to the same code. A name
// added to only one side fails here.
TEST(DriverParser, KeysAndPadButtonsByName) {
    struct Case {
        const char* line;
        CommandKind kind;
        int code;
    };
    // Letters and digits are expected as offsets from the first of their run: q is the 17th
    // letter, so KEY_A + 16, and digit7 is KEY_0 + 7. Back and escape are separate names, but
    // backspace shares the code of back.
    const Case cases[] = {
        {"key back", CommandKind::Key, eng::KEY_BACK},
        {"key escape", CommandKind::Key, eng::KEY_ESCAPE},
        {"key backspace", CommandKind::Key, eng::KEY_BACK},
        {"key space", CommandKind::Key, eng::KEY_SPACE},
        {"key enter", CommandKind::Key, eng::KEY_ENTER},
        {"key up", CommandKind::Key, eng::KEY_UP},
        {"key down", CommandKind::Key, eng::KEY_DOWN},
        {"key left", CommandKind::Key, eng::KEY_LEFT},
        {"key right", CommandKind::Key, eng::KEY_RIGHT},
        {"key p", CommandKind::Key, eng::KEY_P},
        {"key q", CommandKind::Key, eng::KEY_A + 16},
        {"key digit7", CommandKind::Key, eng::KEY_0 + 7},
        {"key tab", CommandKind::Key, eng::KEY_TAB},
        {"key pagedown", CommandKind::Key, eng::KEY_PAGE_DOWN},
        {"pad a", CommandKind::Pad, eng::KEY_PAD_A},
        {"pad b", CommandKind::Pad, eng::KEY_PAD_B},
        {"pad start", CommandKind::Pad, eng::KEY_PAD_START},
        {"pad up", CommandKind::Pad, eng::KEY_PAD_UP},
        {"pad down", CommandKind::Pad, eng::KEY_PAD_DOWN},
        {"pad left", CommandKind::Pad, eng::KEY_PAD_LEFT},
        {"pad right", CommandKind::Pad, eng::KEY_PAD_RIGHT},
    };
    for (const Case& c : cases) {
        auto parsed = parseScript(c.line);
        ASSERT_FALSE(parsed.error) << c.line;
        ASSERT_EQ(parsed.commands.size(), 1u);
        EXPECT_EQ(parsed.commands[0].kind, c.kind) << c.line;
        EXPECT_EQ(parsed.commands[0].count, c.code) << c.line;
        // A recording writes the key back as the command that makes it (backspace is written as
        // back).
        std::string written = host::driver::keyCommand(c.code);
        // The codes are compared and not the texts, because two names can share a code. "key
        // backspace" comes back as "key back", which differs as text but presses the same key.
        auto again = parseScript(written);
        ASSERT_FALSE(again.error) << written;
        EXPECT_EQ(again.commands[0].count, c.code) << written;
    }
    // keyCommand is given nothing but the code, so it must tell pad buttons from keys by the code
    // alone. A code without a name, such as 17, is written as a number, which the parser also
    // accepts.
    EXPECT_EQ(host::driver::keyCommand(eng::KEY_PAD_A), "pad a");
    EXPECT_EQ(host::driver::keyCommand(eng::KEY_BACK), "key back");
    EXPECT_EQ(host::driver::keyCommand(17), "key 17");
    EXPECT_EQ(host::driver::keyCommand(eng::KEY_Z), "key z");
    auto queued = parseScript("queue pad start\nqueue key enter\n");
    ASSERT_FALSE(queued.error);
    EXPECT_TRUE(queued.commands[0].queued);
    EXPECT_TRUE(queued.commands[1].queued);
}

// The queue prefix only sets a flag: the command behind it keeps its usual kind and arguments, and
// a line without the prefix leaves the flag off. The store line between seed and frame is allowed,
// since it does not run the game.
TEST(DriverParser, QueuedInputAndSetUpLines) {
    auto parsed = parseScript("seed -7\nstore reset\nframe 720x1152\nlevel 2-30\n"
                              "queue down 1 2\nqueue key back\nmove 3 4\n");
    ASSERT_FALSE(parsed.error) << parsed.error->message;
    const auto& c = parsed.commands;
    ASSERT_EQ(c.size(), 7u);
    EXPECT_EQ(c[0].kind, CommandKind::Seed);
    EXPECT_EQ(c[0].seed, -7);
    EXPECT_EQ(c[2].kind, CommandKind::Frame);
    EXPECT_EQ(c[2].count, 720);
    EXPECT_EQ(c[2].count2, 1152);
    EXPECT_EQ(c[3].kind, CommandKind::Level);
    // Commands with a pair of whole numbers share count and count2: width and height for a frame,
    // world and level for a level. So 2-30 is world 2, level 30.
    EXPECT_EQ(c[3].count, 2);
    EXPECT_EQ(c[3].count2, 30);
    EXPECT_TRUE(c[4].queued);
    EXPECT_EQ(c[4].kind, CommandKind::Down);
    EXPECT_TRUE(c[5].queued);
    EXPECT_EQ(c[5].count, 6);
    EXPECT_FALSE(c[6].queued);
}

TEST(DriverParser, SetUpLinesComeOffTheHeadAndWinOverTheCommandLine) {
    auto parsed = parseScript("store reset\nseed 5\nframe 540x960\nlevel 1-3\n"
                              "store set a int 1\nframes 2\nstore set b int 2\n");
    ASSERT_FALSE(parsed.error);
    std::vector<host::driver::Command> commands = parsed.commands;
    // takeSetup removes what it takes from the vector it is given, so it works on a copy. It stops
    // at the first line that runs the game: "store reset" and "store set a" are the two store
    // lines taken, and "frames 2" and "store set b" are left.
    host::driver::ScriptSetup setup = host::driver::takeSetup(commands);
    EXPECT_EQ(setup.storeLines.size(), 2u);
    EXPECT_EQ(setup.seed, 5);
    ASSERT_TRUE(setup.frame);
    EXPECT_EQ(setup.frame->width, 540);
    ASSERT_TRUE(setup.level);
    EXPECT_EQ(setup.level->level, 3);
    ASSERT_EQ(commands.size(), 2u); // the later store line stays in the play
    EXPECT_EQ(commands[0].kind, CommandKind::Frames);

    // The options stand for the command line. Where both give a value the script wins, seed 5 over
    // 9 and height 960 over 1280, while the save folder, which the script does not set, must come
    // through unchanged.
    host::Options options;
    options.seed = 9;
    options.frame = host::FrameSize{800, 1280};
    options.saveDir = "/s";
    host::Options merged = host::driver::applySetup(options, setup);
    EXPECT_EQ(merged.seed, 5);
    EXPECT_EQ(merged.frame->height, 960);
    EXPECT_EQ(merged.level->world, 1);
    EXPECT_EQ(merged.saveDir, "/s");
}

TEST(DriverParser, EmptyAndCommentOnlyScriptsHaveNoCommands) {
    for (const char* text : {"", "\n\n", "# only a comment\n   # another\n", "  \t \r\n"}) {
        auto parsed = parseScript(text);
        EXPECT_FALSE(parsed.error) << text;
        EXPECT_TRUE(parsed.commands.empty()) << text;
    }
}

// The carriage return must not stick to the last word, or "2" would no longer read as a frame
// count. The tap has no newline after it and must still be parsed.
TEST(DriverParser, AcceptsWindowsLineEndsAndNoFinalNewline) {
    auto parsed = parseScript("frames 2\r\ntap 1 2");
    ASSERT_FALSE(parsed.error);
    ASSERT_EQ(parsed.commands.size(), 2u);
    EXPECT_EQ(parsed.commands[1].kind, CommandKind::Tap);
}

// The line counts from 1, and the message is the whole text without the "script:N:" prefix, which
// formatScriptError adds.
struct BadLine {
    const char* script;
    int line;
    const char* message;
};

TEST(DriverParser, BadLinesStopWithTheirLineAndAMessage) {
    // A wrong number of words usually gives the usage line, as for "frames 1 2", and a bad value
    // is quoted back, as for "frames -1". Names are case-sensitive, so "Frames" is unknown. Cases
    // of several lines put good ones first, to show that the error carries the number of the bad
    // line.
    const BadLine cases[] = {
        {"jump 1 2", 1, "unknown command \"jump\""},
        {"frames 1\n\nFrames 2", 3, "unknown command \"Frames\""},
        {"frames", 1, "usage: frames N"},
        {"frames 1 2", 1, "usage: frames N"},
        {"frames -1", 1, "frames: \"-1\" is not a frame count from 0 to 100000000"},
        {"frames 2.5", 1, "frames: \"2.5\" is not a frame count from 0 to 100000000"},
        {"frames 99999999999", 1, "frames: \"99999999999\" is not a frame count from 0 to 100000000"},
        {"wait", 1, "usage: wait SECONDS"},
        {"wait soon", 1, "wait: \"soon\" is not a number of seconds from 0 to 1000000"},
        {"wait -1", 1, "wait: \"-1\" is not a number of seconds from 0 to 1000000"},
        {"wait nan", 1, "wait: \"nan\" is not a number of seconds from 0 to 1000000"},
        {"down 1", 1, "usage: down X Y"},
        {"move 1 2 3", 1, "usage: move X Y"},
        {"up x 2", 1, "up: \"x\" is not a number"},
        {"tap 1 inf", 1, "tap: \"inf\" is not a number"},
        {"tap 1,2", 1, "usage: tap X Y"},
        {"drag 1 2 3", 1, "usage: drag X1 Y1 X2 Y2 [STEPS]"},
        {"drag 1 2 3 4 0", 1, "drag: steps must be from 1 to 10000, not \"0\""},
        {"drag 1 2 3 4 1.5", 1, "drag: steps must be from 1 to 10000, not \"1.5\""},
        {"drag 1 2 a 4", 1, "drag: \"a\" is not a number"},
        {"key", 1, "usage: key back|escape|space|enter|up|down|left|right|p|tab|shift|ctrl|delete|insert|home|end|pageup|pagedown|a..z|digit0..digit9|CODE"},
        {"key enter now", 1, "usage: key back|escape|space|enter|up|down|left|right|p|tab|shift|ctrl|delete|insert|home|end|pageup|pagedown|a..z|digit0..digit9|CODE"},
        {"key tabs", 1, "key: \"tabs\" is not a key name or a key code"},
        {"key Enter", 1, "key: \"Enter\" is not a key name or a key code"},
        {"key -4", 1, "key: \"-4\" is not a key name or a key code"},
        {"pad", 1, "usage: pad a|b|start|up|down|left|right"},
        {"pad x", 1, "pad: \"x\" is not a button (a|b|start|up|down|left|right)"},
        {"pad 1000", 1, "pad: \"1000\" is not a button (a|b|start|up|down|left|right)"},
        {"background now", 1, "usage: background"},
        {"foreground 1", 1, "usage: foreground"},
        {"bridge", 1, "usage: bridge JSON"},
        {"bridge   ", 1, "usage: bridge JSON"},
        {"dump", 1, "usage: dump FILE|-"},
        {"dump a b", 1, "usage: dump FILE|-"},
        {"screenshot shot.jpg", 1, "usage: screenshot FILE.png"},
        {"screenshot .png", 1, "usage: screenshot FILE.png"},
        {"screenshot", 1, "usage: screenshot FILE.png"},
        {"set-board 12345612", 1,
         "set-board needs ten rows of eight digits 0-6, top row first (got 1 words)"},
        {"set-board 12345612 23456123 34561234 45612345 56123456 61234561 12345612 23456123 34561234 0000000",
         1, "set-board: row 0 \"0000000\" is not eight digits 0-6"},
        {"set-board 12345672 23456123 34561234 45612345 56123456 61234561 12345612 23456123 34561234 "
         "00000000",
         1, "set-board: row 9 \"12345672\" is not eight digits 0-6"},
        {"store", 1, "usage: store set KEY int|bool|string VALUE, or store reset"},
        {"store get x", 1, "usage: store set KEY int|bool|string VALUE, or store reset"},
        {"store reset all", 1, "usage: store set KEY int|bool|string VALUE, or store reset"},
        {"store set k", 1, "usage: store set KEY int|bool|string VALUE, or store reset"},
        {"store set k int", 1, "usage: store set KEY int|bool|string VALUE, or store reset"},
        {"store set k float 1", 1, "store: the type is int, bool or string, not \"float\""},
        {"store set k int one", 1, "store: \"one\" is not an int"},
        {"store set k int 3000000000", 1, "store: \"3000000000\" is not an int"},
        {"store set k bool yes", 1, "store: \"yes\" is not a bool (true or false)"},
        {"store set k string two words", 1,
         "store: a string value is one word or a JSON string in double quotes"},
        {"store set k string \"open", 1, "store: the string value has no closing quote"},
        {"store set k string \"a\" b", 1, "store: unexpected text after the string value"},
        {"store set k string \"bad \\q escape\"", 1, "store: the string value is not a valid JSON string"},
        {"queue", 1, "usage: queue down|move|up X Y, queue key NAME|CODE or queue pad BUTTON"},
        {"queue tap 1 2", 1, "queue: only down, move, up, key and pad can be queued"},
        {"queue down 1", 1, "usage: down X Y"},
        {"seed", 1, "usage: seed N"},
        {"app-layer phone", 1, "usage: app-layer desktop|stdio|none"},
        {"seed 1.5", 1, "seed: \"1.5\" is not an integer"},
        {"frame 800", 1, "frame: \"800\" is not WIDTHxHEIGHT in pixels (1 to 16384)"},
        {"level 0-1", 1, "level: \"0-1\" is not WORLD-LEVEL (1-1 to 3-30)"},
        {"store reset\nseed 1\nframes 1\nlevel 1-2", 4,
         "level: seed, frame, level and app-layer lines must come before every line that runs the game"},
        {"tap 1 1\nseed 4", 2,
         "seed: seed, frame, level and app-layer lines must come before every line that runs the game"},
    };
    for (const BadLine& c : cases) {
        auto parsed = parseScript(c.script);
        // A script that parses by mistake ends the whole test here, because the checks below read
        // the error. A wrong line or message only marks its case as failed, and the loop goes on.
        ASSERT_TRUE(parsed.error) << c.script;
        EXPECT_EQ(parsed.error->line, c.line) << c.script;
        EXPECT_EQ(parsed.error->message, c.message) << c.script;
    }
}

TEST(DriverParser, ErrorsReadAsScriptLineMessage) {
    auto parsed = parseScript("frames 1\nfly\n");
    ASSERT_TRUE(parsed.error);
    EXPECT_EQ(host::driver::formatScriptError(*parsed.error), "script:2: unknown command \"fly\"");
}

TEST(DriverParser, ArbitraryBytesNeverCrash) {
    std::string noise;
    unsigned state = 12345;
    for (int i = 0; i < 20000; ++i) {
        // Unsigned arithmetic wraps by definition and the start value is fixed, so each run parses
        // the same bytes and a failure can be repeated.
        state = state * 1103515245u + 12345u;
        noise.push_back(static_cast<char>(state >> 16));
        // Random bytes alone would hardly ever spell a command, so every 97th step starts a store
        // line that breaks off after a quote and a backslash. The next random byte then falls
        // where an escape is expected, deep inside the string reader.
        if (i % 97 == 0) {
            noise += "\nstore set k string \"\\";
        }
    }
    auto parsed = parseScript(noise);
    // Getting this far is the main result. The parser must also account for the text, with either
    // an error or at least one command.
    EXPECT_TRUE(parsed.error || !parsed.commands.empty() || noise.empty());
}

} // namespace
