#pragma once
#include <cstdint>

namespace eng {

struct Color3B {
    uint8_t r = 255, g = 255, b = 255;
};

struct Color4B {
    uint8_t r = 255, g = 255, b = 255, a = 255;
};

struct Color4F {
    float r = 1, g = 1, b = 1, a = 1;
};

// Blend factors use the OpenGL numbers that particle files carry (1 = one, 770 = source alpha,
// 771 = one minus source alpha).
struct BlendFunc {
    int src = 770;
    int dst = 771;
    static constexpr int ONE = 1;
    static constexpr int SRC_ALPHA = 770;
    static constexpr int ONE_MINUS_SRC_ALPHA = 771;
    static BlendFunc alphaBlend() { return {SRC_ALPHA, ONE_MINUS_SRC_ALPHA}; }
    static BlendFunc additive() { return {SRC_ALPHA, ONE}; }
    bool isAdditive() const { return dst == ONE; }
};

} // namespace eng
