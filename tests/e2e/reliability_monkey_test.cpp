// A monkey on the real program: seeded random taps (half of them near the screens' buttons),
// swaps on the board, swipes, Back, Space, the arrows, Enter, P and a controller's buttons, trips
// to the background, and now and then a message from the app layer, headless, for a fixed number
// of frames. The run must reach its end without a crash or a sanitizer report, and the game must
// still answer input afterwards.
// MATCH3_MONKEY_FRAMES and MATCH3_MONKEY_SEED override the length and the seed; the default
// length is 100 000 frames in a sanitizer build and 20 000 otherwise.
#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <cstdlib>
#include <random>
#include <string>

#include "support/host_process.h"
#include "support/reliability_assets.h"

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr long kDefaultFrames = 100'000;
#else
constexpr long kDefaultFrames = 20'000;
#endif

long fromEnvironment(const char* name, long fallback) {
    const char* text = std::getenv(name);
    return text && *text ? std::strtol(text, nullptr, 10) : fallback;
}

// Design-pixel places of buttons on an 800 x 1280 frame: the title's play button and sound
// panel, the three worlds and the page arrows, the first levels of a page, the goal tip, and
// the middle of the pause and result pages.
constexpr float kHotSpots[][2] = {
    {400, 540}, {653, 230}, {236, 945}, {568, 700}, {232, 450}, {571, 220},  {228, 220},
    {145, 980}, {324, 980}, {503, 980}, {682, 980}, {145, 800}, {324, 800},  {400, 100},
    {400, 640}, {400, 500}, {300, 400}, {500, 400}, {60, 1220}, {740, 1220},
};

const char* const kMessages[] = {
    R"({"to_group":"group_%d","calling_method_name":"FbStatusCallBack","calling_method_params":{"callBack":{"mState":1}}})",
    R"({"to_group":"group_%d","calling_method_name":"FbUserCallBack","calling_method_params":{"callBack":{"mUserId":"7","mUser":"Mo","path":"pic/7.png"}}})",
    R"({"to_group":"group_%d","calling_method_name":"FbMsgCallBack","calling_method_params":{"list":[{"action":"give","uid":"u","uname":"n","heart":"1","rid":"r%d"}]}})",
    R"({"to_group":"group_%d","calling_method_name":"FbLogoutCallBack","calling_method_params":{}})",
    R"({"to_group":"group_%d","calling_method_name":"nope%d","calling_method_params":[]})",
    R"({"to_group":7,"calling_method_name":"FbStatusCallBack"})",
};

// A time table of short levels (8 to 17 seconds), so that levels end and the result pages show.
std::string shortTimeTable() {
    std::string json = "{";
    for (int world = 1; world <= 3; ++world) {
        json += std::string(world > 1 ? "," : "") + "\"world" + std::to_string(world) + "\":{";
        for (int level = 1; level <= 30; ++level) {
            json += std::string(level > 1 ? "," : "") + "\"worldItem" + std::to_string(level) +
                    "\":{\"time\":" + std::to_string(8 + (world * level) % 10) + "}";
        }
        json += "}";
    }
    return json + "}";
}

class Monkey {
public:
    explicit Monkey(unsigned seed) : m_random(seed) {}

    // A script of about `frames` frames of random input.
    std::string script(long frames) {
        // Every world and level open, so the monkey can reach them all.
        std::string out;
        for (int world = 1; world <= 3; ++world) {
            for (int level = 1; level <= 30; ++level) {
                out += "store set score" + std::to_string(world) + "-" + std::to_string(level) + " int " +
                       std::to_string(1 + (world + level) % 3) + "\n";
            }
        }
        while (m_frames < frames) {
            out += step();
        }
        return out;
    }

    long frames() const { return m_frames; }

private:
    // Frames the game runs: while it is in the background frames pass but it stands still.
    void ran(int frames) {
        if (!m_background) {
            m_frames += frames;
        }
    }
    int below(int n) { return int(m_random() % unsigned(n)); }
    float coordinate(float limit) { return float(below(int(limit) * 10)) / 10.0f; }
    static std::string point(float x, float y) { return std::to_string(x) + " " + std::to_string(y); }

