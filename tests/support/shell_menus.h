#pragma once
// A headless game for the menu screens: the headless director, the recording null audio, a
// throw-away save store, a clean bridge and a log capture, with helpers that touch and press
// keys like a player and look at what the screens built.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/backend/null/NullAudio.h"
#include "engine/bridge/Bridge.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Transition.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "support/bridge_support.h"
#include "support/headless.h"

namespace menutest {

// Frames a 0.1 s fade and the scene change around it take, with room to spare.
constexpr int kFadeFrames = 12;

class MenuTest : public headless::HeadlessTest {
protected:
    void SetUp() override {
        headless::HeadlessTest::SetUp();
        eng::UserDefault::getInstance()->open(m_folder.path() + "store.sqlite");
        auto audio = std::make_unique<eng::NullAudio>();
        m_audio = audio.get();
        eng::AudioEngine::setInstance(std::move(audio));
        bridgetest::resetBridge();
    }
    void TearDown() override {
        headless::HeadlessTest::TearDown();
        eng::AudioEngine::setInstance(nullptr);
        m_audio = nullptr;
        eng::UserDefault::destroyInstance();
        bridgetest::resetBridge();
    }

    // Runs a scene as the first one and lets one frame pass.
    void show(eng::Scene* scene) {
        director()->runWithScene(scene);
        step();
    }

    // The screen layer of the running scene (its first child), or null during a transition or
    // when the layer is of another class.
    template <class Screen> Screen* screen() const {
        eng::Scene* scene = director()->getRunningScene();
        if (!scene || dynamic_cast<eng::TransitionFade*>(scene) || scene->getChildren().empty()) {
            return nullptr;
        }
        return dynamic_cast<Screen*>(scene->getChildren().front());
    }

    // Lets the frames of a fade pass and returns the screen then running.
    template <class Screen> Screen* afterFade() {
        step(kFadeFrames);
        return screen<Screen>();
    }

    void touchDown(eng::Vec2 at) {
        director()->getEventDispatcher()->queueTouch(eng::TouchPhase::Began, 0, at);
        step();
    }
    void touchMove(eng::Vec2 at) {
        director()->getEventDispatcher()->queueTouch(eng::TouchPhase::Moved, 0, at);
        step();
    }
    void touchUp(eng::Vec2 at) {
        director()->getEventDispatcher()->queueTouch(eng::TouchPhase::Ended, 0, at);
        step();
    }
    void tap(eng::Vec2 at) {
        touchDown(at);
        touchUp(at);
    }
    void drag(eng::Vec2 from, eng::Vec2 to) {
        touchDown(from);
        touchMove(to);
        touchUp(to);
    }
    // Taps the centre of a node (a menu item, a picture) wherever it sits on the screen.
    void tapNode(const eng::Node* node) {
        eng::Size size = node->getContentSize();
        tap(node->convertToWorldSpace(eng::Vec2(size.width / 2, size.height / 2)));
    }
    void releaseKey(int keyCode) {
        director()->getEventDispatcher()->queueKey(keyCode, true);
        director()->getEventDispatcher()->queueKey(keyCode, false);
        step();
    }

    eng::NullAudio& audio() const { return *m_audio; }
    size_t audioCalls(const std::string& call, const std::string& path = "") const {
        return size_t(
            std::count_if(m_audio->calls.begin(), m_audio->calls.end(), [&](const eng::AudioCall& c) {
                return c.call == call && (path.empty() || c.path == path);
            }));
    }
    size_t clicks() const { return audioCalls("playEffect", "music/point.mp3"); }

    // How many outgoing bridge messages carry the action name.
    static size_t sentActions(const std::string& action) {
        const std::vector<std::string>& sent = eng::Bridge::getInstance()->sentMessages();
        std::string needle = "\"eventcode\":\"" + action + "\"";
        return size_t(std::count_if(sent.begin(), sent.end(), [&](const std::string& text) {
            return text.find(needle) != std::string::npos;
        }));
    }

    static eng::UserDefault& store() { return *eng::UserDefault::getInstance(); }
    static bool storeHas(const std::string& key) {
        for (const eng::UserDefault::Entry& entry : store().entries()) {
            if (entry.key == key) {
                return true;
            }
        }
        return false;
    }

    bridgetest::LogCapture log;

private:
    bridgetest::TempFolder m_folder;
    eng::NullAudio* m_audio = nullptr;
};

// Every node below root (root excluded), depth first in child order.
inline void collectNodes(const eng::Node* root, std::vector<const eng::Node*>& out) {
    for (const eng::Node* child : root->getChildren()) {
        out.push_back(child);
        collectNodes(child, out);
    }
}

// The direct children of parent that are sprites showing the image or frame given.
inline std::vector<const eng::Sprite*> spritesShowing(const eng::Node* parent, const std::string& name) {
    std::vector<const eng::Sprite*> out;
    for (const eng::Node* child : parent->getChildren()) {
        auto* sprite = dynamic_cast<const eng::Sprite*>(child);
        if (sprite && sprite->getDisplayName() == name) {
            out.push_back(sprite);
        }
    }
    return out;
}

// The frame names shown by the sprites directly inside a digit row, left to right.
inline std::string digitFrames(const eng::Node* row) {
    std::string out;
    for (const eng::Node* child : row->getChildren()) {
        if (auto* sprite = dynamic_cast<const eng::Sprite*>(child)) {
            out += (out.empty() ? "" : " ") + sprite->getDisplayName();
        }
    }
    return out;
}

} // namespace menutest
