// The real program with one asset broken at a time: every file that a tour of all the screens
// opens is, in turn, missing, cut short and (one of each kind) replaced by noise. The tour must
// still run to its end, the log must name the file, and a level whose map or time table is broken
// must show its can't-load page.
#include <gtest/gtest.h>
#include <sys/inotify.h>

#include <rapidjson/document.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "support/host_process.h"
#include "support/reliability_assets.h"

namespace fs = std::filesystem;

namespace {

// Title and its sound panel, world selection with a page swipe each way, level selection, level
// 1-1 (dumped once it is up) with its tip, a swap, pause and resume by key, Back to the pause page
// and on to the quit prompt, a trip to the background, and Back out of everything.
constexpr const char* TOUR = R"(frames 30
tap 653 230
wait 1.6
tap 653 230
wait 1
tap 400 540
wait 0.3
drag 600 140 339 140
wait 0.3
drag 300 140 700 140
wait 0.3
tap 236 945
wait 0.3
tap 145 980
wait 0.6
dump LEVEL_DUMP
tap 400 100
wait 1
drag 535 573 535 663
wait 1
key space
wait 0.5
key space
wait 0.5
key back
wait 0.5
key back
wait 0.5
tap 400 640
wait 0.5
background
frames 10
foreground
wait 0.5
key back
wait 0.5
key back
wait 0.5
key back
wait 0.5
key back
wait 0.5
)";

constexpr size_t kParallelRuns = 4;

enum class Breakage { Missing, CutShort, Noise };

const char* nameOf(Breakage how) {
    return how == Breakage::Missing ? "missing" : how == Breakage::CutShort ? "cut short" : "noise";
}

// Bytes that break a file the way given; nullopt for a missing file.
std::optional<std::string> broken(const std::string& file, Breakage how) {
    std::string bytes = reliability::readAll(fs::path(MATCH3_ASSETS) / file);
    if (how == Breakage::Missing) {
        return std::nullopt;
    }
    if (how == Breakage::CutShort) {
        bytes.resize(bytes.size() / 3);
    } else {
        std::mt19937 random(uint32_t(bytes.size()));
        for (char& c : bytes) {
            c = char(random() & 0xff);
        }
    }
    return bytes;
}

struct TourRun {
    std::string broken;
    Breakage how = Breakage::Missing;
    std::string folder;
    pid_t pid = -1;
    int exitCode = -1;
    std::string err;
    rapidjson::Document levelDump;
};

