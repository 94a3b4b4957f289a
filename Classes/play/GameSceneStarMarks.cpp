// The star marks on the time bar: where the bar stands when the seconds left fall to the last
// number that still earns one, two or three stars. A mark dims once the clock has passed it, so
// the player sees which stars are still in reach.
#include <algorithm>

#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"
#include "play/GameScene.h"
#include "play/PlayNodes.h"

namespace {

// Above the time bar (z 13) and the level number (z 15 to 17), below the board.
constexpr int Z_STAR_MARK = 18;
constexpr uint8_t DIM_OPACITY = 110;
const eng::Color3B DIM_COLOUR{150, 150, 170};
// The least distance between two marks, in marks' widths.
constexpr float MARK_ROOM = 1.05f;

} // namespace

void GameScene::addStarMarks() {
    auto* bar = dynamic_cast<eng::ProgressTimer*>(getChildByTag(TAG_TIME_BAR));
    if (!bar || timeLimit <= 0) {
        return;
    }
    const float s = scale;
    const float barWidth = bar->getContentSize().width * s;
    const float left = bar->getPositionX() - barWidth / 2;
    // A relaxed clock's bar is longer by the seconds it adds: a star is lost that much later on it.
    const int extra = timeLimit - normalTimeLimit;
    float lastX = -1e9f;
    for (int n = 0; n < 3; ++n) {
        // A mark the level's time never reaches would lie off the bar: that star is out of
        // reach from the start.
        if (SECONDS_FOR_STARS[n] >= normalTimeLimit) {
            continue;
        }
        // The small star of the level buttons, from the digit sheet the display has loaded.
        eng::Sprite* mark = play::frameSprite("star_c2.png");
        mark->setScale(s);
        // On a long level the three places lie a few pixels apart: each mark keeps a mark's
        // width of room from the one before, so that all three can be told apart.
        const float room = mark->getContentSize().width * s * MARK_ROOM;
        const float at = left + barWidth * float(SECONDS_FOR_STARS[n] + extra) / float(timeLimit);
        lastX = std::max(at, lastX + room);
        mark->setPosition(lastX, bar->getPositionY());
        addChild(mark, Z_STAR_MARK, TAG_STAR_MARK + n);
    }
    updateStarMarks();
}

void GameScene::updateStarMarks() {
    for (int n = 0; n < 3; ++n) {
        eng::Node* mark = getChildByTag(TAG_STAR_MARK + n);
        if (mark && normalSecondsLeft() <= SECONDS_FOR_STARS[n] && mark->getOpacity() != DIM_OPACITY) {
            mark->setColor(DIM_COLOUR);
            mark->setOpacity(DIM_OPACITY);
        }
    }
}
