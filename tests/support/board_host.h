#pragma once
// What the board needs of the play screen, for the board's tests and benchmarks: a stand-in host
// layer, small in-memory tile frames with the clear animations, and a quiet full board.
#include <string>
#include <vector>

#include "board/BoardHost.h"
#include "board/GameBox.h"
#include "engine/base/Log.h"
#include "engine/base/RefVector.h"
#include "engine/scene/Animation.h"
#include "engine/scene/Layer.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/Texture2D.h"

namespace boardtest {

// The stand-in play screen: parent of the board's sprites, host of its waits, and the receiver
// of its reports. Passes every frame on to the board like the play screen does.
class HostLayer : public eng::Layer, public BoardHost {
public:
    HostLayer() = default;
    eng::Node* boardNode() override { return this; }
    void setScore(int value) override {
        scores.push_back(value);
        scoreFrames.push_back(frame);
    }
    void checkOver() override {
        ++rests;
        restFrames.push_back(frame);
    }
    void update(float dt) override {
        ++frame;
        if (board) {
            board->update(dt);
        }
    }

    GameBox* board = nullptr;
    int frame = 0;
    std::vector<int> scores;
    std::vector<int> scoreFrames;
    int rests = 0;
    std::vector<int> restFrames;
};

// A full board without lines and without moves made of whole-board rows: colours repeat every
// six columns and alternate between two colours up each column.
inline std::vector<std::string> quietRows() {
    std::vector<std::string> rows;
    for (int y = 9; y >= 0; --y) {
        std::string row;
        for (int x = 0; x < 8; ++x) {
            row += char('1' + (x + 3 * y) % 6);
        }
        rows.push_back(row);
    }
    return rows;
}

// Tile frames "monster_d1.png".."monster_d6.png" of 90 x 90 and the three clear animations.
inline void addTileFramesAndAnimations() {
    eng::Texture2D* texture =
        eng::Texture2D::createWithPixels(std::vector<uint8_t>(90 * 90 * 4, 255), 90, 90, "board-test");
    auto* frames = eng::SpriteFrameCache::getInstance();
    auto frame = [&](const std::string& name) {
        eng::SpriteFrame* f = eng::SpriteFrame::create(texture, eng::Rect(0, 0, 90, 90));
        frames->addSpriteFrame(f, name);
        return f;
    };
    for (int v = 1; v <= 6; ++v) {
        frame(eng::format("monster_d%d.png", v));
    }
    auto animation = [&](const char* name, const char* format, int count) {
        eng::RefVector<eng::SpriteFrame> list;
        for (int i = 1; i <= count; ++i) {
            list.pushBack(frame(eng::format(format, i)));
        }
        eng::AnimationCache::getInstance()->addAnimation(eng::Animation::create(list, 0.05f), name);
    };
    animation("bomp", "monster_b%d.png", 8);
    animation("h_delete", "m_w%d.png", 11);
    animation("v_delete", "m_b%d.png", 12);
}

} // namespace boardtest
