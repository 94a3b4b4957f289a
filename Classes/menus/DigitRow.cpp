/*
 * Splits a number into decimal digits and sets one frame sprite for each in a row, using
 * digitPower for the place values.
 */
#include "menus/DigitRow.h"

#include <cstdio>
#include <cstring>

#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

int digitPower(int base, int exponent) {
    int result = 1;
    for (int i = 0; i < exponent; ++i) {
        result *= base;
    }
    return result;
}

eng::Node* buildDigitRow(const char* format, int number, int gap, int z, int tag) {
    eng::Node* row = eng::Node::create();
    char text[16];
    std::snprintf(text, sizeof text, "%d", number);
    int length = int(std::strlen(text));
    int rest = number;
    int w = 0;
    int h = 0;
    for (int i = 0; i < length; ++i) {
        int p = digitPower(10, length - 1 - i);
        // For 305 the divisors are 100, 10 and 1, giving 3, 0 and 5. The remainder is taken even
        // for a missing frame, or the next quotient would be too large.
        int digit = rest / p;
        char frameName[50] = {};
        std::snprintf(frameName, sizeof frameName, format, digit);
        eng::Sprite* sprite = eng::Sprite::createWithSpriteFrameName(frameName);
        if (!sprite) {
            // The frame cache has logged the missing frame; a gap is better than a crash.
            rest %= p;
            continue;
        }
        w = int(sprite->getContentSize().width);
        h = int(sprite->getContentSize().height);
        sprite->setPosition(float(i * (w + gap)), 0);
        row->addChild(sprite, z, tag == -1 ? sprite->getTag() : tag);
        rest %= p;
    }
    // The gap is not counted: three digits 20 wide with gap -3 stand at 0, 17 and 34, yet the
    // width is 60.
    row->setContentSize(eng::Size(float(length * w), float(h)));
    return row;
}
