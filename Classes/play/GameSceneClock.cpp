// The level's clock, the running score, the cleared-target counter and the end-of-level decision.
#include "board/GameBox.h"
#include "board/GameTile.h"
#include "engine/base/Log.h"
#include "engine/platform/Audio.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/ProgressTimer.h"
#include "play/GameScene.h"
#include "play/MapFileLevel.h"
#include "play/TimeTable.h"

namespace {

constexpr const char* TIME_TABLE = "tmx/timeset.json";
constexpr const char* CLOCK_KEY = "updateTime";
constexpr int Z_TARGET_COUNTER = 9;
constexpr int WARNING_SECONDS = 5;

} // namespace

void GameScene::getTimeLimit() {
    if (const MapFileLevel* file = fromMapFile ? playedMapFile() : nullptr) {
        timeLimit = file->seconds;
        timeLeft = timeLimit;
        return;
    }
    std::string text;
    if (!eng::FileUtils::getInstance()->getContents(TIME_TABLE, text)) {
        eng::log("GameScene: level %d-%d cannot be loaded: time table %s is missing", world, level,
                 TIME_TABLE);
        levelMissing = true;
        return;
    }
    int seconds = 0;
    std::string problem;
    switch (readTimeLimit(text, world, level, seconds, problem)) {
    case TimeTableEntry::Found:
        timeLimit = seconds;
        timeLeft = timeLimit;
        return;
    case TimeTableEntry::NoTime:
        eng::log("GameScene: time table %s: %s", TIME_TABLE, problem.c_str());
        return;
    case TimeTableEntry::Missing:
        eng::log("GameScene: level %d-%d cannot be loaded: time table %s %s", world, level, TIME_TABLE,
                 problem.c_str());
        levelMissing = true;
        return;
    }
}

void GameScene::startClock() {
    schedule([this](float dt) { updateTime(dt); }, 1.0f, CLOCK_KEY);
}

void GameScene::stopClock() {
    unschedule(CLOCK_KEY);
}

void GameScene::updateTime(float) {
    if (paused) {
        return;
    }
    --timeLeft;
    if (auto* bar = dynamic_cast<eng::ProgressTimer*>(getChildByTag(TAG_TIME_BAR))) {
        // A level without a time limit shows an empty bar.
        bar->setPercentage(timeLimit > 0 ? float(timeLeft) * 100.0f / float(timeLimit) : 0.0f);
    }
    if (timeLeft == WARNING_SECONDS && effectsOn) {
        eng::playEffectOnce("music/timeover.mp3");
    }
    if (timeLeft <= 0) {
        eng::AudioEngine::getInstance()->stopAllEffects();
        checkOver();
    }
}

void GameScene::setScore(int score) {
    eng::Node* holder = getChildByTag(TAG_SCORE_HOLDER);
    eng::Node* title = getChildByTag(TAG_SCORE_TITLE);
    if (!holder || !title) {
        return;
    }
    holder->removeAllChildrenWithCleanup(true);
    eng::Node* digits = getNodeByNum("star_n%d.png", score);
    digits->setScale(scale);
    holder->addChild(digits);
    holder->setPositionX(title->getPositionX() - digits->getContentSize().width * 0.5f * scale + 15 * scale);
}

void GameScene::checkOver() {
    int cleared = 0;
    for (GameTile* cell : targetTiles) {
        if (cell->bg == 0) {
            ++cleared;
        }
    }
    if (cleared > targetsCleared) {
        targetsCleared = cleared;
        eng::Node* digits = getNodeByNum("star_n%d.png", targetsCleared);
        digits->setScale(scale);
        if (eng::Node* slash = getChildByTag(TAG_TARGET_SLASH)) {
            digits->setPosition(slash->getPositionX() - digits->getContentSize().width * scale,
                                slash->getPositionY());
        }
        removeChildByTag(TAG_TARGETS_CLEARED, true);
        addChild(digits, Z_TARGET_COUNTER, TAG_TARGETS_CLEARED);
    }
    // The outcome is decided once; a board that comes to rest after the page opened only moves
    // the counter.
    if (!levelOver) {
        if (targetsCleared >= targetTotal) {
            levelWon = true;
            eng::log("show overpage ");
            overPage();
            stopClock();
        } else if (timeLeft <= 0) {
            levelWon = false;
            eng::log("show overpage ");
            overPage();
            stopClock();
        }
    }
    if (!levelOver) {
        armIdleHint();
    }
}
