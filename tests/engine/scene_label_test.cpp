// Text from a sprite-sheet font: where each character's picture lands, lines and alignment,
// characters the font lacks, and the UTF-8 the texts are written in.
#include <gtest/gtest.h>

#include <vector>

#include "core_support.h"
#include "engine/base/Utf8.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/Texture2D.h"
#include "support/headless.h"

using namespace eng;

namespace {

// A font of three characters, cells 30 high: A 20 wide, B 10 wide, ? 12 wide.
class LabelTest : public headless::HeadlessTest {
protected:
    // The base fixture is set up first, then the recording renderer is installed before the scene
    // runs, so what the scene draws ends up in m_renderer.
    void SetUp() override {
        HeadlessTest::SetUp();
        director()->setRenderer(&m_renderer);
        m_scene = Scene::create();
        director()->runWithScene(m_scene);
        // The pixels are plain white at four bytes each, because the tests check positions only.
        // The three cells end at x = 42 and are 30 high, so they fit the 64 by 32 sheet.
        Texture2D* sheet =
            Texture2D::createWithPixels(std::vector<uint8_t>(64 * 32 * 4, 255), 64, 32, "font");
        addGlyph(sheet, 'A', 0, 20);
        addGlyph(sheet, 'B', 20, 10);
        addGlyph(sheet, '?', 30, 12);
    }
    // The renderer is a member of this fixture, so the director has to let go of it before the
    // fixture is destroyed.
    void TearDown() override {
        director()->setRenderer(nullptr);
        HeadlessTest::TearDown();
    }
    // Registers one cell under the name the label will look up: 'A' is 0x41 and becomes
    // "test_glyph_0041.png".
    static void addGlyph(Texture2D* sheet, char ch, float x, float w) {
        char name[32];
        std::snprintf(name, sizeof name, PATTERN, unsigned(ch));
        SpriteFrameCache::getInstance()->addSpriteFrame(SpriteFrame::create(sheet, Rect(x, 0, w, 30)), name);
    }
    // Anchoring at the lower-left corner on the scene's origin lets the tests read drawn positions
    // as positions inside the label.
    Label* place(const std::string& text, float overlap = 2) {
        Label* label = Label::create(text, PATTERN, overlap);
        label->setAnchorPoint(Vec2(0, 0));
        m_scene->addChild(label);
        return label;
    }
    // The lower-left corner of each character's picture, in drawing order.
    std::vector<Vec2> corners() {
        // Draws a frame and reads every quad in it, so all labels in the scene are counted
        // together. Tests that call this repeatedly rely on the recorder holding the latest frame
        // only.
        director()->drawScene();
        std::vector<Vec2> out;
        for (const auto& drawn : m_renderer.drawn) {
            out.push_back(drawn.quad.corners[0].position);
        }
        return out;
    }
    static constexpr const char* PATTERN = "test_glyph_%04X.png";
    coretest::RecordingRenderer m_renderer;
    Scene* m_scene = nullptr;
};

} // namespace

TEST_F(LabelTest, CharactersSitSideBySideByTheirCellsLessTheOverlap) {
    Label* label = place("ABA");
    // Each step is the cell's width less the overlap of 2: B starts at 20 - 2 = 18 and the second
    // A at 18 + 10 - 2 = 26.
    EXPECT_EQ(corners(), (std::vector<Vec2>{{0, 0}, {18, 0}, {26, 0}}));
    // The last character keeps its whole cell: 18 + 8 + 20.
    EXPECT_FLOAT_EQ(label->getContentSize().width, 46);
    EXPECT_FLOAT_EQ(label->getContentSize().height, 30);
}

TEST_F(LabelTest, LinesStackTopFirstAndLineUpAsAsked) {
    // The second line is 8 + 10 = 18 wide, so centring shifts it by (20 - 18) / 2 = 1, and
    // aligning right by 2. The y coordinate grows upwards, which puts the first line at 30.
    Label* label = place("A\nBB");
    // Widths 20 and 18: the second line is centred under the first.
    EXPECT_EQ(corners(), (std::vector<Vec2>{{0, 30}, {1, 0}, {9, 0}}));
    // Lines do not overlap as characters do: the height is 2 * 30.
    EXPECT_FLOAT_EQ(label->getContentSize().height, 60);
    label->setAlignment(TextAlign::Right);
    EXPECT_EQ(corners(), (std::vector<Vec2>{{0, 30}, {2, 0}, {10, 0}}));
    label->setAlignment(TextAlign::Left);
    EXPECT_EQ(corners(), (std::vector<Vec2>{{0, 30}, {0, 0}, {8, 0}}));
}

TEST_F(LabelTest, ANewStringLaysTheLabelOutAgain) {
    Label* label = place("A");
    label->setString("BB");
    EXPECT_EQ(corners(), (std::vector<Vec2>{{0, 0}, {8, 0}}));
    EXPECT_FLOAT_EQ(label->getContentSize().width, 18);
    // An empty string must leave no pictures behind from the text before it.
    label->setString("");
    EXPECT_TRUE(corners().empty());
    EXPECT_FLOAT_EQ(label->getContentSize().width, 0);
}

