// End to end with the real programs: two headless games play with one match3-server.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "menus/LeaderboardPanel.h"
#include "menus/MainScene.h"
#include "menus/OnlinePanels.h"
#include "storage/Storage.h"
#include "support/cut_proxy.h"
#include "support/server_process.h"
#include "support/service_games.h"

namespace {

using servicegames::allText;
using servicegames::Game;
using servicegames::lastDump;
using servicegames::tapTag;

// These points must follow the layout of the main menu. Controls inside the panels are found by
// tag in a dump instead.
const std::string FRIENDS_BUTTON = "tap 180 1210";
const std::string RANKING_BUTTON = "tap 161 230";
const std::string DAILY_BUTTON = "tap 70 1210";

class PlayTest : public ::testing::Test {
protected:
    // Each test gets its own folder, named by process and test, with the service's data in one
    // subfolder and each game's save folder beside it. A failed start ends the test here, and its
    // message carries the server's first line.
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
        // The server goes before the folder that holds its data.
        server.reset();
        std::filesystem::remove_all(folder);
    }

    // The name picks the save folder, which keeps the account and the waiting runs from one
    // session to the next.
    Game game(const std::string& name, long seed) { return Game((folder / name).string(), server->url(), seed); }

    // The board of a level as the service ranks it.
    rapidjson::Document board(const std::string& path) {
        auto r = server->client().Get(path.c_str());
        EXPECT_TRUE(r && r->status == 200);
        return hostjson::parse(r ? r->body : "{}");
    }

    // The runs the service keeps for the account of a game's save folder.
    std::vector<server::RunRecord> runsOf(const Game& g) {
        std::ifstream file(g.folder() + "/service-account.json");
        std::string text((std::istreambuf_iterator<char>(file)), {});
        rapidjson::Document accounts = hostjson::parse(text);
        // The id is taken from the first entry below, which is sure to be the right one only while
        // the file holds a single account.
        EXPECT_TRUE(accounts.IsObject() && accounts.MemberCount() == 1u);
        server::Storage storage(server::openPool("", (folder / "service").string(), 1));
        return storage.runsOf(accounts.MemberBegin()->value["id"].GetString());
    }

    std::filesystem::path folder;
    std::unique_ptr<serverproc::Server> server;
};

// Returns the first file found, and directory order is not defined, so the result is certain only
// while one run waits. An empty string means that none does.
std::string queuedRun(const std::string& saveFolder) {
    for (const auto& entry : std::filesystem::directory_iterator(saveFolder + "/runs")) {
        if (entry.is_regular_file()) {
            std::ifstream file(entry.path());
            return std::string((std::istreambuf_iterator<char>(file)), {});
        }
    }
    return "";
}

// Works on a fresh parse of the body, so the original stays untouched and each case starts from
// the same honest run.
std::string edited(const std::string& body, const std::function<void(rapidjson::Document&)>& edit) {
    rapidjson::Document d = hostjson::parse(body);
    edit(d);
    return hostjson::compact(d);
}

