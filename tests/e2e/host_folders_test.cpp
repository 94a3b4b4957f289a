// Where the program keeps its saves when not told: the XDG folders as the base-directory rules
// define them, never the folder it happens to be started in.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/host_process.h"

namespace {

TEST(HostFolders, WithoutAHomeTheGameAndItsToolsRefuseInOneLine) {
    hostproc::TempFolder folder;
    folder.write("one.txt", "frames 1\n");
    const std::vector<std::string> noHome = {"HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "SDL_AUDIODRIVER=dummy"};
    struct Case {
        std::vector<std::string> args;
        int exitCode; // a command line the game cannot run is 2; the store tool's failures are 1
    };
    for (const Case& c : {Case{{"--assets", MATCH3_ASSETS, "--script", folder.file("one.txt")}, 2},
                          Case{{"store", "list"}, 1}}) {
        hostproc::Result r = hostproc::run(MATCH3_BINARY, c.args, "", noHome);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.args[0] << ": " << r.err;
        EXPECT_EQ(r.err, "match3: no folder for the saves: HOME is not set to a folder (nor XDG_DATA_HOME); "
                         "give one with --save-dir DIR\n");
    }
    EXPECT_FALSE(std::filesystem::exists("match3-data")) << "nothing is written into the current folder";
}

TEST(HostFolders, ARelativeDataHomeIsIgnoredForTheOneBelowHome) {
    hostproc::TempFolder home;
    home.write("one.txt", "frames 1\n");
    hostproc::Result r = hostproc::run(MATCH3_BINARY, {"--assets", MATCH3_ASSETS, "--script", home.file("one.txt")},
                                       "", {"HOME=" + home.path(), "XDG_DATA_HOME=relative/data", "SDL_AUDIODRIVER=dummy"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(std::filesystem::exists(home.file(".local/share/match3/UserDefault.sqlite")));
    EXPECT_FALSE(std::filesystem::exists("relative"));
}

} // namespace
