// No effect of the game flashes more than three times in a second over a quarter of the screen.
// The brightest moments (cascades of line sweeps and colour clears, the result page's burst behind
// its last star) are drawn frame by frame in software and the flashes counted by the usual rule:
// a flash is a rise and a fall of relative luminance of 10 % or more (the darker side under 0.8);
// the test fails when a quarter of the screen or more flashes more than three times within any
// second, with or without reduced motion.
#include "support/play_fixture.h"

#include <deque>

#include "app/Settings.h"
#include "engine/backend/sdl/SdlRenderer.h"

namespace {

using namespace play_test;

constexpr int W = 100;
constexpr int H = 160;
constexpr int FRAMES_PER_SECOND = 60;

double linear(uint8_t channel) {
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// Counts, pixel by pixel, the changes of relative luminance of 10 % or more that turn the other
// way from the one before (a rise after a fall and the reverse: two of them make a flash).
class FlashCounter {
public:
    void add(const std::vector<double>& luminance, int frame) {
        if (m_state.empty()) {
            m_state.assign(luminance.size(), Pixel{});
            for (size_t i = 0; i < luminance.size(); ++i) {
                m_state[i].extreme = luminance[i];
            }
        }
        int flashingPixels = 0;
        for (size_t i = 0; i < luminance.size(); ++i) {
            Pixel& p = m_state[i];
            const double l = luminance[i];
            const bool darkEnough = std::min(l, p.extreme) < 0.8;
            if (p.direction >= 0 && l > p.extreme && p.direction == 1) {
                p.extreme = l;
            } else if (p.direction <= 0 && l < p.extreme && p.direction == -1) {
                p.extreme = l;
            } else if (l - p.extreme >= 0.1 && darkEnough && p.direction != 1) {
                p.turns.push_back(frame);
                p.direction = 1;
                p.extreme = l;
            } else if (p.extreme - l >= 0.1 && darkEnough && p.direction != -1) {
                p.turns.push_back(frame);
                p.direction = -1;
                p.extreme = l;
            }
            while (!p.turns.empty() && p.turns.front() <= frame - FRAMES_PER_SECOND) {
                p.turns.pop_front();
            }
            // More than three flashes: seven changes or more within the second.
            flashingPixels += p.turns.size() >= 7 ? 1 : 0;
            m_mostTurns = std::max(m_mostTurns, int(p.turns.size()));
        }
        m_worstShare = std::max(m_worstShare, double(flashingPixels) / double(luminance.size()));
    }
    // The largest share of the screen that flashed more than three times within a second.
    double worstShare() const { return m_worstShare; }
    int mostFlashesAnywhere() const { return m_mostTurns / 2; }

private:
    struct Pixel {
        double extreme = 0;
        int direction = 0;
        std::deque<int> turns;
    };
    std::vector<Pixel> m_state;
    double m_worstShare = 0;
    int m_mostTurns = 0;
};

class FlashTest : public PlayScreenTest {
protected:
    eng::Size frameSize() const override { return eng::Size(W, H); }
    void SetUp() override {
        PlayScreenTest::SetUp();
        std::string error;
        renderer = eng::SdlRenderer::createSoftware(W, H, error);
        ASSERT_NE(renderer, nullptr) << error;
        eng::Director::getInstance()->setRenderer(renderer.get());
    }
    void TearDown() override {
        eng::Director::getInstance()->setRenderer(nullptr);
        PlayScreenTest::TearDown();
        renderer.reset();
    }
    // Runs and draws n frames, counting their flashes.
    void watch(int n) {
        for (int i = 0; i < n; ++i) {
            frames(1);
            eng::Director::getInstance()->drawScene();
            std::vector<double> luminance(size_t(W) * H);
            for (int y = 0; y < H; ++y) {
                for (int x = 0; x < W; ++x) {
                    const eng::Color4B c = renderer->pixelAt(x, y);
                    luminance[size_t(y) * W + x] = 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
                }
            }
            counter.add(luminance, frame++);
        }
    }
    std::unique_ptr<eng::SdlRenderer> renderer;
    FlashCounter counter;
    int frame = 0;
};

// Boards that fire the largest clears the rules have, one after the other: lines of five (a
// colour's every tile) and crossing lines of four (a row and a column sweep), swapped in as the
// board rests.
const LayerRows BIG_CLEARS[] = {
    {"12341234", "34123412", "12341234", "34123412", "12341234", "34123412", "12341234", "34123412", "55655234",
     "34512312"},
    {"12341234", "34123412", "12341234", "34123412", "12341234", "34123412", "12341234", "34123412", "66566234",
     "34623312"},
};

TEST_F(FlashTest, AStrobeOverHalfTheScreenIsCaughtAndASlowerOneIsNot) {
    struct Case {
        int framesPerHalf; // white for this many frames, then black as long
        bool tooMany;
    };
    // Five and six flashes a second, then two and a half.
    for (Case c : {Case{6, true}, Case{5, true}, Case{12, false}}) {
        SCOPED_TRACE(c.framesPerHalf);
        counter = FlashCounter();
        frame = 0;
        for (int i = 0; i < 3 * FRAMES_PER_SECOND; ++i) {
            const bool white = (i / c.framesPerHalf) % 2 == 0;
            std::vector<double> luminance(size_t(W) * H, 0.05);
            for (size_t p = 0; p < luminance.size() / 2; ++p) {
                luminance[p] = white ? 1.0 : 0.05;
            }
            counter.add(luminance, frame++);
        }
        EXPECT_EQ(counter.worstShare() >= 0.25, c.tooMany) << counter.worstShare();
    }
}

TEST_F(FlashTest, TheBrightestCascadesAndTheResultsBurstFlashAtMostThreeTimesASecond) {
    for (bool reduced : {false, true}) {
        SCOPED_TRACE(reduced ? "reduced motion" : "full motion");
        settings::setReducedMotion(reduced);
        counter = FlashCounter();
        frame = 0;
        GameScene* screen = openLevel(3, 1, 300, FULL_GROUND, ONE_TARGET);
        ASSERT_NE(screen, nullptr);
        dismissTip();
        for (int round = 0; round < 6; ++round) {
            settle(screen);
            setBoard(screen, BIG_CLEARS[round % 2]);
            // Row 1, column 2 drops into row 0 and completes the line of five.
            down(cellCentre(2, 1));
            move(cellCentre(2, 0));
            up(cellCentre(2, 0));
            watch(FRAMES_PER_SECOND);
        }
        EXPECT_GT(screen->gameBox->score, 6 * 5 * 10) << "the big clears fired";
        // The won page with its stars and the burst behind the last one, for three seconds.
        screen->timeLeft = 200;
        screen->levelWon = true;
        screen->overPage();
        watch(3 * FRAMES_PER_SECOND);
        EXPECT_LT(counter.worstShare(), 0.25) << "most flashes of any pixel within a second: "
                                              << counter.mostFlashesAnywhere();
        RecordProperty(reduced ? "worstShareReduced" : "worstShare", std::to_string(counter.worstShare()));
        RecordProperty(reduced ? "mostFlashesReduced" : "mostFlashes", counter.mostFlashesAnywhere());
    }
}

} // namespace
