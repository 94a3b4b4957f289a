// Score feedback over the board: the points of each cleared line rise from where it was, and a
// cascade of several clears calls out its length. Drawn only: no input, no effect on the rules.
#include "app/Language.h"
#include "app/Texts.h"
#include "board/GameBox.h"
#include "board/GameTile.h"
#include "engine/action/InstantActions.h"
#include "engine/action/IntervalActions.h"
#include "engine/base/Log.h"
#include "play/ClearedLines.h"
#include "play/GameScene.h"
#include "play/GameText.h"
#include "play/PlayNodes.h"

namespace {

// Above the board's edges (z 32 up to 111) and sweeps (99), below the pages (198 to 200).
constexpr int Z_POINTS = 150;
constexpr int Z_COMBO = 151;
constexpr float POINTS_TEXT_HEIGHT = 46;
constexpr float POINTS_RISE = 80;
constexpr float POINTS_SECONDS = 0.9f;
constexpr float POINTS_FADE_SECONDS = 0.35f;
const eng::Color3B POINTS_COLOUR{255, 236, 140};
constexpr float COMBO_TEXT_HEIGHT = 80;
// The callout's height on the board: over its upper rows, where the eye waits for new tiles.
constexpr float COMBO_Y = GameTile::BOARD_BOTTOM + 700;
constexpr float COMBO_POP_SECONDS = 0.12f;
constexpr float COMBO_HOLD_SECONDS = 0.6f;
constexpr float COMBO_FADE_SECONDS = 0.3f;
const eng::Color3B COMBO_COLOUR{255, 190, 70};

// A screen position for the middle of a cell (column, row from the bottom; may be fractional).
eng::Vec2 cellMiddle(const eng::Vec2& cell, float s) {
    constexpr float HALF = GameTile::CELL_SIZE / 2;
    return eng::Vec2((GameTile::BOARD_LEFT + GameTile::CELL_SIZE * cell.x + HALF) * s,
                     (GameTile::BOARD_BOTTOM + GameTile::CELL_SIZE * cell.y + HALF) * s);
}

} // namespace

void GameScene::showClearFeedback(const std::vector<std::string>& before) {
    if (!gameBox) {
        return;
    }
    const float s = scale;
    for (const ClearedLine& line : clearedLines(before, gameBox->colourRows(), GameBox::SCORE_PER_TILE)) {
        eng::Label* points = play::gameText("+" + language::numberText(line.points), POINTS_TEXT_HEIGHT * s);
        points->setColor(POINTS_COLOUR);
        points->setCascadeOpacityEnabled(true);
        points->setPosition(cellMiddle(line.cell, s));
        addChild(points, Z_POINTS, TAG_POINTS);
        // It rises all the while and fades out towards the end.
        points->runAction(eng::MoveBy::create(POINTS_SECONDS, eng::Vec2(0, POINTS_RISE * s)));
        points->runAction(
            eng::Sequence::create({eng::DelayTime::create(POINTS_SECONDS - POINTS_FADE_SECONDS),
                                   eng::FadeOut::create(POINTS_FADE_SECONDS), eng::RemoveSelf::create()}));
    }

    ++clearPasses;
    if (clearPasses < 2) {
        return;
    }
    removeChildByTag(TAG_COMBO, true);
    // TRANSLATORS: pops up over the board when one move clears lines again and again; %d is how
    // many times (2 and up). About 10 letters.
    eng::Label* combo = play::gameText(eng::format(tr("Combo \u00d7%d"), clearPasses), COMBO_TEXT_HEIGHT * s);
    combo->setColor(COMBO_COLOUR);
    combo->setPosition(play::visibleSize().width / 2, COMBO_Y * s);
    const float size = combo->getScale();
    combo->setScale(size * 0.5f);
    addChild(combo, Z_COMBO, TAG_COMBO);
    combo->runAction(eng::Sequence::create(
        {eng::ScaleTo::create(COMBO_POP_SECONDS, size * 1.15f), eng::ScaleTo::create(COMBO_POP_SECONDS, size),
         eng::DelayTime::create(COMBO_HOLD_SECONDS), eng::FadeOut::create(COMBO_FADE_SECONDS),
         eng::RemoveSelf::create()}));
}

void GameScene::removeClearFeedback() {
    while (getChildByTag(TAG_POINTS)) {
        removeChildByTag(TAG_POINTS, true);
    }
    removeChildByTag(TAG_COMBO, true);
}
