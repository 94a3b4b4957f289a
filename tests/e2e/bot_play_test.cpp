// The bot playing through the real game: a level with one winning move, the same report from the
// same seed whatever the number of processes, and levels it cannot win or cannot even load.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/RandomSeed.h"
#include "board/GameBox.h"
#include "board/GameTile.h"
#include "bot/LevelRun.h"
#include "play/GameScene.h"
#include "play/GameSceneState.h"
#include "support/host_json.h"
#include "support/host_process.h"
#include "support/reliability_assets.h"

namespace {

using host::bot::LevelRun;
using host::bot::Outcome;
using host::bot::RunResult;

// The game's assets with the fixture's maps and time table in place of the real ones.
std::string assetsWithFixtures(const std::string& parent) {
    // Keys are paths inside the asset folder. Each fixture sits under /bot/ at the same relative
    // path, so one string names both the file read and the file it replaces.
    std::map<std::string, std::optional<std::string>> replaced;
    for (const char* file : {"tmx/1-1.tmx", "tmx/1-2.tmx", "tmx/timeset.json"}) {
        replaced[file] = reliability::readAll(std::string(MATCH3_FIXTURES) + "/bot/" + file);
    }
    // The folder is made inside the caller's temporary folder, and its path is what assetsDir and
    // --assets take.
    const std::string folder = parent + "/assets";
    reliability::buildAssetFarm(folder, replaced);
    return folder;
}

// Fixture levels: 1-1 has one single-clear target in the bottom row at column 3; 1-2 has its only
// target in the bottom-left cell behind stones, with 8 seconds; the fixture's time table has no
// 1-3, so that level cannot be loaded.
class BotPlay : public ::testing::Test {
protected:
    // A forced tile seed is cleared by a free function, not through LevelRun, so it is dropped
    // here, or a later test in this process could inherit it. gtest calls TearDown even when an
    // ASSERT has ended the test body early.
    void TearDown() override { clearForcedTileSeed(); }