    std::string step() {
        const int roll = below(100);
        if (roll < 30) { // a swap between neighbouring board cells
            int x = below(8), y = below(10);
            int dx = 0, dy = 0;
            (below(2) ? dx : dy) = below(2) ? 1 : -1;
            int steps = 1 + below(8);
            ran(steps + 2);
            return "drag " + point(85 + 90.0f * float(x), 213 + 90.0f * float(y)) + " " +
                   point(85 + 90.0f * float(x + dx), 213 + 90.0f * float(y + dy)) + " " +
                   std::to_string(steps) + "\n";
        }
        if (roll < 60) {
            ran(2);
            if (below(10) < 6) {
                const auto& spot = kHotSpots[below(int(std::size(kHotSpots)))];
                return "tap " + point(spot[0] + float(below(41) - 20), spot[1] + float(below(41) - 20)) +
                       "\n";
            }
            return "tap " + point(coordinate(800), coordinate(1280)) + "\n";
        }
        if (roll < 68) { // a swipe anywhere, pages of worlds and levels among them
            int steps = 2 + below(12);
            ran(steps + 2);
            return "drag " + point(coordinate(800), coordinate(1280)) + " " +
                   point(coordinate(800), coordinate(1280)) + " " + std::to_string(steps) + "\n";
        }
        if (roll < 74) {
            ran(1);
            return "key back\n";
        }
        if (roll < 78) { // the keys and a controller's buttons that move the focus and the cursor
            static const char* const keys[] = {"key space", "key enter", "key up", "key down",
                                               "key left",  "key right", "key p",  "pad a",
                                               "pad b",     "pad start", "pad up", "pad left"};
            ran(1);
            return std::string(keys[below(int(std::size(keys)))]) + "\n";
        }
        if (roll < 81) { // the phone's screen goes off and, mostly, on again
            int away = 1 + below(60);
            m_background = below(10) == 0;
            return "background\nframes " + std::to_string(away) + "\n" + (m_background ? "" : "foreground\n");
        }
        if (roll < 83) {
            char text[512];
            std::snprintf(text, sizeof text, kMessages[below(int(std::size(kMessages)))], 1 + below(12),
                          below(5));
            return std::string("bridge ") + text + "\n";
        }
        if (roll < 85) { // a press and release within one frame, then a stray move
            ran(1);
            std::string at = point(coordinate(800), coordinate(1280));
            return "queue down " + at + "\nqueue up " + at + "\nmove " + at + "\n";
        }
        int pause = 1 + below(90);
        ran(pause);
        return "frames " + std::to_string(pause) + "\n";
    }

    std::mt19937 m_random;
    long m_frames = 0;
    bool m_background = false;
};

// What Back changes on every screen: the screen itself, the pages over it (pause, result,
// can't-load, goal tip, rating prompt), a tile held on the board (its glow: Back puts it down
// first) or, on the title, the exit prompt asked of the app layer.
std::string backVisibleState(const rapidjson::Document& dump) {
    std::string state = dump["scene"].IsString() ? dump["scene"].GetString() : "(fade)";
    const rapidjson::Value& root = dump["nodes"];
    if (root.IsObject() && root["children"].Size() > 0) {
        for (const rapidjson::Value& child : root["children"][0]["children"].GetArray()) {
            const int tag = child["tag"].GetInt();
            if (tag == 37 || tag == 39 || tag == 43 || tag == 48 || tag == 61 || tag == 1111) {
                state += " page" + std::to_string(tag) + (child["visible"].GetBool() ? "" : "(hidden)");
            }
        }
    }
    return state + " sent" + std::to_string(dump["bridge_out"].Size());
}

TEST(Monkey, RandomInputOnEveryScreenNeitherCrashesNorStopsTheGame) {
    const long frames = fromEnvironment("MATCH3_MONKEY_FRAMES", kDefaultFrames);
    const unsigned seed = unsigned(fromEnvironment("MATCH3_MONKEY_SEED", 1));
    hostproc::TempFolder work;
    Monkey monkey(seed);
    std::string script = monkey.script(frames);
    // Afterwards, back in the foreground and at rest, the game must still answer the Back key.
    script += "foreground\nwait 2\ndump " + work.file("before.json") + "\nkey back\nwait 1\ndump " +
              work.file("after.json") + "\n";

    reliability::buildAssetFarm(work.file("assets"), {{"tmx/timeset.json", shortTimeTable()}});

    hostproc::Result run = hostproc::match3({"--headless", "--assets", work.file("assets"), "--save-dir",
                                             work.file("save"), "--seed", "7", "--app-layer", "none",
                                             "--script", work.write("monkey.txt", script)});
    const std::string tail = run.err.substr(run.err.size() > 6000 ? run.err.size() - 6000 : 0);
    ASSERT_EQ(run.exitCode, 0) << "seed " << seed << "\n" << tail;
    EXPECT_EQ(run.err.find("runtime error"), std::string::npos) << tail;
    EXPECT_EQ(run.err.find("driver: the game ended itself"), std::string::npos) << tail;

    rapidjson::Document before, after;
    before.Parse(work.read("before.json").c_str());
    after.Parse(work.read("after.json").c_str());
    ASSERT_TRUE(before.IsObject() && after.IsObject()) << "the run stopped before its end\n" << tail;
    EXPECT_GE(before["frame"].GetInt64(), monkey.frames());
    EXPECT_TRUE(before["animating"].GetBool());
    EXPECT_GT(after["frame"].GetInt64(), before["frame"].GetInt64());
    EXPECT_NE(backVisibleState(before), backVisibleState(after)) << "Back changed nothing";
    RecordProperty("frames", int(after["frame"].GetInt64()));
    // How far it got, for the record: levels opened and result pages shown.
    auto count = [&](const std::string& line) {
        size_t n = 0;
        for (size_t at = run.err.find(line); at != std::string::npos; at = run.err.find(line, at + 1)) {
            ++n;
        }
        return int(n);
    };
    RecordProperty("levelsOpened", count("biglevel:"));
    RecordProperty("resultPages", count("show overpage"));
}

} // namespace
