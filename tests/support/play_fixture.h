#pragma once
// The play screen under test: a headless director with the real assets behind a temporary folder
// that can shadow level maps and the time table, a temporary store, a recording audio backend,
// the bridge's sent list and a capture of the log. Time advances in fixed 1/60 s frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/SavedKeys.h"
#include "board/GameBox.h"
#include "board/GameTile.h"
#include "engine/backend/null/NullAudio.h"
#include "engine/base/Log.h"
#include "engine/bridge/Bridge.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Scheduler.h"
#include "engine/platform/Audio.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "engine/platform/View.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "play/GameScene.h"
#include "play/GameSceneState.h"
#include "support/headless.h"
#include "support/level_map.h"

namespace play_test {

using levelmap::LayerRows;

inline const LayerRows FULL_GROUND(10, "11111111");
inline const LayerRows NO_PROPS(10, "........");
// One target in the bottom right corner: a level that does not end at its first rest.
inline const LayerRows ONE_TARGET = {"........", "........", "........", "........", "........",
                                     "........", "........", "........", "........", ".......9"};

class PlayScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "match3-play-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        std::filesystem::create_directories(folder + "/tmx");

        previousSink = eng::setLogSink([this](const std::string& line) { logLines.push_back(line); });
        headless::start(frameSize());
        eng::FileUtils::getInstance()->setSearchPaths({folder, MATCH3_ASSETS});
        ASSERT_TRUE(eng::UserDefault::getInstance()->open(folder + "/store.sqlite"));
        auto recording = std::make_unique<eng::NullAudio>();
        audio = recording.get();
        previousAudio = eng::AudioEngine::setInstance(std::move(recording));
        eng::Bridge::getInstance()->reset();
        resultPageCount = 0;
        savedkeys::setEffectsOn(true);
        // New tiles come from the shared generator: every test starts from the same seed.
        srand48(1);
    }

    void TearDown() override {
        headless::stop();
        eng::Bridge::getInstance()->reset();
        eng::AudioEngine::setInstance(std::move(previousAudio));
        eng::UserDefault::destroyInstance();
        eng::setLogSink(previousSink);
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    virtual eng::Size frameSize() const { return eng::Size(800, 1280); }

    // --- Level files in the shadowing folder ---
    void writeFile(const std::string& name, const std::string& text) {
        std::ofstream out(folder + "/" + name, std::ios::binary | std::ios::trunc);
        out << text;
    }

    // A level map with the shipped tile sets; a layer left empty is not written.
    void writeMap(int world, int level, const LayerRows& base, const LayerRows& props = {},
                  const LayerRows& walls = {}) {
        std::string layers;
        for (auto [name, rows] : {std::pair{"base", &base}, {"props", &props}, {"wall", &walls}}) {
            if (!rows->empty()) {
                layers += levelmap::layerXml(name, *rows);
            }
        }
        writeFile(eng::format("tmx/%d-%d.tmx", world, level), levelmap::mapXml(shippedTilesets(), layers));
    }

    // The tile-set elements of a shipped map, so fixture maps draw with the real tiles.
    static std::string shippedTilesets() {
        std::ifstream in(std::string(MATCH3_ASSETS) + "/tmx/1-1.tmx");
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::string out;
        size_t at = 0;
        while ((at = text.find("<tileset", at)) != std::string::npos) {
            size_t end = text.find("</tileset>", at);
            size_t selfClosed = text.find("/>", at);
            size_t close = text.find('>', at);
            if (close != std::string::npos && selfClosed != std::string::npos && selfClosed + 1 == close) {
                end = close + 1;
            } else if (end != std::string::npos) {
                end += std::string("</tileset>").size();
            } else {
                break;
            }
            out += " " + text.substr(at, end - at) + "\n";
            at = end;
        }
        return out;
    }

    struct LevelTime {
        int world, level, seconds;
    };
    // A time table with just these entries.
    void writeTimeTable(const std::vector<LevelTime>& entries) {
        std::string json = "{";
        for (int world = 1; world <= 9; ++world) {
            std::string items;
            for (const LevelTime& entry : entries) {
                if (entry.world == world) {
                    items += (items.empty() ? "" : ",") +
                             eng::format("\"worldItem%d\": {\"time\": %d}", entry.level, entry.seconds);
                }
            }
            if (!items.empty()) {
                json += (json.size() > 1 ? "," : "") + eng::format("\"world%d\": {", world) + items + "}";
            }
        }
        writeFile("tmx/timeset.json", json + "}");
    }

    // A fixture level with its time, opened at once.
    GameScene* openLevel(int world, int level, int seconds, const LayerRows& base,
                         const LayerRows& props = {}, const LayerRows& walls = {}) {
        writeMap(world, level, base, props, walls);
        writeTimeTable({{world, level, seconds}});
        return open(world, level);
    }

    // Ten rows of eight colours without a line: colour ((x + 2y) mod 4) + 1, top row first.
    static LayerRows lineFreeColours() {
        LayerRows rows;
        for (int y = 9; y >= 0; --y) {
            std::string row;
            for (int x = 0; x < 8; ++x) {
                row += char('1' + (x + 2 * y) % 4);
            }
            rows.push_back(row);
        }
        return rows;
    }
    static void setColour(LayerRows& rows, int x, int y, char colour) {
        rows[size_t(9 - y)][size_t(x)] = colour;
    }

    void setBoard(GameScene* screen, const LayerRows& rows) {
        std::string error;
        ASSERT_TRUE(setGameBoard(*screen, rows, error)) << error;
    }

    // Row 0 holds 5 5 at columns 0 and 1 and cell (2,1) holds 5: dragging (2,1) down makes a line.
    static LayerRows boardWithOneLine() {
        LayerRows rows = lineFreeColours();
        setColour(rows, 0, 0, '5');
        setColour(rows, 1, 0, '5');
        setColour(rows, 2, 1, '5');
        return rows;
    }

    // Level 3-1 of n seconds running on boardWithOneLine(): tip dismissed, clock started.
    GameScene* openWithOneLine(int seconds, const LayerRows& props = ONE_TARGET) {
        GameScene* screen = openLevel(3, 1, seconds, FULL_GROUND, props);
        EXPECT_NE(screen, nullptr);
        if (!screen) {
            return nullptr;
        }
        setBoard(screen, boardWithOneLine());
        dismissTip();
        return screen;
    }
    // The same with a long clock, once the board has come to rest.
    GameScene* openAtRest() {
        GameScene* screen = openWithOneLine(300);
        if (screen) {
            settle(screen);
        }
        return screen;
    }

    // --- Running ---
    // Opens the play screen of (world, level) directly and runs its first frame.
    GameScene* open(int world, int level) {
        savedkeys::setChosenWorld(world);
        savedkeys::setChosenLevel(level);
        eng::Director::getInstance()->runWithScene(GameScene::createScene());
        frames(1);
        return findRunningGameScene();
    }

    void frames(int n) { headless::stepFrames(n); }
    void seconds(double s) { headless::stepSeconds(s); }

    // --- Input ---
    static eng::Vec2 cellCentre(int x, int y) {
        return eng::Vec2(40 + 90 * float(x) + 45, 168 + 90 * float(y) + 45);
    }
    void touch(eng::TouchPhase phase, eng::Vec2 at, int id = 0) {
        eng::Director::getInstance()->getEventDispatcher()->dispatchTouch(phase, id, at);
    }
    void down(eng::Vec2 at, int id = 0) { touch(eng::TouchPhase::Began, at, id); }
    void move(eng::Vec2 at, int id = 0) { touch(eng::TouchPhase::Moved, at, id); }
    void up(eng::Vec2 at, int id = 0) { touch(eng::TouchPhase::Ended, at, id); }
    void tap(eng::Vec2 at) {
        down(at);
        up(at);
    }
    void key(int code) {
        eng::EventDispatcher* dispatcher = eng::Director::getInstance()->getEventDispatcher();
        dispatcher->dispatchKey(code, true);
        dispatcher->dispatchKey(code, false);
    }
    // Drags the tile of the swap the move search found (the board's hintFrom) onto its partner.
    void swapTheHint(GameScene* screen) {
        const GameTile* from = screen->gameBox->hintFrom;
        const GameTile* to = screen->gameBox->hintTo;
        down(cellCentre(from->x, from->y));
        move(cellCentre(to->x, to->y));
        up(cellCentre(to->x, to->y));
    }
    // Lifts a finger to dismiss the goal tip: the board fills and the clock starts.
    void dismissTip() { tap(eng::Vec2(400, 100)); }

    // Runs frames until the board is at rest (no pass due, no tile moving) or the limit.
    void settle(GameScene* screen, double limit = 20) {
        for (int i = 0; i < int(limit * 60); ++i) {
            if (!screen->gameBox->settlePending && !boardMoving(screen)) {
                // A wait of the cycle is an action on the host.
                if (!screen->getActionByTag(GameBox::TAG_WAIT)) {
                    return;
                }
            }
            frames(1);
        }
    }
    static bool boardMoving(GameScene* screen) {
        for (int y = 0; y < 10; ++y) {
            for (int x = 0; x < 8; ++x) {
                GameTile* cell = screen->gameBox->objectAtXandY(x, y);
                if (cell->node && cell->node->getNumberOfRunningActions() > 0) {
                    return true;
                }
            }
        }
        return false;
    }

    // --- Observing ---
    // One-shot plays of an effect (no loop, pitch 1, pan 0, gain 1).
    int played(const std::string& path) const {
        return int(std::count_if(audio->calls.begin(), audio->calls.end(), [&](const eng::AudioCall& c) {
            return c.call == "playEffect" && c.path == path && !c.loop && c.pitch == 1 && c.pan == 0 &&
                   c.gain == 1;
        }));
    }
    int audioCalls(const std::string& call) const {
        return int(std::count_if(audio->calls.begin(), audio->calls.end(),
                                 [&](const eng::AudioCall& c) { return c.call == call; }));
    }
    bool logged(const std::string& line) const {
        return std::find(logLines.begin(), logLines.end(), line) != logLines.end();
    }
    int sentCount(const std::string& text) const {
        int n = 0;
        for (const std::string& message : eng::Bridge::getInstance()->sentMessages()) {
            n += message.find(text) != std::string::npos ? 1 : 0;
        }
        return n;
    }
    // The children of parent whose sprite shows the named image or frame.
    static std::vector<eng::Sprite*> spritesShowing(eng::Node* parent, const std::string& name) {
        std::vector<eng::Sprite*> out;
        for (eng::Node* child : parent->getChildren()) {
            auto* sprite = dynamic_cast<eng::Sprite*>(child);
            if (sprite && sprite->getDisplayName() == name) {
                out.push_back(sprite);
            }
        }
        return out;
    }
    // The menu item with tag among the menus under parent (one level deep).
    static eng::MenuItem* buttonWithTag(eng::Node* parent, int tag) {
        for (eng::Node* child : parent->getChildren()) {
            if (dynamic_cast<eng::Menu*>(child)) {
                if (auto* item = dynamic_cast<eng::MenuItem*>(child->getChildByTag(tag))) {
                    return item;
                }
            }
        }
        return nullptr;
    }

    std::string folder;
    std::vector<std::string> logLines;
    eng::NullAudio* audio = nullptr;

private:
    eng::LogSink previousSink;
    std::unique_ptr<eng::AudioEngine> previousAudio;
};

} // namespace play_test
