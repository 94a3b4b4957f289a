// The match3 program from the outside: option errors, --help and the store command's round trip.
#include <gtest/gtest.h>

#include "support/host_process.h"

namespace {

using hostproc::match3;

// One line on stderr that starts with the program's name.
void expectOneErrorLine(const hostproc::Result& r, const std::string& contains) {
    EXPECT_EQ(r.exitCode, 2) << r.err;
    // A backward search from position 0 can match only at the very start, so this is a prefix
    // test.
    EXPECT_EQ(r.err.rfind("match3: ", 0), 0u) << r.err;
    // A usage text or a second message printed after the error would add newlines and fail here.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_NE(r.err.find(contains), std::string::npos) << r.err;
    EXPECT_TRUE(r.out.empty()) << r.out;
}

TEST(HostCli, BadCommandLinesExitWithTwoAndOneLine) {
    hostproc::TempFolder save;
    // Each command line is paired with a fragment of its message, not the whole line, because
    // expectOneErrorLine looks for it with find.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"--bogus"}, "unknown option \"--bogus\""},
        {{"--seed", "x"}, "--seed needs an integer"},
        {{"--frame", "12"}, "--frame needs WIDTHxHEIGHT"},
        {{"fly"}, "unknown command \"fly\""},
        {{"--assets", "/nonexistent/assets", "--headless", "--save-dir", save.path()},
         "assets folder not found: /nonexistent/assets"},
        {{"--save-dir", save.path(), "store"}, "store needs list, get KEY"},
        {{"--save-dir", save.path(), "store", "set", "k", "int", "many"}, "\"many\" is not an int"},
        {{"--save-dir", save.path(), "store", "set", "k", "colour", "red"},
         "the type is int, bool or string"},
        {{"--save-dir", save.path(), "store", "get"}, "store needs list, get KEY"},
    };
    for (const auto& [args, message] : cases) {
        // The trace shows just the first word, so the four cases that begin with --save-dir look
        // alike in it; the expected message tells them apart.
        SCOPED_TRACE(args[0]);
        expectOneErrorLine(match3(args), message);
    }
}

TEST(HostCli, NoDisplayTellsHowToRunHeadless) {
    hostproc::TempFolder save;
    // This goes through run, not match3, because the case needs its own environment: a driver name
    // SDL does not have makes its video start fail even on a machine with a display.
    auto r = hostproc::run(
        MATCH3_BINARY, {"--assets", MATCH3_ASSETS, "--save-dir", save.path()}, "",
        {"SDL_VIDEODRIVER=no-such-driver", "SDL_AUDIODRIVER=dummy", "XDG_STATE_HOME=" + save.file("state")});
    expectOneErrorLine(r, "run without a window with --headless");
}

TEST(HostCli, AnInvisibleFallbackWindowIsNoDisplay) {
    // With no display to reach SDL falls back to its offscreen driver; that is no window either.
    hostproc::TempFolder save;
    auto r = hostproc::run(MATCH3_BINARY, {"--save-dir", save.path()}, "",
                           {"SDL_VIDEODRIVER=", "DISPLAY=", "WAYLAND_DISPLAY=", "SDL_AUDIODRIVER=dummy",
                            "XDG_STATE_HOME=" + save.file("state")});
    // expectOneErrorLine does not fit here: it wants the program's name at the very start of
    // stderr and a single newline in all of it.
    EXPECT_EQ(r.exitCode, 2) << r.err;
    // Display libraries may say something of their own first; ours is the last line.
    EXPECT_NE(r.err.find("match3: no display ("), std::string::npos) << r.err;
    // The tail from the last "match3: " must have its first newline as its final character. For
    // "noise\nmatch3: no display (x)\n" the tail is 23 characters long and its newline is at index
    // 22, which passes; any line after ours would put a newline earlier and fail.
    EXPECT_EQ(r.err.substr(r.err.rfind("match3: ")).find('\n'),
              r.err.substr(r.err.rfind("match3: ")).size() - 1);
}

