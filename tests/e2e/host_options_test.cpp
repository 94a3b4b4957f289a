// The command line: what each option sets, and the one-line error of every bad one.
#include <gtest/gtest.h>

#include "Options.h"

using host::AppLayerKind;
using host::parseOptions;
using host::Subcommand;

namespace {

// The tests hand parseOptions a list of words without a program name and read back ok() and
// options for an accepted line, or error for a refused one. The first ones cover plain options,
// the middle ones options that change each other's meaning and the two subcommands that take over
// the words behind them. The last one runs a table of whole lines against exact messages. The
// tests share no state, so their order does not matter.
TEST(HostOptions, NoArgumentsPlayInAWindowWithTheDefaults) {
    auto r = parseOptions({});
    ASSERT_TRUE(r.ok());
    EXPECT_FALSE(r.options.headless);
    EXPECT_EQ(r.options.appLayer, AppLayerKind::Desktop);
    EXPECT_EQ(r.options.subcommand, Subcommand::None);
    EXPECT_FALSE(r.options.seed);
    EXPECT_FALSE(r.options.frame);
}

TEST(HostOptions, ReadsEveryOptionInBothSpellings) {
    // The line mixes "--name value" with "--name=value". The -42 shows that the word after --seed
    // is taken as its value even though it starts with a dash.
    auto r = parseOptions({"--assets", "/a", "--save-dir=/s", "--seed", "-42", "--app-layer=stdio", "--frame",
                           "720x1152", "--level", "2-7", "--record", "rec.txt", "--fullscreen"});
    ASSERT_TRUE(r.ok()) << r.error;
    const auto& o = r.options;
    EXPECT_EQ(o.assetsDir, "/a");
    EXPECT_EQ(o.saveDir, "/s");
    EXPECT_EQ(o.seed, -42);
    EXPECT_EQ(o.appLayer, AppLayerKind::Stdio);
    // frame and level may be absent, so their presence is asserted before the arrows below reach
    // into them.
    ASSERT_TRUE(o.frame);
    EXPECT_EQ(o.frame->width, 720);
    EXPECT_EQ(o.frame->height, 1152);
    ASSERT_TRUE(o.level);
    // World comes first: "2-7" is world 2, level 7.
    EXPECT_EQ(o.level->world, 2);
    EXPECT_EQ(o.level->level, 7);
    EXPECT_EQ(o.recordPath, "rec.txt");
    EXPECT_TRUE(o.fullscreen);
}

TEST(HostOptions, AScriptMeansAHeadlessRun) {
    auto r = parseOptions({"--script", "-"});
    ASSERT_TRUE(r.ok());
    EXPECT_TRUE(r.options.headless);
    EXPECT_EQ(r.options.scriptPath, "-");
    // Unless it plays in a window; a recording replays in a window unless headless, and a script
    // after it goes on headless.
    struct Case {
        std::vector<std::string> args;
        bool headless;
    };
    // The same option can end either way: --replay alone gives a window, but with --script behind
    // it the run is headless. The failure message prints args[0] and args[1], so a new case needs
    // at least two words.
    for (const Case& c :
         {Case{{"--window", "--script", "s.txt"}, false}, Case{{"--replay", "bug.txt"}, false},
          Case{{"--headless", "--replay", "bug.txt"}, true},
          Case{{"--replay", "bug.txt", "--script", "s.txt"}, true}}) {
        r = parseOptions(c.args);
        ASSERT_TRUE(r.ok()) << r.error;
        EXPECT_EQ(r.options.headless, c.headless) << c.args[0] << " " << c.args[1];
    }
    EXPECT_EQ(parseOptions({"--replay", "bug.txt"}).options.replayPath, "bug.txt");
    EXPECT_TRUE(parseOptions({"--help"}).options.help);
    EXPECT_TRUE(parseOptions({"-h"}).options.help);
    EXPECT_TRUE(parseOptions({"--version"}).options.version);
    EXPECT_FALSE(parseOptions({"--version=1"}).ok());
}

TEST(HostOptions, StoreTakesItsWordsAndTheSaveFolderOnEitherSide) {
    // The last word holds a space and leading dashes, and still stays one argument of store
    // instead of being refused as an unknown option.
    auto r = parseOptions({"--save-dir", "/s1", "store", "set", "loadMsg", "string", "--odd value"});
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.options.subcommand, Subcommand::Store);
    EXPECT_EQ(r.options.subcommandArgs,
              (std::vector<std::string>{"set", "loadMsg", "string", "--odd value"}));

