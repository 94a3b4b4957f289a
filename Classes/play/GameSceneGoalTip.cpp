// The panel with the level's goal that opens every level; the first lifted touch dismisses it.
// Besides the number of targets it says how long the level lasts and how many clears each kind of
// target needs, and the first level with ice, walls or stones brings a card that explains them.
#include "app/Language.h"
#include "app/SavedKeys.h"
#include "app/Settings.h"
#include "app/Texts.h"
#include "board/GameBox.h"
#include "board/GameTile.h"
#include "board/LevelPieces.h"
#include "engine/action/IntervalActions.h"
#include "engine/base/Log.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TMXTiledMap.h"
#include "play/GameScene.h"
#include "play/GameText.h"
#include "play/PlayNodes.h"

namespace {

constexpr int Z_TIP = 200;
constexpr int Z_TIP_MASK = 198;
constexpr int Z_TIP_DIGITS = 10;
constexpr float SLIDE_SECONDS = 0.5f;
// The words under the goal, in the panel's lower band: its middle below the panel's, its height
// and the width they may take.
constexpr float PROMPT_BELOW_MIDDLE = 148;
constexpr float PROMPT_HEIGHT = 40;
constexpr float PROMPT_WIDTH = 440;

// Left and right of the panel's round well, design pixels from the panel's middle (unscaled).
constexpr float SECONDS_X = -190;
constexpr float KINDS_ICON_X = 118;
constexpr float KINDS_TEXT_X = 142;
constexpr float KINDS_TEXT_WIDTH = 124;
constexpr float KIND_ROW_STEP = 40;
constexpr float KIND_TEXT_HEIGHT = 24;
constexpr float SECONDS_HEIGHT = 56;
constexpr float SECONDS_LABEL_HEIGHT = 22;
const eng::Color3B TIP_TEXT{110, 60, 30};

// The cards under the panel.
constexpr float CARD_GAP = 14;
constexpr float CARD_TEXT_HEIGHT = 25;
constexpr float CARD_TEXT_WIDTH = 380;

// The picture of a target of each kind (3, 2 and 1 clears) in "plist/02.png".
eng::Rect targetPicture(int clears) {
    return eng::Rect(float(90 * (3 - clears)), 0, 90, 90);
}

const char* cardName(GameScene::CardKind kind) {
    switch (kind) {
    case GameScene::CardKind::Ice:
        return "ice";
    case GameScene::CardKind::Wall:
        return "wall";
    case GameScene::CardKind::Stone:
        break;
    }
    return "stone";
}

std::string cardText(GameScene::CardKind kind) {
    // The cards explain a piece the first time a level has it: two short lines of about 28
    // letters each, the piece's name in capitals first.
    switch (kind) {
    case GameScene::CardKind::Ice:
        // TRANSLATORS: the goal tip's card for ice: two lines of about 28 letters each.
        return tr("ICE: the monster in it cannot move.\nClear it twice to break the ice.");
    case GameScene::CardKind::Wall:
        // TRANSLATORS: the goal tip's card for walls: two lines of about 28 letters each.
        return tr("WALL: it fills its cell.\nClear monsters beside it twice.");
    case GameScene::CardKind::Stone:
        break;
    }
    // TRANSLATORS: the goal tip's card for stones: two lines of about 28 letters each.
    return tr("STONE: it never breaks.\nMonsters slide around it.");
}

eng::Sprite* cardPicture(GameScene::CardKind kind) {
    switch (kind) {
    case GameScene::CardKind::Ice:
        return play::imageSprite("plist/02.png", eng::Rect(90, 90, 90, 90));
    case GameScene::CardKind::Wall:
        return play::imageSprite("plist/02.png", eng::Rect(0, 90, 90, 90));
    case GameScene::CardKind::Stone:
        break;
    }
    return play::imageSprite("tmx/01.png", eng::Rect(float(90 * (piece::STONE - 1)), 0, 90, 90));
}

} // namespace