TEST(HostCli, HelpListsTheOptions) {
    auto r = match3({"--help"});
    EXPECT_EQ(r.exitCode, 0);
    for (const char* option :
         {"--assets", "--save-dir", "--seed", "--app-layer", "--headless", "--script", "--frame",
          "--fullscreen", "--level", "--record", "--replay", "--window", "--verbose", "store list"}) {
        EXPECT_NE(r.out.find(option), std::string::npos) << option;
    }
    // And how to play.
    const size_t controls = r.out.find("\ncontrols:\n");
    // An assertion, because the position is where the searches below start; from npos each of them
    // would fail and bury the real cause.
    ASSERT_NE(controls, std::string::npos) << r.out;
    for (const char* control : {"drag a tile to its neighbour", "click or tap", "Escape, Backspace, Space, B",
                                "arrows, D-pad, left stick", "Enter, A", "P, Start"}) {
        // The search starts at the heading, so the same words among the options above it do not
        // count.
        EXPECT_NE(r.out.find(control, controls), std::string::npos) << control;
    }
}

// A command whose answer is lost (a full disk) has not done its work: exit status 1.
TEST(HostCli, ACommandWhoseOutputIsLostExitsWithOne) {
    hostproc::TempFolder save;
    // The key has to exist before the "store get" case: a missing key also exits with 1, and that
    // case would then pass without any output being lost.
    ASSERT_EQ(match3({"--save-dir", save.path(), "store", "set", "score1-3", "int", "3"}).exitCode, 0);
    struct Case {
        std::string words;
        std::string redirect;
    };
    // On Linux each write to /dev/full fails with "no space left". A program that buffers its
    // output may learn of it only when it flushes, so these cases hold only if the result of that
    // last flush reaches the exit status.
    const Case cases[] = {
        {"--save-dir '" + save.path() + "' store list", "> /dev/full"},
        {"--save-dir '" + save.path() + "' store get score1-3", "> /dev/full"},
        {"--help", "> /dev/full"},
        {"--version", "> /dev/full"},
        {"--assets '" MATCH3_ASSETS "' check", "> /dev/full"},
    };
    for (const Case& c : cases) {
        // The redirection needs a shell. With exec the program takes the shell's place, so the
        // exit code is its own, and stderr stays connected for the failure message.
        hostproc::Result r = hostproc::run(
            "/bin/sh", {"-c", "exec '" + std::string(MATCH3_BINARY) + "' " + c.words + " " + c.redirect});
        EXPECT_EQ(r.exitCode, 1) << c.words << "\n" << r.err;
        // The same commands with somewhere to write succeed.
        EXPECT_EQ(hostproc::run("/bin/sh", {"-c", "exec '" + std::string(MATCH3_BINARY) + "' " + c.words +
                                                      " > /dev/null 2>&1"})
                      .exitCode,
                  0)
            << c.words;
    }
}

TEST(HostCli, StoreRoundTripsEveryType) {
    hostproc::TempFolder save;
    // Puts the save folder and the store command in front of the words. Each call is a new
    // process, so a value set by one call and read by the next has to come from the save folder.
    auto store = [&save](std::vector<std::string> words) {
        words.insert(words.begin(), {"--save-dir", save.path(), "store"});
        return match3(words);
    };
    EXPECT_EQ(store({"list"}).out, "");
    EXPECT_EQ(store({"set", "score1-3", "int", "3"}).exitCode, 0);
    EXPECT_EQ(store({"set", "musicbgopen", "bool", "false"}).exitCode, 0);
    // The value holds separators, a space and a double dash; it has to come back as one word,
    // neither split nor taken for an option.
    EXPECT_EQ(store({"set", "loadMsg", "string", "a|b c|--d;"}).exitCode, 0);
    // A negative number also begins with a dash and still has to be read as the value.
    EXPECT_EQ(store({"set", "score1-3", "int", "-2"}).exitCode, 0); // overwrites

    EXPECT_EQ(store({"get", "score1-3"}).out, "-2\n");
    EXPECT_EQ(store({"get", "loadMsg"}).out, "a|b c|--d;\n");
    auto missing = store({"get", "nowbigLevel"});
    // A key that is not there gives 1, while "store get" without any key is a bad command line and
    // gives 2.
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.err.find("no key \"nowbigLevel\""), std::string::npos) << missing.err;

    auto list = store({"list"});
    EXPECT_EQ(list.exitCode, 0);
    // A listed line is key, type and value with tabs between them. The -2 shows that the second
    // set replaced the 3.
    EXPECT_NE(list.out.find("score1-3\tint\t-2\n"), std::string::npos) << list.out;
    EXPECT_NE(list.out.find("loadMsg\tstring\ta|b c|--d;\n"), std::string::npos) << list.out;
    // The match stops at the tab after the type, so it does not fix how a listing writes the
    // bool's value.
    EXPECT_NE(list.out.find("musicbgopen\tbool\t"), std::string::npos) << list.out;
    EXPECT_TRUE(std::filesystem::exists(save.file("UserDefault.sqlite")));

    EXPECT_EQ(store({"reset"}).exitCode, 0);
    EXPECT_EQ(store({"list"}).out, "");
}

