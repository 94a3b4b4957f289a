// The idle hint: 4 s after the board came to rest, the two tiles of a possible swap rock.
#include <cstdint>

#include "board/GameBox.h"
#include "board/GameTile.h"
#include "engine/action/IntervalActions.h"
#include "engine/base/Log.h"
#include "play/GameScene.h"

namespace {

constexpr const char* HINT_KEY = "outTimeTip";
constexpr float HINT_INTERVAL = 4.0f;
constexpr float ROCK_SECONDS = 0.4f;
constexpr float ROCK_DEGREES = 15.0f;

// One full swing takes 0.8 s. The first turn covers only the 15 degrees from upright; each later
// one covers 30 degrees, from one side to the other, in the same 0.4 s.
eng::Action* rocking() {
    return eng::RepeatForever::create(
        eng::Sequence::create({eng::RotateTo::create(ROCK_SECONDS, ROCK_DEGREES),
                               eng::RotateTo::create(ROCK_SECONDS, -ROCK_DEGREES)}));
}

// A reference written as a number in the hint's log line.
int asNumber(const void* p) {
    // Cut to 32 bits to suit the %d of the log line, so where pointers are wider the number only
    // helps to tell tiles apart. Null prints as 0.
    return int(uint32_t(reinterpret_cast<uintptr_t>(p)));
}

} // namespace

void GameScene::armIdleHint() {
    schedule([this](float dt) { outTimeTip(dt); }, HINT_INTERVAL, HINT_KEY);
}

void GameScene::cancelIdleHint() {
    unschedule(HINT_KEY);
}

// Fires once per arming: past the first check the timer is cancelled, so after any later return no
// hint comes until armIdleHint runs again.
void GameScene::outTimeTip(float) {
    eng::log("start tip add");
    if (hintShowing) {
        return;
    }
    cancelIdleHint();
    if (!gameBox) {
        return;
    }
    bool found = gameBox->haveMore();
    eng::log("ismove:%d", found);
    if (!found) {
        return;
    }
    // Read straight after haveMore, whose found swap these two fields hold.
    hintTile1 = gameBox->hintFrom;
    hintTile2 = gameBox->hintTo;
    eng::Node* node1 = hintTile1 ? hintTile1->node : nullptr;
    eng::Node* node2 = hintTile2 ? hintTile2->node : nullptr;
    eng::log("tip1:%d,tip2:%d,tip1->node:%d,tip2->node:%d", asNumber(hintTile1), asNumber(hintTile2),
             asNumber(node1), asNumber(node2));
    if (!node1 || !node2) {
        eng::log("error-------error:tips callback,tip1(%d,%d),tip2(%d,%d)", hintTile1 ? hintTile1->x : -1,
                 hintTile1 ? hintTile1->y : -1, hintTile2 ? hintTile2->x : -1, hintTile2 ? hintTile2->y : -1);
        return;
    }
    // A tile still busy with another action is left alone, since rocking would fight over its
    // node.
    if (node1->getNumberOfRunningActions() > 0 || node2->getNumberOfRunningActions() > 0) {
        return;
    }
    eng::log("show tip Action");
    hintShowing = true;
    hintAction1 = rocking();
    hintAction2 = rocking();
    // The tiles run copies, so the kept actions stay in their initial state.
    node1->runAction(hintAction1->clone());
    node2->runAction(hintAction2->clone());
}

// True only when a rocking pair was really stopped. Stopping leaves a tile at whatever angle it
// had reached, up to 15 degrees either way, hence the reset to 0.
bool GameScene::stopHintRocking() {
    if (!hintShowing || !hintTile1 || !hintTile2 || !hintTile1->node || !hintTile2->node) {
        return false;
    }
    hintTile1->node->stopAllActions();
    hintTile2->node->stopAllActions();
    hintTile1->node->setRotation(0);
    hintTile2->node->setRotation(0);
    hintShowing = false;
    return true;
}
