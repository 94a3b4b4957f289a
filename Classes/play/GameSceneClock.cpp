// The level's clock, the running score, the cleared-target counter and the end-of-level decision.
// A lost level shows "Time's up!" over the still board for a moment before the FAILED page.
#include "app/Texts.h"
#include <algorithm>

#include "app/Settings.h"
#include "board/GameBox.h"
#include "board/GameTile.h"
#include "engine/action/InstantActions.h"
#include "engine/action/IntervalActions.h"
#include "engine/base/Log.h"
#include "engine/platform/Audio.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/ProgressTimer.h"
#include "play/GameScene.h"
#include "play/GameText.h"
#include "play/MapFileLevel.h"
#include "play/PlayNodes.h"
#include "play/TimeTable.h"

namespace {

constexpr const char* TIME_TABLE = "tmx/timeset.json";
constexpr const char* CLOCK_KEY = "updateTime";
constexpr int Z_TARGET_COUNTER = 9;
constexpr int WARNING_SECONDS = 5;
// "Time's up!" in the middle of the board, above the board's effects and below the pages: a
// picture of its words drawn at the size it shows (the language's own).
constexpr int Z_TIMES_UP = 160;
constexpr const char* TIMES_UP_PICTURE = "gamescene/times_up.png";
constexpr float TIMES_UP_POP_SECONDS = 0.12f;
// The countdown right of the time bar: above the bar (z 13) and its marks (18), below the board.
constexpr int Z_COUNTDOWN = 19;
constexpr float COUNTDOWN_HEIGHT = 30;
constexpr float COUNTDOWN_LAST_HEIGHT = 50;
constexpr float COUNTDOWN_PULSE = 1.35f;
constexpr float COUNTDOWN_PULSE_SECONDS = 0.35f;
const eng::Color3B COUNTDOWN_COLOUR{255, 255, 255};
const eng::Color3B COUNTDOWN_LAST_COLOUR{255, 120, 90};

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
        loadProblems.push_back(eng::format("the time table %s is missing", TIME_TABLE));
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
        loadProblems.push_back(eng::format("the time table %s %s", TIME_TABLE, problem.c_str()));
        levelMissing = true;
        return;
    }
}

void GameScene::applyRelaxedClock() {
    normalTimeLimit = timeLimit;
    relaxedClock = 0;
    if (fromMapFile || levelMissing || timeLimit <= 0) {
        return;
    }
    const settings::RelaxedClock clock = settings::relaxedClock();
    relaxedClock = int(clock);
    timeLimit = settings::relaxedSeconds(normalTimeLimit, clock);
    timeLeft = timeLimit;
}

// The key is what lets stopClock cancel this callback later, so both must use the same one.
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
        bar->setPercentage(timeLimit > 0 ? std::max(0.0f, float(timeLeft) * 100.0f / float(timeLimit)) : 0.0f);
    }
    updateStarMarks();
    showCountdown();
    // Without a clock the bar shows the normal time; it warns of nothing and ends nothing.
    if (!clockEndsLevel()) {
        return;
    }
    if (timeLeft == WARNING_SECONDS && effectsOn) {
        eng::playEffectOnce("music/timeover.mp3");
    }
    if (timeLeft <= 0) {
        eng::AudioEngine::getInstance()->stopAllEffects();
        checkOver();
    }
}

void GameScene::showCountdown() {
    auto* bar = dynamic_cast<eng::ProgressTimer*>(getChildByTag(TAG_TIME_BAR));
    if (!bar || timeLimit <= 0) {
        return;
    }
    const float s = scale;
    // Without a clock the number counts the normal time and stays at 0, small.
    const int shown = std::max(0, clockEndsLevel() ? timeLeft : normalSecondsLeft());
    const bool last = clockEndsLevel() && shown <= LAST_SECONDS;
    auto* number = dynamic_cast<eng::Label*>(getChildByTag(TAG_COUNTDOWN));
    if (!number) {
        number = play::gameText("", COUNTDOWN_HEIGHT * s);
        const float barRight = bar->getPositionX() + bar->getContentSize().width * s / 2;
        number->setPosition((barRight + play::visibleSize().width) / 2, bar->getPositionY());
        addChild(number, Z_COUNTDOWN, TAG_COUNTDOWN);
    }
    number->setString(std::to_string(shown));
    const float size = (last ? COUNTDOWN_LAST_HEIGHT : COUNTDOWN_HEIGHT) * s / play::TEXT_LINE_HEIGHT;
    number->setColor(last ? COUNTDOWN_LAST_COLOUR : COUNTDOWN_COLOUR);
    number->stopAllActions();
    number->setScale(size);
    number->fitWidth((play::visibleSize().width - bar->getPositionX() - bar->getContentSize().width * s / 2) * 1.6f);
    // Each of the last seconds beats once, as the warning does; reduced motion keeps it still.
    if (last && shown > 0 && timeLeft < timeLimit && !settings::reducedMotion()) {
        const float fitted = number->getScale();
        number->setScale(fitted * COUNTDOWN_PULSE);
        number->runAction(eng::ScaleTo::create(COUNTDOWN_PULSE_SECONDS, fitted));
    }
}

// Rebuilds the digits inside a holder that stays in the scene. Without the holder or the title it
// does nothing, so the display must be built first.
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
    // Half the drawn width to the left keeps numbers of different lengths centred. At scale 1,
    // digits 100 wide put the holder 35 left of the title's x.
    holder->setPositionX(title->getPositionX() - digits->getContentSize().width * 0.5f * scale + 15 * scale);
}

void GameScene::checkOver() {
    // The board is at rest (or the clock ran out): the cascade is over.
    clearPasses = 0;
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
        } else if (timeLeft <= 0 && clockEndsLevel()) {
            levelWon = false;
            eng::log("show overpage ");
            timeUp();
        }
    }
    if (!levelOver) {
        armIdleHint();
    }
}

void GameScene::timeUp() {
    if (levelOver) {
        return;
    }
    levelOver = true;
    stillBoardForTheEnd();
    const float s = scale;
    eng::Sprite* text = play::imageSprite(TIMES_UP_PICTURE);
    text->setPosition(play::visibleSize().width / 2, play::boardCentre(s).y);
    const float size = s;
    text->setScale(size * 0.4f);
    addChild(text, Z_TIMES_UP, TAG_TIMES_UP);
    text->runAction(
        eng::Sequence::create({eng::ScaleTo::create(TIMES_UP_POP_SECONDS, size * 1.1f),
                               eng::ScaleTo::create(TIMES_UP_POP_SECONDS, size),
                               eng::DelayTime::create(TIMES_UP_SECONDS - 2 * TIMES_UP_POP_SECONDS),
                               eng::CallFunc::create([this] { overPage(); }), eng::RemoveSelf::create()}));
}