// The store command writes what it is told, and says when the game will never read it or will
// read it as something else.
TEST(HostCli, StoreSetWarnsAboutWhatTheGameWillMakeOfAValue) {
    // All cases share this folder and run in order, so score1-3 is written several times, the last
    // time with another type. Each value is therefore read back right after its own set.
    hostproc::TempFolder save;
    struct Case {
        std::vector<std::string> set; // KEY TYPE VALUE
        // Empty means that stderr has to stay completely empty.
        std::string warning;          // after "match3: store: warning: ", before "; written all the same"
    };
    // The cases cover a key the game does not know, a number out of range, a wrong type and values
    // that are fine. Both sides of a limit appear: -1 stars pass without a word, 7 stars are
    // reported as read as 3. Key names are case-sensitive, as Score1-3 shows.
    const Case cases[] = {
        {{"score1-3", "int", "3"}, ""},
        {{"score1-31", "int", "3"},
         "the game never reads score1-31 (there is no level 1-31: worlds are 1 to 3, levels 1 to 30)"},
        {{"score1-3", "int", "7"},
         "the game reads score1-3 (the stars of level 1-3) as 3, the nearest it takes (-1 to 3)"},
        {{"score1-3", "int", "-1"}, ""},
        {{"score1-3", "string", "3"},
         "the game reads score1-3 (the stars of level 1-3) as an int, not a string"},
        {{"bestscore3-30", "int", "123456"}, ""},
        {{"nowbigLevel", "int", "-1"}, ""},
        {{"nowbigLevel", "int", "4"},
         "the game reads nowbigLevel (the world chosen last) as 3, the nearest it takes (1 to 3)"},
        {{"nowsmallLevel", "int", "0"},
         "the game reads nowsmallLevel (the level chosen last) as 1, the nearest it takes (1 to 30)"},
        {{"musicbgopen", "bool", "false"}, ""},
        {{"musicbgopen", "int", "0"}, "the game reads musicbgopen (the music switch) as a bool, not an int"},
        {{"musicVolume", "int", "250"},
         "the game reads musicVolume (the music's volume in percent) as 100, the nearest it takes (0 to "
         "100)"},
        {{"keyPause", "int", "59"},
         "the game reads keyPause (the key of pause) as the action's own key: Space (59) cannot be given to "
         "an action"},
        {{"loadMsg", "string", "r|u|n|a|h;"}, ""},
        {{"leaderboard", "string", "[]"}, ""},
        {{"language", "string", "de"}, ""},
        {{"language", "int", "1"},
         "the game reads language (the language of the game's texts) as a string, not an int"},
        {{"Score1-3", "int", "3"}, "the game never reads Score1-3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set[0] + " " + c.set[2]);
        std::vector<std::string> words = {"--save-dir", save.path(), "store", "set"};
        words.insert(words.end(), c.set.begin(), c.set.end());
        hostproc::Result r = match3(words);
        // A warning is not an error: the status stays 0 because the value has been stored.
        EXPECT_EQ(r.exitCode, 0);
        // Compared whole, not searched, so a second warning or any other output on stderr fails
        // the case.
        EXPECT_EQ(r.err, c.warning.empty()
                             ? ""
                             : "match3: store: warning: " + c.warning + "; written all the same\n");
        // The store keeps the value as given, not as the game will read it: after setting 7 stars
        // this prints 7, although the warning speaks of 3.
        EXPECT_EQ(match3({"--save-dir", save.path(), "store", "get", c.set[0]}).out, c.set[2] + "\n")
            << "written";
    }
}

} // namespace