    // Must stay above m_assets: members are initialised in the order they are declared, and the
    // asset folder is built inside this one.
    hostproc::TempFolder m_folder;
    std::string m_assets = assetsWithFixtures(m_folder.path());
};

// Bottom row 36622526: moving the 2 at (6, 0) left makes 2 2 2 over the target at (3, 0). Fifteen
// other swaps make lines, some of them far bigger, none near the target.
const std::vector<std::string> ONE_WINNING_MOVE = {"25432462", "25152536", "61353632", "46312263",
                                                   "21634514", "36566126", "56634542", "41136564",
                                                   "63426423", "36622526"};

TEST_F(BotPlay, FindsTheOneMoveThatClearsTheTarget) {
    host::bot::RunRequest request;
    request.level = {1, 1};
    request.seed = 7;
    request.assetsDir = m_assets;
    request.saveDir = m_folder.file("save");
    LevelRun run(request);
    // A level that does not start gives false, and the reason is in the result's note, which can
    // be read before any play.
    ASSERT_TRUE(run.start()) << run.result().note;

    // Read anew on each pass, since a step may change which scene is current, and there may be
    // none yet. The 600 frames are a bound, so a board that never settles fails the test instead
    // of hanging it.
    GameScene* screen = nullptr;
    for (int frame = 0; frame < 600; ++frame) {
        screen = run.scene();
        // The null test has to come first, as both later conditions read the scene. The board is
        // replaced only once the tip is gone and no tile is moving.
        if (screen && !screen->goalTipShowing && LevelRun::boardAtRest(*screen)) {
            break;
        }
        run.step();
    }
    // The loop also ends when its frames run out, so the state is tested again before the scene is
    // used.
    ASSERT_TRUE(screen && LevelRun::boardAtRest(*screen)) << "the board never came to rest";
    ASSERT_FALSE(screen->levelOver) << "the first fill cleared the target: pick another seed";
    std::string error;
    // Rows are given top first, so the last string is the bottom row. In 36622526 columns 3 and 4
    // hold 2 and column 5 holds 5; swapping that 5 with the 2 in column 6 gives 36622256, with the
    // three 2s in columns 3 to 5.
    ASSERT_TRUE(setGameBoard(*screen, ONE_WINNING_MOVE, error)) << error;
    // Checks the board itself before the bot plays it: 16 swaps are the winning one and the
    // fifteen others, and just one of them may hit a target. Without this a win could come from
    // some other move.
    std::vector<host::bot::SwapValue> swaps =
        host::bot::valuedSwaps(host::bot::BoardSnapshot::of(*screen->gameBox));
    ASSERT_EQ(swaps.size(), 16u);
    ASSERT_EQ(std::count_if(swaps.begin(), swaps.end(), [](const auto& s) { return s.targetsHit > 0; }), 1);

    // Carries on with the same run from the board set above. One move in total means the bot
    // passed over the bigger lines for the small one that reaches the target.
    RunResult result = run.play();
    EXPECT_EQ(result.outcome, Outcome::Won) << result.note;
    EXPECT_EQ(result.moves, 1);
    EXPECT_EQ(result.stars, 3);
    EXPECT_GT(result.timeLeft, 50);
}

// Returns the whole report, not just its levels. The check is an EXPECT because ASSERT needs a
// function returning void. Callers keep the document in a variable while they use references into
// it, as the values belong to it.
rapidjson::Document levelsOf(const std::string& json) {
    rapidjson::Document report = hostjson::parse(json);
    EXPECT_TRUE(report.IsObject() && report.HasMember("levels"));
    return report;
}

TEST_F(BotPlay, ReportsAnUnreachableTargetAsLostAndALevelThatCannotLoadAsFailed) {
    // Two levels with two runs each make four plays, shared between two processes.
    hostproc::Result r = hostproc::match3({"--assets", m_assets, "bot", "--levels", "1-2..1-3", "--runs", "2",
                                           "--jobs", "2", "--json", m_folder.file("r.json")});
    // The failed plays are those of 1-3: both plays of 1-2 count as losses below, which leaves
    // none of them to fail or hang.
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_NE(r.err.find("some plays hung or failed"), std::string::npos) << r.err;
    rapidjson::Document report = levelsOf(m_folder.read("r.json"));
    const rapidjson::Value& levels = report["levels"];
    ASSERT_EQ(levels.Size(), 2u);

    const rapidjson::Value& sealed = levels[0];
    EXPECT_EQ(sealed["level"].GetInt(), 2);
    EXPECT_EQ(sealed["winRate"].GetDouble(), 0.0);
    EXPECT_EQ(sealed["losses"].GetInt(), 2);
    // A loss must be told apart from a hang: these plays end because the clock runs out, as
    // timeLeft shows.
    EXPECT_EQ(sealed["hangs"].GetInt(), 0);
    for (const rapidjson::Value& play : sealed["results"].GetArray()) {
        EXPECT_STREQ(play["outcome"].GetString(), "lost");
        EXPECT_LE(play["timeLeft"].GetInt(), 0);
        // 8 seconds of play, not the frame cap.
        EXPECT_LT(play["frames"].GetInt(), 10 * 60);
    }

    // A level that fails to load still gets its own entry, with a result for each play, and does
    // not keep 1-2 out of the report.
    const rapidjson::Value& missing = levels[1];
    EXPECT_EQ(missing["level"].GetInt(), 3);
    EXPECT_EQ(missing["failures"].GetInt(), 2);
    EXPECT_STREQ(missing["results"][0]["note"].GetString(), "the level cannot be loaded");
}

TEST(BotReport, TheSameSeedGivesTheSameReportWhateverTheNumberOfProcesses) {
    hostproc::TempFolder folder;
    // Plays the same levels with the given jobs and seed, writes name.json and name.html, and
    // returns the printed table. The exit code is checked with EXPECT because the lambda returns a
    // value.
    auto play = [&](const std::string& jobs, const std::string& seed, const std::string& name) {
        hostproc::Result r = hostproc::match3(
            {"bot", "--levels", "1-1,1-9", "--runs", "3", "--seed", seed, "--jobs", jobs, "--time-limit",
             "120", "--json", folder.file(name + ".json"), "--report", folder.file(name + ".html")});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        return r.out;
    };
    // Six plays in one process, then the same six spread over three, where they may finish in
    // another order. The printed text must match to the byte.
    std::string table = play("1", "11", "a");
    EXPECT_EQ(play("3", "11", "b"), table);
    const std::string json = folder.read("a.json");
    EXPECT_EQ(folder.read("b.json"), json);
    // The page names the command that made it, with its own file names.
    std::string otherPage = folder.read("b.html");
    for (const char* extension : {".html", ".json"}) {
        // Only the first match is replaced, so each file name may stand in the page just once.
        // "/b.json" becomes "/a.json" by changing two characters; at must be valid before replace,
        // which throws on npos.
        size_t at = otherPage.find(std::string("/b") + extension);
        ASSERT_NE(at, std::string::npos);
        otherPage.replace(at, 2, "/a");
    }
    // The runs used one and three jobs, so equal pages also mean that the job count does not show
    // in them.
    EXPECT_EQ(otherPage, folder.read("a.html"));

    rapidjson::Document report = levelsOf(json);
    ASSERT_EQ(report["levels"].Size(), 2u);
    for (const rapidjson::Value& level : report["levels"].GetArray()) {
        EXPECT_EQ(level["runs"].GetInt(), 3);
        EXPECT_EQ(level["results"].Size(), 3u);
        // Both are easy levels: the bot wins them in two minutes.
        EXPECT_EQ(level["winRate"].GetDouble(), 1.0);
        EXPECT_GT(level["meanMoves"].GetDouble(), 0.0);
        EXPECT_GT(level["meanScore"].GetDouble(), 0.0);
    }

    play("1", "12", "c");
    // Only the results of 1-1 are compared, as text, so the seed written elsewhere in the report
    // cannot make the two differ. The temporary document lives until the end of this full
    // expression, long enough for compact to read it.
    EXPECT_NE(hostjson::compact(levelsOf(folder.read("c.json"))["levels"][0]["results"]),
              hostjson::compact(report["levels"][0]["results"]))
        << "another seed, other boards";

    const std::string html = folder.read("a.html");
    EXPECT_NE(html.find("<svg"), std::string::npos);
    EXPECT_NE(html.find("<td>1-9</td>"), std::string::npos);
    EXPECT_NE(html.find("match3 bot --levels 1-1,1-9 --runs 3 --seed 11"), std::string::npos);
    // A plain text search, so one of these strings would fail the test even in the page's visible
    // text.
    for (const char* outside : {"http:", "https:", "<script", "src=", "href=", "@import"}) {
        EXPECT_EQ(html.find(outside), std::string::npos) << "the page must stand alone: " << outside;
    }
}

TEST(BotReport, HeldOutSeedsArePlayedBesideTheFirstAndNeverShareABoard) {
    hostproc::TempFolder folder;
    // No --seed is given, and the report below shows 1. --think-also adds a further set to the
    // held-out one, which makes two entries in otherSets.
    hostproc::Result r =
        hostproc::match3({"bot", "--levels", "1-1,1-9", "--runs", "2", "--held-out-seed", "5",
                          "--held-out-runs", "3", "--think-also", "2", "--jobs", "3", "--json",
                          folder.file("r.json"), "--report", folder.file("r.html")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("2: held-out seeds (seed 5, 3 plays, 1 s a move)"), std::string::npos) << r.out;
    rapidjson::Document report = levelsOf(folder.read("r.json"));
    EXPECT_EQ(report["seed"].GetInt(), 1);
    ASSERT_EQ(report["otherSets"].Size(), 2u);
    const rapidjson::Value& heldOut = report["otherSets"][0];
    EXPECT_STREQ(heldOut["label"].GetString(), "held-out seeds");
    EXPECT_EQ(heldOut["seed"].GetInt(), 5);
    EXPECT_EQ(heldOut["levels"][0]["runs"].GetInt(), 3);
    const rapidjson::Value& slower = report["otherSets"][1];
    EXPECT_EQ(slower["thinkSeconds"].GetDouble(), 2.0);
    // The same boards as the held-out plays, played more slowly.
    for (rapidjson::SizeType i = 0; i < 3; ++i) {
        EXPECT_EQ(slower["levels"][0]["results"][i]["seed"].GetInt64(),
                  heldOut["levels"][0]["results"][i]["seed"].GetInt64());
    }
    // Every first seed of 1-1 is held against every held-out one: 2 times 3, six pairs.
    for (const rapidjson::Value& first : report["levels"][0]["results"].GetArray()) {
        for (const rapidjson::Value& other : heldOut["levels"][0]["results"].GetArray()) {
            EXPECT_NE(first["seed"].GetInt64(), other["seed"].GetInt64());
        }
    }
    const std::string html = folder.read("r.html");
    for (const char* part : {"Plays the tuning never saw", "The bot and a person", "held-out seeds: won"}) {
        EXPECT_NE(html.find(part), std::string::npos) << part;
    }

    // Seed 1 is also the default first seed, so both sets would play the same boards. The command
    // is refused with exit code 2, and the whole of stderr is compared, so an extra line there
    // fails too.
    hostproc::Result same =
        hostproc::match3({"bot", "--levels", "1-1", "--runs", "2", "--held-out-seed", "1"});
    EXPECT_EQ(same.exitCode, 2);
    EXPECT_EQ(same.err, "match3: bot: the held-out seeds play boards of the first seeds; choose another "
                        "--held-out-seed\n");
}

} // namespace
