// A short note over a screen: shown in the game's font, above everything, gone by itself, and
// replaced rather than stacked when another note comes.
#include <gtest/gtest.h>

#include "app/Language.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "play/Notice.h"
#include "support/headless.h"

namespace {

// Puts short notes on a bare running scene and checks how they look and how long they last. SetUp
// makes the scene the running one before a test calls showNotice, and later steps move its time
// on. The tests read the result back through the node tagged TAG_NOTICE: that node is the plate,
// and its first child is the label with the words. Tests about lifetime step the clock, while
// those about layout measure the plate and label straight after the call.
class NoticeTest : public headless::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        m_screen = eng::Scene::create();
        director()->runWithScene(m_screen);
        step();
    }
    // Null when no note shows, when the plate is empty or when its first child is no Label. The
    // lookup is fresh on every call, so after a replacement it finds the new note's label.
    eng::Label* noteText() const {
        eng::Node* plate = m_screen->getChildByTag(play::TAG_NOTICE);
        if (!plate || plate->getChildren().empty()) {
            return nullptr;
        }
        return dynamic_cast<eng::Label*>(plate->getChildren().front());
    }
    eng::Scene* m_screen = nullptr;
};

} // namespace

TEST_F(NoticeTest, ANoteFadesInStaysAndRemovesItself) {
    play::showNotice(m_screen, "Rating opens the store on a phone");
    ASSERT_NE(noteText(), nullptr);
    EXPECT_EQ(noteText()->getString(), "Rating opens the store on a phone");
    // The font is loaded, so every character has a picture and the text has its width.
    EXPECT_GT(noteText()->getContentSize().width, 300);
    EXPECT_EQ(m_screen->getChildByTag(play::TAG_NOTICE)->getOpacity(), 0);
    // One second must cover the whole fade in, and NOTICE_SECONDS more must cover the rest,
    // removal included.
    stepFor(1.0);
    EXPECT_EQ(m_screen->getChildByTag(play::TAG_NOTICE)->getOpacity(), 255);
    stepFor(play::NOTICE_SECONDS);
    EXPECT_EQ(m_screen->getChildByTag(play::TAG_NOTICE), nullptr);
}

TEST_F(NoticeTest, ANewNoteReplacesTheOneShowing) {
    play::showNotice(m_screen, "first");
    stepFor(1.0);
    play::showNotice(m_screen, "second");
    int notes = 0;
    for (eng::Node* child : m_screen->getChildren()) {
        notes += child->getTag() == play::TAG_NOTICE;
    }
    // No time passes between the second call and the count, so the first plate must leave at once
    // and not fade out beside the new one.
    EXPECT_EQ(notes, 1);
    EXPECT_EQ(noteText()->getString(), "second");
}

TEST_F(NoticeTest, ALongSentenceTakesTwoLinesAndStaysReadable) {
    const std::string text = "Progress is not being saved: disk I/O error (No space left on device)";
    play::showNotice(m_screen, text);
    eng::Node* plate = m_screen->getChildByTag(play::TAG_NOTICE);
    eng::Label* label = noteText();
    // The break takes the place of the space after "disk", giving lines of 33 and 35 characters.
    EXPECT_EQ(label->getString(), "Progress is not being saved: disk\nI/O error (No space left on device)");
    EXPECT_LE(label->getContentSize().width * label->getScale(), plate->getContentSize().width);
    EXPECT_LE(label->getContentSize().height * label->getScale(), plate->getContentSize().height);
    // Two lines of 34 of the plate's 92 pixels, not a line shrunk to a third.
    EXPECT_GT(label->getScale(), 0.6f);
}

TEST_F(NoticeTest, ANoteSitsAboveTheMiddleOfTheScreenWherePanelsAre) {
    play::showNotice(m_screen, "Rating opens the store on a phone");
    eng::Node* plate = m_screen->getChildByTag(play::TAG_NOTICE);
    EXPECT_GT(plate->getBoundingBox().getMinY(), 1280 * 0.8f);
}

TEST_F(NoticeTest, ALongNoteIsShrunkToItsPlate) {
    // Eighty letters without a space offer no place to break, so the text must fit by scaling.
    play::showNotice(m_screen, std::string(80, 'W'));
    eng::Node* plate = m_screen->getChildByTag(play::TAG_NOTICE);
    eng::Label* text = noteText();
    EXPECT_LT(text->getContentSize().width * text->getScale(), plate->getContentSize().width);
}

TEST_F(NoticeTest, TextWithoutSpacesBreaksBetweenLettersAndNeverBeforeAClosingMark) {
    struct Case {
        const char* text;
        const char* shown;
    };
    const Case cases[] = {
        // No spaces: broken at the letters' middle (not the bytes'), and not inside "Backspace"
        // or before the "\u3001" that follows it.
        {"\u77e2\u5370\u30ad\u30fc\u3001Backspace\u3001\u30b9\u30da\u30fc\u30b9\u306f\u5909\u3048\u3089\u308c"
         "\u307e\u305b\u3093",
         "\u77e2\u5370\u30ad\u30fc\u3001Backspace\u3001\n\u30b9\u30da\u30fc\u30b9\u306f\u5909\u3048\u3089"
         "\u308c"
         "\u307e\u305b\u3093"},
        // The middle falls on a small "\u30c3": the line breaks before the letter ahead of it.
        {"\u30b2\u30fc\u30e0\u3092\u7d42\u4e86\u3059\u308b\uff1f\u30bf\u30a4\u30e0\u30a2\u30c3\u30d7\uff01"
         "\u307e"
         "\u3060\u8a18\u9332\u304c\u3042\u308a\u307e\u305b\u3093\u3002",
         "\u30b2\u30fc\u30e0\u3092\u7d42\u4e86\u3059\u308b\uff1f\u30bf\u30a4\u30e0\n\u30a2\u30c3\u30d7\uff01"
         "\u307e"
         "\u3060\u8a18\u9332\u304c\u3042\u308a\u307e\u305b\u3093\u3002"},
    };
    // Japanese letters, as wide as a Japanese player sees them.
    ASSERT_TRUE(language::use("ja"));
    for (const Case& c : cases) {
        play::showNotice(m_screen, c.text);
        ASSERT_NE(noteText(), nullptr);
        EXPECT_EQ(noteText()->getString(), c.shown);
    }
    language::use("en");
}