// Each play begins again at the main menu. A control is therefore found in the dump of one session
// and tapped in the next, which repeats the same steps to bring the same panel up.
TEST_F(PlayTest, TwoGamesBecomeFriendsSendAHeartAndSeeEachOthersVerifiedRuns) {
    Game ann = game("ann", 11), bob = game("bob", 12);
    // Ann opens her friends panel: the account is made and her code shows. The name others see is
    // the one the service gives, not the login name of her computer.
    const char* user = std::getenv("USER");
    // The value is copied before setenv, which may make the pointer from getenv invalid. The
    // pointer itself then serves only to tell whether USER was set at all, so that an unset
    // variable is removed again and not left empty.
    const std::string userBefore = user ? user : "";
    setenv("USER", "ann.smith", 1);
    rapidjson::Document annPanel = lastDump(ann.play({"frames 30", FRIENDS_BUTTON, "frames 3"}));
    user ? setenv("USER", userBefore.c_str(), 1) : unsetenv("USER");
    std::string text = allText(annPanel);
    EXPECT_EQ(text.find("ann.smith"), std::string::npos) << text;
    EXPECT_NE(text.find("\nPlayer "), std::string::npos) << text;
    size_t at = text.find("Your code: ");
    ASSERT_NE(at, std::string::npos) << text;
    std::string code;
    // "Your code: " is 11 characters long, and the code takes up to 11 more when shown in groups:
    // "123 456 789" gives the nine digits 123456789.
    for (char c : text.substr(at + 11, 11)) {
        if (c >= '0' && c <= '9') {
            code += c;
        }
    }
    ASSERT_EQ(code.size(), 9u);

    // Bob keys Ann's code in on the number pad.
    rapidjson::Document bobPanel = lastDump(bob.play({"frames 30", FRIENDS_BUTTON, "frames 3"}));
    // The list grows with the test: played as it stands it shows where the pad's keys are, and
    // with the digits and OK added it is played again from the start.
    std::vector<std::string> keying{"frames 30", FRIENDS_BUTTON, "frames 3", tapTag(bobPanel, TAG_FRIENDS_ADD),
                                    "frames 3"};
    rapidjson::Document pad = lastDump(bob.play(keying));
    for (char c : code) {
        // The digit keys have consecutive tags, so '7' is found at TAG_PAD_DIGIT + 7.
        keying.push_back(tapTag(pad, TAG_PAD_DIGIT + (c - '0')));
        keying.push_back("frames 2");
    }
    keying.push_back(tapTag(pad, TAG_PAD_OK));
    keying.push_back("frames 3");
    EXPECT_NE(allText(lastDump(bob.play(keying))).find("to be friends"), std::string::npos);

    // Ann sees Bob's request and accepts it: they are friends.
    annPanel = lastDump(ann.play({"frames 30", FRIENDS_BUTTON, "frames 3"}));
    ASSERT_NE(allText(annPanel).find("asks to be friends"), std::string::npos) << allText(annPanel);
    // The position of the accept button comes from the dump just before, which is valid because
    // nothing changed the list in between.
    annPanel = lastDump(
        ann.play({"frames 30", FRIENDS_BUTTON, "frames 3", tapTag(annPanel, TAG_FRIENDS_ACCEPT), "frames 3"}));
    EXPECT_NE(allText(annPanel).find("are friends"), std::string::npos) << allText(annPanel);

    // Bob gives his friend a heart; Ann accepts it, and it is gone from her list on the service.
    bobPanel = lastDump(bob.play({"frames 30", FRIENDS_BUTTON, "frames 3"}));
    bob.play({"frames 30", FRIENDS_BUTTON, "frames 3", tapTag(bobPanel, TAG_FRIENDS_HEART), "frames 3"});
    annPanel = lastDump(ann.play({"frames 30", FRIENDS_BUTTON, "frames 3"}));
    ASSERT_NE(allText(annPanel).find("gave you a heart"), std::string::npos) << allText(annPanel);
    // Accepting a heart uses the same tag as accepting a request. The request was answered
    // earlier, so the heart is what the tap now reaches.
    annPanel = lastDump(
        ann.play({"frames 30", FRIENDS_BUTTON, "frames 3", tapTag(annPanel, TAG_FRIENDS_ACCEPT), "frames 3"}));
    EXPECT_EQ(allText(annPanel).find("gave you a heart"), std::string::npos) << allText(annPanel);
    EXPECT_EQ(std::string(annPanel["store"]["loadMsg"].GetString()), "") << "the game's own list is emptied too";

    // Each plays a level to its end; the service replays both runs and ranks them.
    // Ann's level opens through the menus; the service replays it from the level alone.
    rapidjson::Document annEnd = ann.winLevel("1-1", true);
    rapidjson::Document bobEnd = bob.winLevel("1-2");
    ASSERT_TRUE(annEnd["game"]["levelWon"].GetBool());
    ASSERT_TRUE(bobEnd["game"]["levelWon"].GetBool());
    EXPECT_TRUE(std::filesystem::is_empty(folder / "ann" / "runs")) << "every run was taken";
    rapidjson::Document level = board("/v1/boards/level/1-1");
    ASSERT_EQ(level["top"].Size(), 1u);
    // The board must show the values the game itself ended with, so a replay that came out
    // differently on the service would be noticed here.
    EXPECT_EQ(level["top"][0]["value"].GetInt64(), annEnd["game"]["score"].GetInt64());
    EXPECT_EQ(level["top"][0]["stars"].GetInt(), annEnd["game"]["starCount"].GetInt());
    EXPECT_EQ(level["top"][0]["secondsLeft"].GetInt(), annEnd["game"]["timeLeft"].GetInt());

    // Both see both on the boards of their leaderboard panel: everyone's and friends'.
    for (Game* g : {&ann, &bob}) {
        rapidjson::Document boards = lastDump(g->play({"frames 30", RANKING_BUTTON, "frames 3"}));
        std::string shown = allText(boards);
        // Level 2 was played by Bob alone and level 1 by Ann alone, so finding both proves that
        // each game sees the other's run and not just its own.
        EXPECT_NE(shown.find("World 1 \u00b7 Level 2"), std::string::npos) << shown;
        EXPECT_NE(shown.find("World 1 \u00b7 Level 1"), std::string::npos) << shown;
        EXPECT_NE(shown.find("(you)"), std::string::npos) << shown;
        // The first tab shows everyone's boards and the one after it the friends' boards, hence
        // the tag plus one.
        rapidjson::Document friends = lastDump(g->play(
            {"frames 30", RANKING_BUTTON, "frames 3", tapTag(boards, TAG_LEADERBOARD_TAB + 1), "frames 3"}));
        EXPECT_NE(allText(friends).find("World 1 \u00b7 Level 1"), std::string::npos) << allText(friends);
    }
}

