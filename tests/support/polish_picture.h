#pragma once
// Pictures drawn in software for tests that look at pixels: solid sprites, a colour comparison
// and a headless director drawing the 800x1280 design at half size into a 400x640 picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/backend/sdl/SdlRenderer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Texture2D.h"
#include "support/headless.h"

namespace picture_test {

using eng::Color4B;

inline eng::Texture2D* solid(int width, int height, Color4B color) {
    std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 4);
    for (size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = color.r, pixels[i + 1] = color.g, pixels[i + 2] = color.b, pixels[i + 3] = color.a;
    }
    return eng::Texture2D::createWithPixels(std::move(pixels), width, height, "solid");
}

// One colour but for the last pixel, a shade off: drawn as a picture, where a picture of one
// colour is drawn as a fill.
inline eng::Texture2D* nearlySolid(int width, int height, Color4B color) {
    std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 4);
    for (size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = color.r, pixels[i + 1] = color.g, pixels[i + 2] = color.b, pixels[i + 3] = color.a;
    }
    pixels[pixels.size() - 4] = uint8_t(color.r > 0 ? color.r - 1 : 1);
    return eng::Texture2D::createWithPixels(std::move(pixels), width, height, "nearly solid");
}

inline eng::Sprite* solidSprite(float width, float height, Color4B color, float x, float y) {
    eng::Sprite* sprite = eng::Sprite::createWithTexture(solid(int(width), int(height), color));
    sprite->setPosition(x, y);
    return sprite;
}

inline ::testing::AssertionResult looksLike(Color4B actual, Color4B expected, int tolerance = 3) {
    int worst = std::max(
        {std::abs(actual.r - expected.r), std::abs(actual.g - expected.g), std::abs(actual.b - expected.b)});
    if (worst <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "pixel is (" << int(actual.r) << "," << int(actual.g) << "," << int(actual.b) << "), expected ("
           << int(expected.r) << "," << int(expected.g) << "," << int(expected.b) << ")";
}

inline const Color4B kBlack{0, 0, 0, 255};
inline const Color4B kRed{255, 0, 0, 255};
inline const Color4B kGreen{0, 255, 0, 255};
inline const Color4B kBlue{0, 0, 255, 255};
inline const Color4B kWhite{255, 255, 255, 255};

// The game's 800x1280 design drawn at half size into a 400x640 software picture.
class SoftwareScreenshot : public headless::HeadlessTest {
protected:
    eng::Size frameSize() const override { return eng::Size(400, 640); }
    void SetUp() override {
        HeadlessTest::SetUp();
        std::string error;
        m_renderer = eng::SdlRenderer::createSoftware(400, 640, error);
        ASSERT_NE(m_renderer, nullptr) << error;
        director()->setRenderer(m_renderer.get());
        m_scene = eng::Scene::create();
        director()->runWithScene(m_scene);
    }
    void TearDown() override {
        director()->setRenderer(nullptr);
        HeadlessTest::TearDown();
        m_renderer.reset();
    }
    Color4B at(int x, int y) const { return m_renderer->pixelAt(x, y); }

    std::unique_ptr<eng::SdlRenderer> m_renderer;
    eng::Scene* m_scene = nullptr;
};
} // namespace picture_test
