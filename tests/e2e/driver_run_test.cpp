// The headless driver running the real game: what a dump holds, how time passes, and how a
// script that goes wrong stops.
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <set>

#include "support/host_process.h"

namespace {

// Runs the match3 program on short scripts and checks what it leaves behind: exit code, stderr, a
// screenshot and JSON dumps. A test hands its script to run, which writes it into the test's
// folder and starts the program; the script's own dump lines write files into that same folder,
// and readDump parses them afterwards. gtest builds a new fixture for each test, so tests share no
// folder, while several run calls inside one test reuse the same save folder and script file. The
// two tree helpers walk the dumped nodes recursively, from a node down through its children.
class DriverRun : public ::testing::Test {
protected:
    // Runs the script with a fresh save folder; extra arguments go before --script. "{dir}/" in
    // the script stands for the test's folder.
    hostproc::Result run(std::string script, std::vector<std::string> args = {}) {
        // Each search starts again at the beginning, so the loop ends only because the folder's
        // path does not itself contain "{dir}".
        for (size_t at; (at = script.find("{dir}")) != std::string::npos;) {
            // 5 is the length of "{dir}"; the slash after it stays, so "{dir}/d.json" becomes the
            // folder's path followed by "/d.json".
            script.replace(at, 5, folder.path());
        }
        std::string path = folder.write("script.txt", script);
        args.insert(args.end(), {"--save-dir", folder.file("save"), "--script", path});
        return hostproc::match3(args);
    }
    rapidjson::Document readDump(const std::string& name) {
        rapidjson::Document doc;
        // Parse copies the strings it reads into the document, so this text may go away when the
        // function returns.
        std::string text = folder.read(name);
        doc.Parse(text.c_str(), text.size());
        // An EXPECT, because gtest's ASSERT macros return without a value and cannot stand in a
        // function that returns a document. The caller goes on with whatever was parsed.
        EXPECT_FALSE(doc.HasParseError()) << name << ": " << text.substr(0, 200);
        return doc;
    }
    std::string lastLine(const std::string& text) {
        // Trailing newlines go first, or the last line of "a\nb\n" would come out empty instead of
        // "b".
        std::string t = text;
        while (!t.empty() && t.back() == '\n') {
            t.pop_back();
        }
        return t.substr(t.rfind('\n') == std::string::npos ? 0 : t.rfind('\n') + 1);
    }
    hostproc::TempFolder folder;
};

// Every node of the tree carries the same members.
void expectNodeMembers(const rapidjson::Value& node, int& count) {
    for (const char* member : {"type", "tag", "z", "x", "y", "anchor", "width", "height", "scaleX", "scaleY",
                               "rotation", "visible", "opacity", "actions", "worldCenter", "children"}) {
        // A failed ASSERT leaves only this call: the node is not counted and its children are
        // skipped, while the caller carries on with the node's siblings.
        ASSERT_TRUE(node.HasMember(member)) << member << " in " << node["type"].GetString();
    }
    ++count;
    for (const auto& child : node["children"].GetArray()) {
        expectNodeMembers(child, count);
    }
}

// Depth-first search that stops at the first match. It compares the image path alone; the node's
// visible and opacity members are not looked at.
bool hasSpriteShowing(const rapidjson::Value& node, const std::string& image) {
    // Not every node has an image, and reading an absent member is an error in rapidjson, so
    // HasMember has to come first.
    if (node.HasMember("image") && node["image"].GetString() == image) {
        return true;
    }
    for (const auto& child : node["children"].GetArray()) {
        if (hasSpriteShowing(child, image)) {
            return true;
        }
    }
    return false;
}

TEST_F(DriverRun, ADumpOfTheTitleScreenHoldsEveryMember) {
    auto r = run("frames 10\ndump {dir}/title.json\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    rapidjson::Document d = readDump("title.json");
    ASSERT_TRUE(d.IsObject());
    EXPECT_EQ(d["frame"].GetInt(), 10);
    // Time is frames divided by 60: 10 frames are about 0.1667 s.
    EXPECT_NEAR(d["time"].GetDouble(), 10.0 / 60, 1e-6);
    EXPECT_TRUE(d["animating"].GetBool());
    EXPECT_STREQ(d["scene"].GetString(), "MainScene");
    int nodes = 0;
    expectNodeMembers(d["nodes"], nodes);
    EXPECT_GT(nodes, 10);
    EXPECT_TRUE(hasSpriteShowing(d["nodes"], "firstpage/play.png"));
    ASSERT_TRUE(d["store"].IsObject());
    ASSERT_TRUE(d["bridge_out"].IsArray());
    ASSERT_GE(d["bridge_out"].Size(), 1u);
    EXPECT_NE(std::string(d["bridge_out"][0].GetString()).find("showFull"), std::string::npos);
    ASSERT_TRUE(d["audio"].IsArray());
    ASSERT_GE(d["audio"].Size(), 1u);
    EXPECT_TRUE(d["audio"][0].HasMember("call"));
    ASSERT_TRUE(d["log"].IsArray());
    EXPECT_STREQ(d["log"][0].GetString(), "main: native init");
    // The title is not a play screen, so game is null here; with --level it is an object.
    EXPECT_TRUE(d["game"].IsNull());
}

TEST_F(DriverRun, AScriptTakesAScreenshotAtTheFrameSizeAndADump) {
    auto r = run("frames 20\nscreenshot {dir}/title.png\ndump {dir}/title.json\n", {"--frame", "540x960"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    SDL_Surface* shot = IMG_Load(folder.file("title.png").c_str());
    ASSERT_NE(shot, nullptr) << IMG_GetError();
    EXPECT_EQ(shot->w, 540);
    EXPECT_EQ(shot->h, 960);
    // The title's picture fills the frame: far from a black or one-coloured image.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(shot, SDL_PIXELFORMAT_RGBA32, 0);
    ASSERT_NE(rgba, nullptr);
    std::set<uint32_t> colours;
    // Sampling a grid is enough: on 540x960 it takes 26 rows of 19 pixels, 494 in all. Steps of 37
    // and 29 keep the samples spread over the whole picture.
    for (int y = 0; y < rgba->h; y += 37) {
        for (int x = 0; x < rgba->w; x += 29) {
            // pitch is the length of a row in bytes, padding included, so dividing by the 4 bytes
            // of an RGBA32 pixel gives the row's start as an index. The conversion above is what
            // guarantees 4 bytes a pixel.
            colours.insert(static_cast<const uint32_t*>(rgba->pixels)[y * rgba->pitch / 4 + x]);
        }
    }
    EXPECT_GT(colours.size(), 20u);
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(shot);

    rapidjson::Document d = readDump("title.json");
    EXPECT_EQ(d["frameSize"][0].GetDouble(), 540);
    EXPECT_EQ(d["frameSize"][1].GetDouble(), 960);
    EXPECT_STREQ(d["scene"].GetString(), "MainScene");
}

TEST_F(DriverRun, TheStdoutDumpIsOneLineAndTheLevelOptionOpensThePlayScreen) {
    auto r = run("frames 5\ndump -\n", {"--level", "1-2"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Exactly one newline also shows that nothing else, such as log lines, reaches stdout; a
    // reader can parse the output whole.
    ASSERT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1);
    rapidjson::Document d;
    d.Parse(r.out.c_str());
    ASSERT_FALSE(d.HasParseError());
    EXPECT_STREQ(d["scene"].GetString(), "GameScene");
    EXPECT_EQ(d["store"]["nowbigLevel"].GetInt(), 1);
    EXPECT_EQ(d["store"]["nowsmallLevel"].GetInt(), 2);
    const rapidjson::Value& game = d["game"];
    ASSERT_TRUE(game.IsObject());
    EXPECT_EQ(game["world"].GetInt(), 1);
    EXPECT_EQ(game["level"].GetInt(), 2);
    ASSERT_TRUE(game["board"].IsArray());
    EXPECT_EQ(game["board"].Size(), 10u);
    EXPECT_TRUE(game.HasMember("score"));
    EXPECT_TRUE(game.HasMember("cells"));
}

// wait 0.5 is 30 frames, the 30 frames in the background add nothing, and wait 0.01, only 0.6 of a
// frame, still counts as one: 31 in all.
TEST_F(DriverRun, TimeStandsStillInTheBackgroundAndWaitCountsWholeFrames) {
    auto r = run("wait 0.5\nbackground\nframes 30\nforeground\nwait 0.01\ndump {dir}/d.json\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    rapidjson::Document d = readDump("d.json");
    EXPECT_EQ(d["frame"].GetInt(), 31);
    EXPECT_NEAR(d["time"].GetDouble(), 31.0 / 60, 1e-6);
    EXPECT_TRUE(d["animating"].GetBool());
}

TEST_F(DriverRun, InputReachesTheGame) {
    // The title's play button leads to world selection once the fade is over.
    auto r = run("frames 30\ntap 400 540\nwait 1\ndump {dir}/d.json\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The temporary document lives until the end of this statement, so the string it owns is still
    // valid while it is compared.
    EXPECT_STREQ(readDump("d.json")["scene"].GetString(), "BigScene");
}

// The first two lines come before any frame and set the state the game starts from; the third
// changes the store after a frame has run. The dump must show all three.
TEST_F(DriverRun, TheStoreLinesAtTheHeadAreTheStartingProgress) {
    auto r = run("store set score1-1 int 3\nstore set musicbgopen bool false\nframes 1\n"
                 "store set nowbigLevel int 2\ndump {dir}/d.json\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    rapidjson::Document d = readDump("d.json");
    EXPECT_EQ(d["store"]["score1-1"].GetInt(), 3);
    EXPECT_FALSE(d["store"]["musicbgopen"].GetBool());
    EXPECT_EQ(d["store"]["nowbigLevel"].GetInt(), 2);
}

TEST_F(DriverRun, AFailingLineStopsTheRunWithItsNumber) {
    struct Case {
        std::string script;
        std::string lastLine;
        bool ran; // whether the game had started when the line failed
    };
    const Case cases[] = {
        {"frames 2\nset-board 12345612 23456123 34561234 45612345 56123456 61234561 12345612 23456123 "
         "34561234 45612345\n",
         "script:2: set-board: the play screen is not running", true},
        {"frames 1\ndump /nonexistent/folder/d.json\n",
         "script:2: dump: cannot write /nonexistent/folder/d.json: No such file or directory", true},
        {"frames 1\nframes x\n", "script:2: frames: \"x\" is not a frame count from 0 to 100000000", false},
    };
    for (const Case& c : cases) {
        auto r = run(c.script);
        EXPECT_EQ(r.exitCode, 2) << c.script;
        // Log output goes to stderr as well, so only the last line is compared.
        EXPECT_EQ(lastLine(r.err), c.lastLine) << r.err;
        // This log line marks the game's start, so finding it tells whether the game ran.
        EXPECT_EQ(r.err.find("main: native init") != std::string::npos, c.ran) << r.err;
    }
}

TEST_F(DriverRun, AScriptThatCannotBeReadIsAnError) {
    // One path does not exist; the other is a folder, which exists but cannot be read as a script.
    for (const std::string& path : {folder.file("none.txt"), folder.path()}) {
        auto r = hostproc::match3({"--script", path});
        EXPECT_EQ(r.exitCode, 2) << path;
        // rfind with position 0 matches only at the start. The text after the colon is the
        // system's reason and is left open.
        EXPECT_EQ(r.err.rfind("match3: cannot read the script " + path + ": ", 0), 0u) << r.err;
    }
}

} // namespace