TEST_F(LabelTest, AMissingCharacterShowsTheQuestionMarkAndIsReportedOnce) {
    coretest::LogCapture logs;
    // The third corner below is the second label's, which also sits at the origin. Both labels
    // lack Z, so a single report means the label code remembers a missing character beyond one
    // label.
    place("AZ");
    place("Z");
    EXPECT_EQ(corners(), (std::vector<Vec2>{{0, 0}, {18, 0}, {0, 0}}));
    int reports = 0;
    for (const std::string& line : logs.lines()) {
        reports += line.find("label: no glyph for U+005A") != std::string::npos;
    }
    EXPECT_EQ(reports, 1);
}

TEST_F(LabelTest, ALatinLetterTheFontLacksIsDrawnWithoutItsMarks) {
    // A player's name reads "Zoe" where the font has no "ë"; only what has no plain spelling in
    // the font's letters shows the "?".
    struct Case {
        const char* text;
        const char* drawnAs;
    } cases[] = {
        {"\u00C0B\u00C4", "ABA"},   // À B Ä
        {"\u0181\u0100\u01CD", "BAA"}, // Ɓ Ā Ǎ (Latin Extended-A and -B)
        {"\u00C6A", "?A"},          // Æ is "AE", and the font has no E
        {"\u0416\u00D7", "??"},      // Ж and × are no Latin letters
    };
    for (const Case& c : cases) {
        Label* label = place(c.text);
        std::vector<Vec2> drawn = corners();
        float width = label->getContentSize().width;
        EXPECT_EQ(label->getString(), c.text) << "the text itself is kept";
        label->removeFromParent();
        Label* plain = place(c.drawnAs);
        EXPECT_EQ(drawn, corners()) << c.text;
        EXPECT_FLOAT_EQ(width, plain->getContentSize().width) << c.text;
        plain->removeFromParent();
    }
}

TEST_F(LabelTest, FitWidthOnlyEverShrinks) {
    Label* label = place("ABA");
    label->fitWidth(100);
    EXPECT_FLOAT_EQ(label->getScale(), 1);
    // The unscaled width is 46, so fitting into 23 needs 23 / 46 = 0.5.
    label->fitWidth(23);
    EXPECT_FLOAT_EQ(label->getScale(), 0.5f);
    // A label already scaled keeps its scale while it fits, and shrinks from it when it does not.
    label->setScale(2);
    // At scale 2 the label is 92 wide and still fits into 100; at 46 it has to come down to 1.
    label->fitWidth(100);
    EXPECT_FLOAT_EQ(label->getScale(), 2);
    label->fitWidth(46);
    EXPECT_FLOAT_EQ(label->getScale(), 1);
    label->setScale(0.25f);
    // At scale 0.25 the width is 11.5. A scale of 0.5 would fit too, but the label must not grow.
    label->fitWidth(23);
    EXPECT_FLOAT_EQ(label->getScale(), 0.25f);
}

TEST_F(LabelTest, APatternThatIsNotOneNumberIsRefused) {
    coretest::LogCapture logs;
    // The pattern is used as a printf format with one number: %s would take that number for a
    // pointer, %n would write through it, two conversions would read an argument that isn't there,
    // and none would give every character the same name.
    for (const char* pattern : {"font_%s.png", "font.png", "font_%d_%d.png", "font_%n.png"}) {
        EXPECT_EQ(Label::create("A", pattern), nullptr) << pattern;
    }
    EXPECT_TRUE(logs.contains("is not a glyph name pattern"));
    // A doubled percent sign prints one and takes no argument, so this pattern still has a single
    // number. The label is created although no frame has such a name.
    EXPECT_NE(Label::create("A", "font_%%_%04X.png"), nullptr);
}

TEST(Utf8, DecodesTheGameTextsAndReplacesBrokenBytes) {
    struct Case {
        const char* text;
        std::u32string points;
    };
    const Case cases[] = {
        {"Ab", U"Ab"},
        {"World 1 \xC2\xB7 Level 4", U"World 1 \u00B7 Level 4"},
        {"Combo \xC3\x97"
         "3",
         U"Combo \u00D73"},
        {"\xE2\x98\x85", U"\u2605"},
        {"\xF0\x9F\x98\x80", U"\U0001F600"},
        {"a\xC2", U"a\uFFFD"},
        {"\xFF"
         "b",
         U"\uFFFDb"},
        // Each bad sequence is one replacement character: cut short, overlong ('/' in two and
        // three bytes, the euro sign in four), a surrogate, past U+10FFFF, a byte no sequence
        // starts with.
        {"\xE2\x98"
         "x",
         U"\uFFFDx"},
        {"\xC0\xAF"
         "x",
         U"\uFFFDx"},
        {"\xE0\x80\xAF", U"\uFFFD"},
        {"\xF0\x82\x82\xAC", U"\uFFFD"},
        {"\xED\xA0\x80"
         "a",
         U"\uFFFDa"},
        {"\xF4\x90\x80\x80\xF5\x80\x80\x80", U"\uFFFD\uFFFD"},
        {"\x80\xBF"
         "a\xF8",
         U"\uFFFD\uFFFDa\uFFFD"},
        {"\xEF\xBF\xBD\xF4\x8F\xBF\xBF\xED\x9F\xBF", U"\uFFFD\U0010FFFF\uD7FF"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(decodeUtf8(c.text), c.points) << c.text;
        // The same reading makes any text valid UTF-8: each bad sequence becomes U+FFFD.
        std::u32string again = decodeUtf8(eng::validUtf8(c.text));
        EXPECT_EQ(again, c.points) << c.text;
    }
    EXPECT_EQ(eng::validUtf8("a\xC0\xAF\xE2\x98\x85"), "a\xEF\xBF\xBD\xE2\x98\x85");
}
