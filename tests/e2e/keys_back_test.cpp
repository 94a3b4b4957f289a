// Space is a keyboard's second Back key: on every screen and page, through the real program and its
// headless driver, it does exactly what Back does, whether or not the keys' focus or the board's
// cursor shows, and never presses a button or picks a tile up.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <string>

#include "support/host_json.h"
#include "support/host_process.h"

namespace {

constexpr const char* TITLE = "frames 30\n";
// The first key shows the focus on Play; Enter presses it.
constexpr const char* WORLDS = "frames 30\nkey down\nkey enter\nwait 0.5\n";
constexpr const char* LEVELS = "frames 30\nkey down\nkey enter\nwait 0.5\nkey enter\nwait 0.5\n";
// Enter lifts the goal; the next key shows the board's cursor.
constexpr const char* BOARD = "level 1-1\nwait 1\nkey enter\nwait 3\nkey up\n";

struct Case {
    const char* name;
    std::string before;
    // What the key leads to.
    const char* scene;
    const char* lastRequest; // the last action asked of the app layer
    bool paused;
    bool musicStopped;
};

std::string lastRequest(const rapidjson::Document& dump) {
    const auto& out = dump["bridge_out"].GetArray();
    if (out.Empty()) {
        return "";
    }
    rapidjson::Document message = hostjson::parse(out[out.Size() - 1].GetString());
    return message["calling_method_params"]["eventcode"].GetString();
}

bool musicStopped(const rapidjson::Document& dump) {
    for (const auto& call : dump["audio"].GetArray()) {
        if (std::string(call["call"].GetString()) == "stopBackgroundMusic") {
            return true;
        }
    }
    return false;
}

// The dump without its log (which names the key pressed).
std::string state(rapidjson::Document& dump) {
    dump.RemoveMember("log");
    dump.RemoveMember("logDropped");
    return hostjson::compact(dump);
}

class BackKeys : public ::testing::Test {
protected:
    rapidjson::Document pressAfter(const std::string& before, const char* key, const std::string& name) {
        const std::string script = folder.write(name + ".txt", before + "key " + key + "\nwait 0.5\ndump -\n");
        hostproc::Result r = hostproc::match3(
            {"--save-dir", folder.file(name + "-save"), "--seed", "5", "--script", script});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        return hostjson::parse(r.out);
    }

    hostproc::TempFolder folder;
};

TEST_F(BackKeys, SpaceDoesWhatBackDoesOnEveryScreen) {
    const Case cases[] = {
        {"title: music off, the exit prompt asked for", TITLE, "MainScene", "showExit", false, true},
        {"title with the focus on Play", "frames 30\nkey down\n", "MainScene", "showExit", false, true},
        {"world selection: back to the title", WORLDS, "MainScene", "showFull", false, false},
        {"level selection: an interstitial, back to world selection", LEVELS, "BigScene", "showAdmobI", false,
         false},
        {"the board with its cursor: the pause page", BOARD, "GameScene", "showAdmobI", true, false},
        {"the board with a tile held: put down", std::string(BOARD) + "key enter\n", "GameScene", "showFull",
         false, false},
        {"the pause page with the focus on Retry: the level goes on",
         std::string(BOARD) + "key p\nframes 2\nkey right\n", "GameScene", "showAdmobI", false, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = "case" + std::to_string(n++);
        rapidjson::Document space = pressAfter(c.before, "space", name + "-space");
        rapidjson::Document back = pressAfter(c.before, "back", name + "-back");
        ASSERT_TRUE(space.IsObject() && back.IsObject());
        EXPECT_STREQ(space["scene"].GetString(), c.scene);
        EXPECT_EQ(lastRequest(space), c.lastRequest);
        EXPECT_EQ(musicStopped(space), c.musicStopped);
        if (space["game"].IsObject()) {
            const auto& game = space["game"];
            EXPECT_EQ(game["paused"].GetBool(), c.paused);
            EXPECT_FALSE(game["tileHeld"].GetBool());
            EXPECT_EQ(game["level"].GetInt(), 1);
            EXPECT_FALSE(game["goalTipShowing"].GetBool()) << "the same try goes on";
        }
        EXPECT_EQ(state(space), state(back)) << "Space is Back";
    }
}

} // namespace