std::vector<GameScene::CardKind> GameScene::newCardKinds() const {
    bool has[3] = {false, false, false};
    if (gameBox) {
        for (int x = 0; x < GameBox::COLUMNS; ++x) {
            for (int y = 0; y < GameBox::ROWS; ++y) {
                const GameTile* cell = gameBox->objectAtXandY(x, y);
                const bool stone = baseLayer && int(baseLayer->getTileGIDAt(eng::Vec2(
                                                    float(x), float(GameBox::ROWS - 1 - y)))) == piece::STONE;
                has[int(CardKind::Ice)] |= cell->ice;
                has[int(CardKind::Wall)] |= cell->wall && !stone;
                has[int(CardKind::Stone)] |= stone;
            }
        }
    }
    std::vector<CardKind> kinds;
    for (CardKind kind : {CardKind::Ice, CardKind::Wall, CardKind::Stone}) {
        // A map file teaches nothing to keep: the store is not its own.
        if (has[int(kind)] && (fromMapFile || !savedkeys::cardSeen(cardName(kind)))) {
            kinds.push_back(kind);
        }
    }
    return kinds;
}

void GameScene::rememberCardsShown() {
    eng::Node* tip = getChildByTag(TAG_GOAL_TIP);
    if (!tip || fromMapFile) {
        return;
    }
    for (CardKind kind : {CardKind::Ice, CardKind::Wall, CardKind::Stone}) {
        if (tip->getChildByTag(TAG_CARD + int(kind))) {
            savedkeys::setCardSeen(cardName(kind));
        }
    }
}