    // Behind store, --save-dir is still read as an option and taken out of the words, so
    // subcommandArgs keeps just "list".
    r = parseOptions({"store", "list", "--save-dir", "/s2"});
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.options.saveDir, "/s2");
    EXPECT_EQ(r.options.subcommandArgs, std::vector<std::string>{"list"});
}

TEST(HostOptions, BotGetsEverythingAfterItUntouched) {
    // Unlike store, bot ends the parsing: --levels is not looked up as an option, and the later
    // "store" does not change the subcommand.
    auto r = parseOptions({"--assets", "/a", "bot", "--levels", "1-1", "store"});
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.options.subcommand, Subcommand::Bot);
    EXPECT_EQ(r.options.assetsDir, "/a");
    EXPECT_EQ(r.options.subcommandArgs, (std::vector<std::string>{"--levels", "1-1", "store"}));
}

struct BadCommandLine {
    std::vector<std::string> args;
    const char* error;
};

TEST(HostOptions, BadCommandLinesGiveOneClearLine) {
    // The numeric rows sit just outside the ranges: 0x100 has a width below 1, 4-1 a world above
    // 3, 1-31 a level above 30. An unknown option is quoted without its value, so --speed and
    // --speed=3 give the same message.
    const BadCommandLine cases[] = {
        {{"--speed"}, "unknown option \"--speed\" (see --help)"},
        {{"--speed=3"}, "unknown option \"--speed\" (see --help)"},
        {{"-x"}, "unknown option \"-x\" (see --help)"},
        {{"play"}, "unknown command \"play\" (see --help)"},
        {{"--assets"}, "--assets needs a value"},
        {{"--assets="}, "--assets needs a value"},
        {{"--headless=yes"}, "--headless takes no value"},
        {{"--seed", "abc"}, "--seed needs an integer, not \"abc\""},
        {{"--seed", "12x"}, "--seed needs an integer, not \"12x\""},
        {{"--app-layer", "android"}, "--app-layer is desktop, stdio or none, not \"android\""},
        {{"--frame", "800"}, "--frame needs WIDTHxHEIGHT in pixels (1 to 16384), not \"800\""},
        {{"--frame", "0x100"}, "--frame needs WIDTHxHEIGHT in pixels (1 to 16384), not \"0x100\""},
        {{"--frame", "800x1280x3"}, "--frame needs WIDTHxHEIGHT in pixels (1 to 16384), not \"800x1280x3\""},
        {{"--level", "4-1"}, "--level needs WORLD-LEVEL (1-1 to 3-30), not \"4-1\""},
        {{"--level", "1-31"}, "--level needs WORLD-LEVEL (1-1 to 3-30), not \"1-31\""},
        {{"--level", "1"}, "--level needs WORLD-LEVEL (1-1 to 3-30), not \"1\""},
        {{"--save-dir", "s", "--replay", "b"},
         "--replay plays on a store of its own (the recording's); it cannot be combined with --save-dir"},
        {{"--window"}, "--window goes with --script (it plays the script in a window)"},
        {{"--window", "--headless", "--script", "a"}, "--window and --headless cannot be combined"},
        {{"--window", "--script", "a", "--fullscreen"}, ""},
        {{"--script", "-", "--app-layer", "stdio"},
         "--script - and --app-layer stdio both read standard input; give the script as a file"},
        {{"--headless", "--fullscreen"},
         "--fullscreen needs a window; it cannot be combined with --headless"},
        {{"store", "list", "--headless"}, "store takes only --save-dir (and --assets)"},
    };
    for (const BadCommandLine& c : cases) {
        auto r = parseOptions(c.args);
        // The whole message is compared, so rewording one in the parser means changing its row
        // here. args[0] labels a failure, so a row needs at least one word.
        EXPECT_EQ(r.error, c.error) << c.args[0];
    }
}

} // namespace
