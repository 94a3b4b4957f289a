// The level's clock, the running score, the cleared-target counter and the end-of-level decision.
#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include "board/GameBox.h"
#include "board/GameTile.h"
#include "engine/base/Log.h"
#include "engine/platform/Audio.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/ProgressTimer.h"
#include "play/GameScene.h"

namespace {

constexpr const char* TIME_TABLE = "tmx/timeset.json";
constexpr const char* CLOCK_KEY = "updateTime";
constexpr int Z_TARGET_COUNTER = 9;
constexpr int WARNING_SECONDS = 5;

} // namespace

void GameScene::getTimeLimit() {
    std::string text;
    if (!eng::FileUtils::getInstance()->getContents(TIME_TABLE, text)) {
        eng::log("GameScene: level %d-%d cannot be loaded: time table %s is missing", world, level,
                 TIME_TABLE);
        levelMissing = true;
        return;
    }
    rapidjson::Document table;
    table.Parse(text.c_str(), text.size());
    if (table.HasParseError() || !table.IsObject()) {
        eng::log("GameScene: level %d-%d cannot be loaded: time table %s is unreadable (%s at %zu)", world,
                 level, TIME_TABLE,
                 table.HasParseError() ? rapidjson::GetParseError_En(table.GetParseError()) : "not an object",
                 table.GetErrorOffset());
        levelMissing = true;
        return;
    }
    std::string worldKey = eng::format("world%d", world);
    std::string levelKey = eng::format("worldItem%d", level);
    auto worldMember = table.FindMember(worldKey.c_str());
    if (worldMember == table.MemberEnd() || !worldMember->value.IsObject()) {
        eng::log("GameScene: level %d-%d cannot be loaded: time table %s has no object \"%s\"", world, level,
                 TIME_TABLE, worldKey.c_str());
        levelMissing = true;
        return;
    }
    const rapidjson::Value& worldTable = worldMember->value;
    auto levelMember = worldTable.FindMember(levelKey.c_str());
    if (levelMember == worldTable.MemberEnd() || !levelMember->value.IsObject()) {
        eng::log("GameScene: level %d-%d cannot be loaded: time table %s has no object \"%s\" in \"%s\"",
                 world, level, TIME_TABLE, levelKey.c_str(), worldKey.c_str());
        levelMissing = true;
        return;
    }
    const rapidjson::Value& levelTable = levelMember->value;
    auto time = levelTable.FindMember("time");
    if (time == levelTable.MemberEnd() || !time->value.IsInt()) {
        // The level still runs: with no time at all the first tick ends it.
        eng::log("GameScene: time table %s: \"%s\".\"%s\" has no whole-number \"time\"", TIME_TABLE,
                 worldKey.c_str(), levelKey.c_str());
        return;
    }
    timeLimit = time->value.GetInt();
    timeLeft = timeLimit;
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
