#pragma once
// A board on a stand-in play screen for the board's tests: a headless director, a temporary
// store, the recording null audio, small in-memory tile frames and animations, and boards written
// as text (a row of eight characters per board row, top row first).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "board/BoardHost.h"
#include "board/GameBox.h"
#include "engine/action/Action.h"
#include "engine/backend/null/NullAudio.h"
#include "engine/base/Create.h"
#include "engine/base/Log.h"
#include "engine/base/RefVector.h"
#include "engine/platform/Audio.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Animation.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/TMXTiledMap.h"
#include "engine/scene/Texture2D.h"
#include "support/board_host.h"
#include "support/headless.h"

namespace boardtest {

inline std::string cellName(const GameTile* t) {
    return std::to_string(t->x) + "," + std::to_string(t->y);
}

// "x,y x,y ..." in list order.
inline std::string cellsText(const TileList& list) {
    std::string out;
    for (const GameTile* t : list) {
        out += (out.empty() ? "" : " ") + cellName(t);
    }
    return out;
}

// The cells of a row, left to right, and of a column, bottom to top, in the same notation.
inline std::string rowCells(int y, int skipX = -1) {
    std::string out;
    for (int x = 0; x < 8; ++x) {
        if (x != skipX) {
            out += (out.empty() ? "" : " ") + std::to_string(x) + "," + std::to_string(y);
        }
    }
    return out;
}
inline std::string columnCells(int x, int skipY = -1) {
    std::string out;
    for (int y = 0; y < 10; ++y) {
        if (y != skipY) {
            out += (out.empty() ? "" : " ") + std::to_string(x) + "," + std::to_string(y);
        }
    }
    return out;
}
inline std::string join(const std::string& a, const std::string& b) {
    return a.empty() ? b : b.empty() ? a : a + " " + b;
}

// Frames of 1/60 s that a wait of seconds takes.
inline int framesFor(double seconds) {
    int frames = 0;
    while (double(frames) * double(headless::kFrameSeconds) + 1e-6 < seconds) {
        ++frames;
    }
    return frames;
}

class BoardTest : public headless::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        eng::FileUtils::getInstance()->setSearchPaths({std::string(MATCH3_FIXTURES) + "/board"});
        m_storePath = ::testing::TempDir() + "board_store_" + std::to_string(::getpid()) + ".sqlite";
        std::remove(m_storePath.c_str());
        eng::UserDefault::getInstance()->open(m_storePath);
        eng::UserDefault::getInstance()->setBoolForKey("musicEffOpen", effectsSetting());
        auto recorder = std::make_unique<eng::NullAudio>();
        audio = recorder.get();
        m_previousAudio = eng::AudioEngine::setInstance(std::move(recorder));
        m_previousSink = eng::setLogSink([this](const std::string& line) { logLines.push_back(line); });
        addTileFramesAndAnimations();

