#include "menus/FocusRing.h"

#include <algorithm>
#include <new>

#include "engine/base/Create.h"

#include "engine/action/IntervalActions.h"
#include "engine/scene/Sprite.h"
#include "play/PlayNodes.h"

namespace {

constexpr const char* RING_IMAGE = "gamescene/focus_ring.png";
// The picture's parts (tools/art/images_focus.py): corners of CORNER pixels and a plain middle of
// EDGE pixels a side; its line runs LINE_INSET pixels in from its edge.
constexpr float CORNER = 44;
constexpr float EDGE = 8;
constexpr float LINE_INSET = 10;
constexpr int ACTION_PULSE = 7042;
constexpr float PULSE_SECONDS = 0.6f;
constexpr float PULSE_SCALE = 1.06f;

// Corners top-left, top-right, bottom-left, bottom-right, then the edges top, bottom, left,
// right: where each is cut from the picture (origin top left) and which way it lies from the
// middle (x right, y up).
struct Piece {
    eng::Rect cut;
    int sideX, sideY;
};
constexpr float FAR = CORNER + EDGE;
const Piece PIECES[8] = {
    {{0, 0, CORNER, CORNER}, -1, 1},    {{FAR, 0, CORNER, CORNER}, 1, 1},
    {{0, FAR, CORNER, CORNER}, -1, -1}, {{FAR, FAR, CORNER, CORNER}, 1, -1},
    {{CORNER, 0, EDGE, CORNER}, 0, 1},  {{CORNER, FAR, EDGE, CORNER}, 0, -1},
    {{0, CORNER, CORNER, EDGE}, -1, 0}, {{FAR, CORNER, CORNER, EDGE}, 1, 0},
};

} // namespace

FocusRing* FocusRing::create() {
    return eng::createWith(new (std::nothrow) FocusRing(), [](FocusRing* node) { return node->initRing(); });
}

bool FocusRing::initRing() {
    if (!eng::Node::init()) {
        return false;
    }
    for (int i = 0; i < 8; ++i) {
        m_pieces[i] = play::imageSprite(RING_IMAGE, PIECES[i].cut);
        addChild(m_pieces[i]);
    }
    setBox(eng::Size(CORNER, CORNER), 0);
    setTint(GOLD);
    return true;
}

void FocusRing::setBox(const eng::Size& size, float gap) {
    if (size == m_box && gap == m_gap) {
        return;
    }
    m_box = size;
    m_gap = gap;
    // The picture's outer edge lies its line's inset beyond the line.
    const float outerW = std::max(0.0f, size.width + 2 * (gap + LINE_INSET));
    const float outerH = std::max(0.0f, size.height + 2 * (gap + LINE_INSET));
    // Corners shrink for a box too small to hold them whole.
    const float k = std::min({1.0f, outerW / (2 * CORNER), outerH / (2 * CORNER)});
    const float corner = CORNER * k;
    const float spanX = std::max(0.0f, outerW - 2 * corner);
    const float spanY = std::max(0.0f, outerH - 2 * corner);
    for (int i = 0; i < 8; ++i) {
        const Piece& piece = PIECES[i];
        eng::Sprite* sprite = m_pieces[i];
        const float x = piece.sideX * (outerW - corner) / 2;
        const float y = piece.sideY * (outerH - corner) / 2;
        sprite->setPosition(x, y);
        sprite->setScaleX(piece.sideX == 0 ? spanX / EDGE : k);
        sprite->setScaleY(piece.sideY == 0 ? spanY / EDGE : k);
    }
}

void FocusRing::setTint(const eng::Color3B& tint) {
    for (eng::Sprite* piece : m_pieces) {
        piece->setColor(tint);
    }
}

void FocusRing::setPulsing(bool on) {
    if (on == m_pulsing) {
        return;
    }
    m_pulsing = on;
    stopActionByTag(ACTION_PULSE);
    setScale(1);
    if (on) {
        eng::Action* pulse = eng::RepeatForever::create(eng::Sequence::create({
            eng::ScaleTo::create(PULSE_SECONDS, PULSE_SCALE),
            eng::ScaleTo::create(PULSE_SECONDS, 1.0f),
        }));
        pulse->setTag(ACTION_PULSE);
        runAction(pulse);
    }
}