TEST_F(PlayTest, AnEditedRunOrAWrongClaimIsRefusedWithItsReasonAndNothingIsKept) {
    // Played without a reachable service, the run waits in the save folder: that is the body.
    Game offline((folder / "offline").string(), "http://127.0.0.1:1", 21);
    ASSERT_TRUE(offline.winLevel("1-1")["game"]["levelWon"].GetBool());
    const std::string body = queuedRun(offline.folder());
    ASSERT_FALSE(body.empty());
    auto made = server->client().Post("/v1/accounts", "{}", "application/json");
    rapidjson::Document account = hostjson::parse(made->body);
    // The account is made only now, after the run was played offline. The body names no account
    // that matters here: the service takes the run for whoever sends it, as the honest submission
    // at the end shows.
    httplib::Headers auth{{"Authorization", std::string("Bearer ") + account["id"].GetString() + "." +
                                                account["secret"].GetString()}};
    // Removes the last line that begins with the given word; the newline in front keeps a match to
    // the start of a line. With "move", "a\nmove 1\nup\n" becomes "a\nup\n". The line must itself
    // end in a newline, or the second substr throws. Without a match the text comes back
    // unchanged.
    auto withoutLine = [](const std::string& recording, const std::string& start) {
        size_t at = recording.rfind("\n" + start);
        return at == std::string::npos ? recording
                                       : recording.substr(0, at) + recording.substr(recording.find('\n', at + 1));
    };
    // Passing the allocator makes rapidjson copy the text. Without a copy the document would point
    // into a temporary string that is gone before it is written out.
    auto setText = [](rapidjson::Document& d, const char* key, const std::string& value) {
        d[key].SetString(value.c_str(), rapidjson::SizeType(value.size()), d.GetAllocator());
    };
    // An empty word leaves the reason open and checks the status alone. The statuses differ by
    // kind: 400 for a body that lacks a part, 409 for a map that doesn't match the level, and 422
    // for a run that doesn't hold up.
    struct Case {
        const char* what;
        std::function<void(rapidjson::Document&)> edit;
        int status;
        const char* word;
    } cases[] = {
        {"a higher score claimed", [](auto& d) { d["end"]["score"].SetInt64(d["end"]["score"].GetInt64() + 10); },
         422, "replay_differs"},
        {"more seconds left claimed", [](auto& d) { d["end"]["secondsLeft"].SetInt(d["end"]["secondsLeft"].GetInt() + 1); },
         422, "replay_differs"},
        // The last swap's drag onto the neighbour: the swap never happens.
        {"a move taken out", [&](auto& d) { setText(d, "recording", withoutLine(d["recording"].GetString(), "move")); },
         422, ""},
        {"a board set by hand",
         [&](auto& d) {
             // The line goes after the genuine recording, so nothing else in the run is changed.
             // Its ten groups of eight digits have the shape of the board, ten rows of eight
             // cells.
             setText(d, "recording", std::string(d["recording"].GetString()) +
                                         "set-board 11111111 11111111 11111111 11111111 11111111 11111111 "
                                         "11111111 11111111 11111111 11111111\n");
         },
         422, "bad_recording"},
        {"another seed", [](auto& d) { d["seed"].SetInt64(d["seed"].GetInt64() + 1); }, 422, "bad_recording"},
        {"another map", [&](auto& d) { setText(d, "digest", std::string(64, '0')); }, 409, "map_differs"},
        {"another level", [&](auto& d) { setText(d, "level", "1-2"); }, 409, "map_differs"},
        {"a longer clock", [](auto& d) { d["timeLimit"].SetInt(d["timeLimit"].GetInt() + 30); }, 422,
         "not_normal_time"},
        {"no recording", [](auto& d) { d.RemoveMember("recording"); }, 400, "bad_run"},
    };
    for (const Case& c : cases) {
        auto r = server->client().Post("/v1/runs", auth, edited(body, c.edit), "application/json");
        ASSERT_TRUE(r) << c.what;
        EXPECT_EQ(r->status, c.status) << c.what << ": " << r->body;
        rapidjson::Document answer = hostjson::parse(r->body);
        ASSERT_TRUE(answer.HasMember("error")) << c.what;
        if (*c.word) {
            EXPECT_EQ(std::string(answer["error"].GetString()), c.word) << c.what;
        }
    }
    // This has to come before the honest run is sent, which brings the size to 1.
    EXPECT_EQ(board("/v1/boards/level/1-1")["size"].GetInt(), 0) << "nothing of them was kept";
    // The run as played is taken; sent again it is the same run.
    auto taken = server->client().Post("/v1/runs", auth, body, "application/json");
    ASSERT_EQ(taken->status, 201) << taken->body;
    auto again = server->client().Post("/v1/runs", auth, body, "application/json");
    // A new run is answered with 201 and a known one with 200. The repeat is no error, so a game
    // that never got its first answer can simply send again.
    EXPECT_EQ(again->status, 200);
    EXPECT_TRUE(hostjson::parse(again->body)["duplicate"].GetBool());
    EXPECT_EQ(board("/v1/boards/level/1-1")["size"].GetInt(), 1);
}

