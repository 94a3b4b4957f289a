// End to end with the real programs: two headless games play with one match3-server.
#include <gtest/gtest.h>

#include <filesystem>

#include "menus/LeaderboardPanel.h"
#include "menus/MainScene.h"
#include "menus/OnlinePanels.h"
#include "support/server_process.h"
#include "support/service_games.h"

namespace {

using servicegames::allText;
using servicegames::Game;
using servicegames::lastDump;
using servicegames::tapTag;

const std::string FRIENDS_BUTTON = "tap 180 1210";
const std::string RANKING_BUTTON = "tap 161 230";
const std::string DAILY_BUTTON = "tap 70 1210";

class PlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = std::filesystem::temp_directory_path() /
                 ("match3-play-" + std::to_string(getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        server = std::make_unique<serverproc::Server>(std::vector<std::string>{
            "--data", (folder / "service").string(), "--assets", MATCH3_ASSETS, "--daily-plays", "8"});
        ASSERT_GT(server->port(), 0) << server->firstLine();
    }
    void TearDown() override {
        server.reset();
        std::filesystem::remove_all(folder);
    }

    Game game(const std::string& name, long seed) { return Game((folder / name).string(), server->url(), seed); }

    // The board of a level as the service ranks it.
    rapidjson::Document board(const std::string& path) {
        auto r = server->client().Get(path.c_str());
        EXPECT_TRUE(r && r->status == 200);
        return hostjson::parse(r ? r->body : "{}");
    }

    std::filesystem::path folder;
    std::unique_ptr<serverproc::Server> server;
};

TEST_F(PlayTest, TwoGamesBecomeFriendsSendAHeartAndSeeEachOthersVerifiedRuns) {
    Game ann = game("ann", 11), bob = game("bob", 12);
    // Ann opens her friends panel: the account is made and her code shows.
    rapidjson::Document annPanel = lastDump(ann.play({"frames 30", FRIENDS_BUTTON, "frames 3"}));
    std::string text = allText(annPanel);
    size_t at = text.find("Your code: ");
    ASSERT_NE(at, std::string::npos) << text;
    std::string code;
    for (char c : text.substr(at + 11, 11)) {
        if (c >= '0' && c <= '9') {
            code += c;
        }
    }
    ASSERT_EQ(code.size(), 9u);

    // Bob keys Ann's code in on the number pad.
    rapidjson::Document bobPanel = lastDump(bob.play({"frames 30", FRIENDS_BUTTON, "frames 3"}));
    std::vector<std::string> keying{"frames 30", FRIENDS_BUTTON, "frames 3", tapTag(bobPanel, TAG_FRIENDS_ADD),
                                    "frames 3"};
    rapidjson::Document pad = lastDump(bob.play(keying));
    for (char c : code) {
        keying.push_back(tapTag(pad, TAG_PAD_DIGIT + (c - '0')));
        keying.push_back("frames 2");
    }
    keying.push_back(tapTag(pad, TAG_PAD_OK));
    keying.push_back("frames 3");
    EXPECT_NE(allText(lastDump(bob.play(keying))).find("to be friends"), std::string::npos);

    // Ann sees Bob's request and accepts it: they are friends.
    annPanel = lastDump(ann.play({"frames 30", FRIENDS_BUTTON, "frames 3"}));
    ASSERT_NE(allText(annPanel).find("asks to be friends"), std::string::npos) << allText(annPanel);
    annPanel = lastDump(
        ann.play({"frames 30", FRIENDS_BUTTON, "frames 3", tapTag(annPanel, TAG_FRIENDS_ACCEPT), "frames 3"}));
    EXPECT_NE(allText(annPanel).find("are friends"), std::string::npos) << allText(annPanel);

    // Bob gives his friend a heart; Ann accepts it, and it is gone from her list on the service.
    bobPanel = lastDump(bob.play({"frames 30", FRIENDS_BUTTON, "frames 3"}));
    bob.play({"frames 30", FRIENDS_BUTTON, "frames 3", tapTag(bobPanel, TAG_FRIENDS_HEART), "frames 3"});
    annPanel = lastDump(ann.play({"frames 30", FRIENDS_BUTTON, "frames 3"}));
    ASSERT_NE(allText(annPanel).find("gave you a heart"), std::string::npos) << allText(annPanel);
    annPanel = lastDump(
        ann.play({"frames 30", FRIENDS_BUTTON, "frames 3", tapTag(annPanel, TAG_FRIENDS_ACCEPT), "frames 3"}));
    EXPECT_EQ(allText(annPanel).find("gave you a heart"), std::string::npos) << allText(annPanel);
    EXPECT_EQ(std::string(annPanel["store"]["loadMsg"].GetString()), "") << "the game's own list is emptied too";

    // Each plays a level to its end; the service replays both runs and ranks them.
    rapidjson::Document annEnd = ann.winLevel("1-1");
    rapidjson::Document bobEnd = bob.winLevel("1-2");
    ASSERT_TRUE(annEnd["game"]["levelWon"].GetBool());
    ASSERT_TRUE(bobEnd["game"]["levelWon"].GetBool());
    EXPECT_TRUE(std::filesystem::is_empty(folder / "ann" / "runs")) << "every run was taken";
    rapidjson::Document level = board("/v1/boards/level/1-1");
    ASSERT_EQ(level["top"].Size(), 1u);
    EXPECT_EQ(level["top"][0]["value"].GetInt64(), annEnd["game"]["score"].GetInt64());
    EXPECT_EQ(level["top"][0]["stars"].GetInt(), annEnd["game"]["starCount"].GetInt());
    EXPECT_EQ(level["top"][0]["secondsLeft"].GetInt(), annEnd["game"]["timeLeft"].GetInt());

    // Both see both on the boards of their leaderboard panel: everyone's and friends'.
    for (Game* g : {&ann, &bob}) {
        rapidjson::Document boards = lastDump(g->play({"frames 30", RANKING_BUTTON, "frames 3"}));
        std::string shown = allText(boards);
        EXPECT_NE(shown.find("World 1 \u00b7 Level 2"), std::string::npos) << shown;
        EXPECT_NE(shown.find("World 1 \u00b7 Level 1"), std::string::npos) << shown;
        EXPECT_NE(shown.find("(you)"), std::string::npos) << shown;
        rapidjson::Document friends = lastDump(g->play(
            {"frames 30", RANKING_BUTTON, "frames 3", tapTag(boards, TAG_LEADERBOARD_TAB + 1), "frames 3"}));
        EXPECT_NE(allText(friends).find("World 1 \u00b7 Level 1"), std::string::npos) << allText(friends);
    }
}

} // namespace