void GameScene::showTaskTip() {
    const float H = play::visibleSize().height;
    const float s = scale;

    goalTipShowing = true;
    eng::Layer* tip = eng::Layer::create();
    addChild(tip, Z_TIP, TAG_GOAL_TIP);

    addChild(play::screenMask(), Z_TIP_MASK, TAG_GOAL_MASK);

    eng::Sprite* panel = play::centredSprite("gamescene/time_out_e1.png", s);

    // The panel slides down from half a screen above while the mask is already in place; with
    // reduced motion it is simply there.
    if (settings::reducedMotion()) {
        tip->setPosition(0, 0);
    } else {
        tip->setPosition(0, H / 2);
        tip->runAction(eng::MoveTo::create(SLIDE_SECONDS, eng::Vec2(0, 0)));
    }
    tip->addChild(panel);
    const eng::Vec2 P = panel->getPosition();

    eng::Sprite* title = play::imageSprite("gamescene/target.png");
    title->setScale(s);
    title->setPosition(P.x, P.y + panel->getContentSize().height * s / 4);
    tip->addChild(title);

    eng::Sprite* icon = play::imageSprite("plist/02.png", eng::Rect(180, 0, 90, 90));
    icon->setPosition(P.x, float(int(P.y)));
    icon->setScale(0.5f);
    tip->addChild(icon);

    eng::Node* digits = getNodeByNum("star_n%d.png", targetTotal);
    digits->setScale(s);
    digits->setPosition(icon->getPositionX() - digits->getContentSize().height * 0.25f * s,
                        icon->getPositionY() - 50 * s);
    tip->addChild(digits, Z_TIP_DIGITS);

    // Left of the well: how long the level lasts.
    eng::Node* seconds = eng::Node::create();
    seconds->setPosition(P.x + SECONDS_X * s, P.y);
    tip->addChild(seconds, Z_TIP_DIGITS, TAG_TIP_SECONDS);
    const bool noClock = !clockEndsLevel();
    // TRANSLATORS: the goal tip's time, in large type over "CLOCK" when the level has none: NO
    // (about 4 letters).
    const char* noWord = tr("NO");
    eng::Label* number =
        play::gameText(noClock ? noWord : language::numberText(timeLimit), SECONDS_HEIGHT * s);
    number->setPosition(0, 14 * s);
    seconds->addChild(number);
    // TRANSLATORS: the goal tip's time, under its number: the unit of the level's time, in small
    // capitals (about 9 letters).
    const char* secondsWord = tr("SECONDS");
    eng::Label* unit = play::gameText(noClock ? tr("CLOCK") : secondsWord, SECONDS_LABEL_HEIGHT * s);
    unit->setColor(TIP_TEXT);
    unit->setPosition(0, -30 * s);
    seconds->addChild(unit);

    // Right of the well: each kind of target with its count and the clears each needs.
    int counts[4] = {0, 0, 0, 0};
    for (const GameTile* cell : targetTiles) {
        const int clears = cell->bg == piece::TARGET_3 ? 3 : cell->bg == piece::TARGET_2 ? 2 : 1;
        ++counts[clears];
    }
    int rows = 0;
    for (int clears = 1; clears <= 3; ++clears) {
        rows += counts[clears] > 0 ? 1 : 0;
    }
    float rowY = P.y + KIND_ROW_STEP * s * float(rows - 1) / 2;
    for (int clears = 1; clears <= 3; ++clears) {
        if (counts[clears] == 0) {
            continue;
        }
        eng::Node* row = eng::Node::create();
        row->setPosition(P.x, rowY);
        tip->addChild(row, Z_TIP_DIGITS, TAG_TIP_KIND + clears - 1);
        eng::Sprite* kindIcon = play::imageSprite("plist/02.png", targetPicture(clears));
        kindIcon->setScale(0.4f * s);
        kindIcon->setPosition(KINDS_ICON_X * s, 0);
        row->addChild(kindIcon);
        // TRANSLATORS: a row of the goal tip: how many targets of a kind, and how many clears
        // each needs (about 14 letters fit).
        const char* once = tr("%d \u00d7 1 clear");
        // TRANSLATORS: the same for targets that need %d (2 or 3) clears each (about 14 letters).
        const char* times = tr("%d \u00d7 %d clears");
        const std::string text =
            clears == 1 ? eng::format(once, counts[clears]) : eng::format(times, counts[clears], clears);
        eng::Label* label = play::gameText(text, KIND_TEXT_HEIGHT * s);
        label->setAnchorPoint(eng::Vec2(0, 0.5f));
        label->setPosition(KINDS_TEXT_X * s, 0);
        label->fitWidth(KINDS_TEXT_WIDTH * s);
        row->addChild(label);
        rowY -= KIND_ROW_STEP * s;
    }

    // Under the panel, a card for each kind of cell the player meets for the first time.
    float cardTop = P.y - panel->getContentSize().height * s / 2 - CARD_GAP * s;
    for (CardKind kind : newCardKinds()) {
        eng::Sprite* card = play::imageSprite("gamescene/card_bg.png");
        card->setScale(s);
        const float height = card->getContentSize().height * s;
        card->setPosition(P.x, cardTop - height / 2);
        tip->addChild(card, 0, TAG_CARD + int(kind));
        const eng::Size size = card->getContentSize();
        eng::Sprite* picture = cardPicture(kind);
        picture->setPosition(70, size.height / 2);
        card->addChild(picture);
        eng::Label* text = play::gameText(cardText(kind), CARD_TEXT_HEIGHT);
        text->setAnchorPoint(eng::Vec2(0, 0.5f));
        text->setPosition(130, size.height / 2);
        text->fitWidth(CARD_TEXT_WIDTH);
        card->addChild(text);
        cardTop -= height + CARD_GAP * s;
        eng::log("goal tip: a card explains %s", cardName(kind));
    }

    // TRANSLATORS: under the level's goal on the panel that opens every level; a tap anywhere
    // starts the level. One line of about 24 letters (a longer one is drawn smaller).
    eng::Label* prompt = play::gameText(tr("Tap to start"), PROMPT_HEIGHT * s);
    prompt->setPosition(P.x, P.y - PROMPT_BELOW_MIDDLE * s);
    prompt->fitWidth(PROMPT_WIDTH * s);
    tip->addChild(prompt);
}