        eng::Scene* scene = eng::Scene::create();
        host = eng::create<HostLayer>();
        scene->addChild(host);
        director()->runWithScene(scene);
        host->scheduleUpdate();
        board = GameBox::create(eng::Size(8, 10));
        board->scene = host;
        host->board = board.get();
    }

    void TearDown() override {
        host->board = nullptr;
        board.reset();
        HeadlessTest::TearDown();
        eng::setLogSink(m_previousSink);
        eng::AudioEngine::setInstance(std::move(m_previousAudio));
        eng::UserDefault::getInstance()->close();
        for (const char* suffix : {"", "-wal", "-shm"}) {
            std::remove((m_storePath + suffix).c_str());
        }
    }

    // The "musicEffOpen" setting the board is built with.
    virtual bool effectsSetting() const { return true; }

    // Colours from text rows, top row first; missing rows at the top are empty. '.' is empty,
    // and walls and holes stay empty whatever their character says.
    void setBoard(std::vector<std::string> rows) {
        while (rows.size() < 10) {
            rows.insert(rows.begin(), "00000000");
        }
        for (int r = 0; r < 10; ++r) {
            for (int x = 0; x < 8; ++x) {
                char& c = rows[size_t(r)][size_t(x)];
                const GameTile* t = tile(x, 9 - r);
                c = c == '.' || t->wall || !t->onBoard ? '0' : c;
            }
        }
        ASSERT_TRUE(board->setColours(rows));
    }

    // Cell properties from text rows, top row first, before the colours are set: '.' plain,
    // 'x' hole, '#' stone, 'W' wall and 'I' ice of strength 2 with a cover, '7' '8' '9' pieces.
    void setCells(std::vector<std::string> rows) {
        while (rows.size() < 10) {
            rows.insert(rows.begin(), "........");
        }
        for (int r = 0; r < 10; ++r) {
            for (int x = 0; x < 8; ++x) {
                GameTile* t = tile(x, 9 - r);
                switch (rows[size_t(r)][size_t(x)]) {
                case 'x':
                    t->onBoard = false;
                    break;
                case '#':
                    t->wall = true;
                    break;
                case 'W':
                    t->setProps(10, 2);
                    addCover(t, 0, 90);
                    break;
                case 'I':
                    t->setProps(11, 2);
                    addCover(t, 90, 90);
                    break;
                case '7':
                case '8':
                case '9':
                    t->setProps(rows[size_t(r)][size_t(x)] - '0', 2);
                    break;
                default:
                    break;
                }
            }
        }
    }

    // A cover like the level loader's: a cell of "plist/02.png" on the cell's centre.
    void addCover(GameTile* t, float left, float top) {
        eng::SpriteFrame* frame =
            eng::SpriteFrame::createWithFile("plist/02.png", eng::Rect(left, top, 90, 90));
        ASSERT_NE(frame, nullptr);
        eng::Sprite* cover = eng::Sprite::createWithSpriteFrame(frame);
        cover->setPosition(board->cellCentre(t->x, t->y));
        host->addChild(cover, 50);
        t->coverNode = cover;
    }

    GameTile* tile(int x, int y) const { return board->objectAtXandY(x, y); }

    // A level-map layer on the host with a tile of "tmx/02.png" on every cell whose piece is
    // set (tile number = the piece), like the props layer of a level.
    eng::TMXLayer* addPieceLayer() {
        eng::TMXMapInfo info;
        info.width = 8;
        info.height = 10;
        info.tileWidth = 90;
        info.tileHeight = 90;
        eng::TMXTilesetInfo set;
        set.name = "pieces";
        set.firstGid = 7;
        set.tileWidth = 90;
        set.tileHeight = 90;
        set.columns = 3;
        set.tileCount = 9;
        set.imagePath = eng::FileUtils::getInstance()->fullPathForFilename("tmx/02.png");
        set.imageWidth = 270;
        set.imageHeight = 270;
        info.tilesets.push_back(set);
        eng::TMXLayerInfo layer;
        layer.name = "props";
        layer.width = 8;
        layer.height = 10;
        for (int row = 0; row < 10; ++row) {
            for (int x = 0; x < 8; ++x) {
                layer.gids.push_back(uint32_t(tile(x, 9 - row)->bg));
            }
        }
        info.layers.push_back(layer);
        eng::TMXTiledMap* map = eng::TMXTiledMap::createWithInfo(info);
        if (!map || map->getLayers().empty()) {
            ADD_FAILURE() << "the piece layer cannot be built";
            return nullptr;
        }
        host->addChild(map, 22);
        return map->getLayers().front();
    }

    // The map tile that shows the piece of cell (x, y).
    eng::Sprite* piece(int x, int y) const {
        return board->bgLayer ? board->bgLayer->getTileAt(eng::Vec2(float(x), float(9 - y))) : nullptr;
    }

    // A new empty board on the same host, for the next case of a table; the old board's sprites go.
    void freshBoard() {
        // The old tiles still refer to their nodes, so the board goes first.
        host->board = nullptr;
        board.reset();
        std::vector<eng::Node*> old;
        for (eng::Node* child : host->getChildren()) {
            old.push_back(child);
        }
        for (eng::Node* child : old) {
            host->removeChild(child, true);
        }
        host->stopAllActions();
        board = GameBox::create(eng::Size(8, 10));
        board->scene = host;
        host->board = board.get();
        audio->calls.clear();
        logLines.clear();
    }

    // Runs frames until the board reports a score (the end of a wait); the frames taken, or -1.
    int framesUntilScore(int limit = 600) {
        size_t before = host->scores.size();
        for (int i = 1; i <= limit; ++i) {
            step();
            if (host->scores.size() > before) {
                return i;
            }
        }
        return -1;
    }

    // Runs frames until the board comes to rest (checkOver); false when it does not within limit.
    bool runToRest(int limit = 20000) {
        int before = host->rests;
        for (int i = 0; i < limit && host->rests == before; ++i) {
            step();
        }
        return host->rests > before;
    }

    // The duration of the board's newest wait on the host, or -1 when none runs.
    float waitSeconds() const {
        auto* wait = dynamic_cast<eng::FiniteTimeAction*>(host->getActionByTag(GameBox::TAG_WAIT));
        return wait ? wait->getDuration() : -1.0f;
    }

    // The effects played, oldest first; an effect not played the one-shot way is marked.
    std::vector<std::string> effects() const {
        std::vector<std::string> out;
        for (const eng::AudioCall& c : audio->calls) {
            if (c.call == "playEffect") {
                bool oneShot = !c.loop && c.pitch == 1.0f && c.pan == 0.0f && c.gain == 1.0f;
                out.push_back(oneShot ? c.path : c.path + " (not one-shot)");
            }
        }
        return out;
    }

    int effectCount(const std::string& path) const {
        int n = 0;
        for (const std::string& e : effects()) {
            n += e == path ? 1 : 0;
        }
        return n;
    }

    bool logged(const std::string& line) const {
        for (const std::string& l : logLines) {
            if (l == line) {
                return true;
            }
        }
        return false;
    }

    // Children of the host with the tile tag.
    int tileNodeCount() const {
        int n = 0;
        for (const eng::Node* child : host->getChildren()) {
            n += child->getTag() == GameBox::TAG_TILE ? 1 : 0;
        }
        return n;
    }

    HostLayer* host = nullptr;
    eng::RefPtr<GameBox> board;
    eng::NullAudio* audio = nullptr;
    std::vector<std::string> logLines;

private:
    std::string m_storePath;
    std::unique_ptr<eng::AudioEngine> m_previousAudio;
    eng::LogSink m_previousSink;
};

} // namespace boardtest