TEST_F(PlayTest, ASessionRecordedWhilePlayingWithTheServiceReplaysToTheSameBoards) {
    // A level played with the service draws its board from its run's own seed; the session's
    // recording says where, so a bug report made with --record replays to what the player saw.
    Game g = game("recorded", 5);
    const std::string recording = (folder / "session.txt").string();
    rapidjson::Document played =
        lastDump(g.play({"wait 1", "tap 400 640", "wait 1.5", "drag " + servicegames::cellPoint(0, 0) + " " +
                                                           servicegames::cellPoint(1, 0) + " 1",
                         "wait 2"},
                        {"--level", "1-1", "--record", recording}));
    ASSERT_TRUE(played["game"].IsObject());
    std::ifstream file(recording);
    const std::string text((std::istreambuf_iterator<char>(file)), {});
    // The newline in front makes sure that the word begins a line of its own.
    EXPECT_NE(text.find("\nreseed "), std::string::npos) << text;

    // The temporary stream closes at the end of this statement, so the script is complete on disk
    // before the program below reads it.
    std::ofstream((folder / "after.txt").string()) << "dump -\n";
    // Neither a level nor a service is named here, so the level and the seed of its board have to
    // come from the recording.
    hostproc::Result replayed = hostproc::match3(
        {"--headless", "--replay", recording, "--script", (folder / "after.txt").string()});
    ASSERT_EQ(replayed.exitCode, 0) << replayed.err;
    rapidjson::Document again = lastDump(replayed);
    ASSERT_TRUE(again["game"].IsObject());
    // Compared as compact text, the whole board is checked at once and a failure prints both
    // sides.
    EXPECT_EQ(hostjson::compact(played["game"]["board"]), hostjson::compact(again["game"]["board"]));
    EXPECT_EQ(played["game"]["score"].GetInt(), again["game"]["score"].GetInt());
}