// Starts the tour on the assets folder given; its output goes to files in run.folder.
void startTour(TourRun& run, const std::string& assets) {
    std::string script = TOUR;
    script.replace(script.find("LEVEL_DUMP"), 10, run.folder + "/level.json");
    std::ofstream(run.folder + "/tour.txt") << script;
    std::vector<std::string> args = {
        "--headless", "--assets",    assets, "--save-dir", run.folder + "/save",    "--seed",
        "7",          "--app-layer", "none", "--script",   run.folder + "/tour.txt"};
    run.pid = fork();
    if (run.pid == 0) {
        hostproc::execChild(MATCH3_BINARY, args, {"SDL_AUDIODRIVER=dummy"}, open("/dev/null", O_RDONLY),
                            open((run.folder + "/out.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644),
                            open((run.folder + "/err.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644));
    }
}

void finishTour(TourRun& run) {
    int status = 0;
    waitpid(run.pid, &status, 0);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.err = reliability::readAll(run.folder + "/err.txt");
    run.levelDump.Parse(reliability::readAll(run.folder + "/level.json").c_str());
}

bool levelMissing(const TourRun& run) {
    const rapidjson::Document& d = run.levelDump;
    return d.IsObject() && d.HasMember("game") && d["game"].IsObject() && d["game"]["levelMissing"].GetBool();
}

// The asset files the tour opens: the tour runs on a copy of the assets whose folders are
// watched for files being opened.
std::set<std::string> filesTheTourOpens(const hostproc::TempFolder& work) {
    const std::string copy = work.file("survey-assets");
    fs::copy(MATCH3_ASSETS, copy, fs::copy_options::recursive);
    int watcher = inotify_init1(IN_NONBLOCK);
    std::map<int, std::string> folders;
    for (const auto& entry : fs::recursive_directory_iterator(copy)) {
        if (entry.is_directory()) {
            folders[inotify_add_watch(watcher, entry.path().c_str(), IN_OPEN)] =
                fs::relative(entry.path(), copy).string() + "/";
        }
    }
    folders[inotify_add_watch(watcher, copy.c_str(), IN_OPEN)] = "";

    TourRun run;
    run.folder = work.file("survey");
    fs::create_directories(run.folder);
    startTour(run, copy);
    finishTour(run);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_FALSE(levelMissing(run));

    std::set<std::string> opened;
    alignas(inotify_event) char buffer[1 << 16];
    ssize_t n;
    while ((n = read(watcher, buffer, sizeof buffer)) > 0) {
        for (char* at = buffer; at < buffer + n;) {
            auto* event = reinterpret_cast<inotify_event*>(at);
            if (event->len > 0 && !(event->mask & IN_ISDIR)) {
                opened.insert(folders[event->wd] + event->name);
            }
            at += sizeof(inotify_event) + event->len;
        }
    }
    close(watcher);
    return opened;
}

TEST(BrokenAssets, EveryFileTheScreensOpenCanBeBrokenWithoutACrash) {
    hostproc::TempFolder work;
    const std::set<std::string> opened = filesTheTourOpens(work);
    // The tour shows every screen: their pictures, sheets, maps and the time table.
    for (const char* expected :
         {"tmx/1-1.tmx", "tmx/ground.tsx", "tmx/timeset.json", "tmx/01.png", "bg1.jpg", "plist/num.plist"}) {
        ASSERT_TRUE(opened.count(expected)) << expected << " was not opened on the tour";
    }
    // Sounds are not read headless (the null audio backend); their own test breaks them. Every
    // file goes missing; a picture cut short fails like a missing one once decoding gives up, so
    // one picture of each kind is cut short, and every text file (they are parsed each their own
    // way). One file of each kind becomes noise.
    std::vector<std::pair<std::string, Breakage>> cases;
    std::set<std::string> cutKinds, noisyKinds;
    for (const std::string& file : opened) {
        if (file.rfind("music/", 0) == 0) {
            continue;
        }
        const std::string kind = fs::path(file).extension().string();
        const bool picture = kind == ".png" || kind == ".jpg";
        cases.emplace_back(file, Breakage::Missing);
        if (!picture || cutKinds.insert(kind).second) {
            cases.emplace_back(file, Breakage::CutShort);
        }
        if (noisyKinds.insert(kind).second) {
            cases.emplace_back(file, Breakage::Noise);
        }
    }

    std::vector<TourRun> runs(cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        runs[i].broken = cases[i].first;
        runs[i].how = cases[i].second;
        runs[i].folder = work.file("run" + std::to_string(i));
        reliability::buildAssetFarm(runs[i].folder + "/assets",
                                    {{runs[i].broken, broken(runs[i].broken, runs[i].how)}});
        startTour(runs[i], runs[i].folder + "/assets");
        if (i + 1 >= kParallelRuns) {
            finishTour(runs[i + 1 - kParallelRuns]);
        }
    }
    for (size_t i = cases.size() >= kParallelRuns ? cases.size() + 1 - kParallelRuns : 0; i < cases.size();
         ++i) {
        finishTour(runs[i]);
    }

    for (const TourRun& run : runs) {
        SCOPED_TRACE(run.broken + " " + nameOf(run.how));
        EXPECT_EQ(run.exitCode, 0) << run.err.substr(run.err.size() > 4000 ? run.err.size() - 4000 : 0);
        // Two breakages go unseen by design: the particle file carries its picture inside as well,
        // and the JPEG decoder shows what part of a picture there is (the rest grey).
        const bool unseen = (run.broken == "plist/particle.png" && run.how == Breakage::Missing) ||
                            (fs::path(run.broken).extension() == ".jpg" && run.how == Breakage::CutShort);
        if (!unseen) {
            EXPECT_NE(run.err.find(run.broken), std::string::npos) << "no log line names the file";
        }
        // The level's own files: its map, the map's tile set files and pictures, the time table.
        const bool levelFile = run.broken == "tmx/1-1.tmx" || run.broken == "tmx/timeset.json" ||
                               run.broken == "tmx/ground.tsx" || run.broken == "tmx/pieces.tsx" ||
                               run.broken == "tmx/01.png" || run.broken == "tmx/02.png";
        EXPECT_EQ(levelMissing(run), levelFile);
    }
    RecordProperty("brokenRuns", int(runs.size()));
}

// Each screen loads the sheets it shows itself: level selection reached straight from a level
// that could not load (and so loaded none of the play screen's sheets) still numbers its buttons.
TEST(BrokenAssets, LevelSelectionAfterALevelThatCouldNotLoadNumbersItsButtons) {
    hostproc::TempFolder work;
    reliability::buildAssetFarm(work.file("assets"), {{"tmx/1-1.tmx", std::string("not a map")}});
    auto r = hostproc::match3(
        {"--assets", work.file("assets"), "--save-dir", work.file("save"), "--level", "1-1", "--script", "-"},
        "frames 30\nkey back\nwait 1\ndump " + work.file("levels.json") + "\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("tmx/1-1.tmx"), std::string::npos) << r.err;
    rapidjson::Document dump;
    dump.Parse(work.read("levels.json").c_str());
    ASSERT_TRUE(dump.IsObject());
    EXPECT_STREQ(dump["scene"].GetString(), "SmallScene");
    EXPECT_EQ(r.err.find("no frame named"), std::string::npos) << r.err;
}

} // namespace