TEST_F(PlayTest, TheNetworkGoingAwayInTheMiddleOfASubmissionLosesNothingAndSendsNothingTwice) {
    cutproxy::Proxy proxy(server->port());
    // Built by hand because this game must reach the service through the proxy, while game() would
    // give it the direct address.
    Game ann((folder / "ann").string(), proxy.url(), 31);
    // Opening the panel makes the account while the connection is still whole. The submission
    // below needs one.
    ann.play({"frames 30", FRIENDS_BUTTON, "frames 3"});
    proxy.cut(true);
    rapidjson::Document end = ann.winLevel("1-1");
    ASSERT_TRUE(end["game"]["levelWon"].GetBool());
    // At least one, since the game may try again while the connection is cut. However many
    // attempts there are, the service must hold a single run, as checked below.
    EXPECT_GE(proxy.cutSubmissions(), 1);
    EXPECT_FALSE(queuedRun(ann.folder()).empty()) << "the run waits for an answer";
    EXPECT_EQ(runsOf(ann).size(), 1u) << "the service had it already";
    // The network comes back: the next session sends it, the service knows it, the queue empties.
    proxy.cut(false);
    // Starting the game is enough to send what waits; no panel has to be opened.
    ann.play({"frames 5"});
    EXPECT_TRUE(queuedRun(ann.folder()).empty());
    std::vector<server::RunRecord> runs = runsOf(ann);
    // The run has now been sent more than once. A second record here would mean that the service
    // took the repeat for a new run.
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].score, end["game"]["score"].GetInt64());
}

TEST_F(PlayTest, TheDailyLevelIsTheSameForTwoGamesAndPlaysAsAMapFile) {
    Game ann = game("ann", 41), bob = game("bob", 42);
    rapidjson::Document annDaily = lastDump(ann.play({"frames 30", DAILY_BUTTON, "frames 3"}));
    rapidjson::Document bobDaily = lastDump(bob.play({"frames 30", DAILY_BUTTON, "frames 3"}));
    EXPECT_EQ(allText(annDaily), allText(bobDaily));
    EXPECT_NE(allText(annDaily).find("seconds"), std::string::npos) << allText(annDaily);
    // Returns the text of the first map file in the game's daily folder, or an empty string if
    // there is none. Two missing maps would compare equal, so the test first checks that Ann's is
    // not empty.
    auto mapOf = [](const Game& g) {
        for (const auto& entry : std::filesystem::directory_iterator(g.folder() + "/daily")) {
            if (entry.path().extension() == ".tmx") {
                std::ifstream file(entry.path());
                return std::string((std::istreambuf_iterator<char>(file)), {});
            }
        }
        return std::string();
    };
    EXPECT_FALSE(mapOf(ann).empty());
    EXPECT_EQ(mapOf(ann), mapOf(bob));
    rapidjson::Document day = hostjson::parse(server->client().Get("/v1/daily")->body);
    rapidjson::Document playing = lastDump(
        ann.play({"frames 30", DAILY_BUTTON, "frames 3", tapTag(annDaily, TAG_DAILY_PLAY), "wait 1"}));
    ASSERT_TRUE(playing["game"].IsObject()) << allText(playing);
    EXPECT_TRUE(playing["game"]["fromMapFile"].GetBool());
    // The limit in the game must be the one that the service announces for the day.
    EXPECT_EQ(playing["game"]["timeLimit"].GetInt(), day["seconds"].GetInt());

    // Played to its end, the day's level is a run the service replays on its own copy of the map.
    rapidjson::Document end = ann.playToEnd({"frames 30", DAILY_BUTTON, "frames 3", tapTag(annDaily, TAG_DAILY_PLAY)}, {});
    ASSERT_TRUE(end["game"].IsObject());
    std::vector<server::RunRecord> runs = runsOf(ann);
    // Ann began the level twice, but the first session stopped after a second of play and left no
    // run. Only the game played to its end counts.
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].board, "daily:" + std::to_string(day["day"].GetInt64()));
    EXPECT_EQ(runs[0].score, end["game"]["score"].GetInt64());
    // A lost run is kept but not ranked, so the board's size depends on how Ann's game ended. Bob
    // only looked at the panel and adds nothing.
    EXPECT_EQ(board("/v1/boards/daily/today")["size"].GetInt(), end["game"]["levelWon"].GetBool() ? 1 : 0);
}

} // namespace
