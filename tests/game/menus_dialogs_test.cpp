// The game's own dialogs, opened by the app layer's requests: the exit prompt over the title (Yes
// ends the game; No, Back and a tap outside close it, and nothing reaches the title meanwhile),
// the leaderboard (best first, "World W · Level L", dates, at most ten rows) and short notes.
#include <algorithm>

#include "app/Language.h"
#include "app/PanelRequests.h"
#include "app/SavedKeys.h"
#include "engine/scene/Label.h"
#include "menus/DialogPage.h"
#include "menus/ExitPrompt.h"
#include "menus/LeaderboardPanel.h"
#include "menus/MainScene.h"
#include "menus/MenuParts.h"
#include "menus/OnlinePanels.h"
#include "play/Notice.h"
#include "support/shell_menus.h"

namespace {

using menutest::MenuTest;

// Wraps a handler's name and its parameters in the message the bridge delivers. Both are pasted in
// as they are, without escaping, so params must already be valid JSON; left out, it is an empty
// object.
std::string request(const char* handler, const std::string& params = "{}") {
    return std::string(R"({"to_group":"GamePanels","calling_method_name":")") + handler +
           R"(","calling_method_params":)" + params + "}";
}

// The fixture puts the title on the screen with the request handlers alive, so that a posted
// request travels the same way as in the game: through the bridge, to a handler, to a dialog on
// the running scene. The helpers then find the dialog, its buttons and its texts by tag.
class DialogTest : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        m_handlers = std::make_unique<panelrequests::Handlers>();
        show(MainScene::createScene());
        step(menutest::kFadeFrames); // the title's listeners are in place
    }
    void TearDown() override {
        // Taken down in the reverse order of SetUp: the handlers go while what the base class set
        // up is still there.
        m_handlers.reset();
        MenuTest::TearDown();
    }
    // Posts a request and lets the frame that delivers it pass.
    void ask(const std::string& text) {
        eng::Bridge::getInstance()->postIncoming(text);
        step();
    }
    // Fetched anew on each call, since a fade puts another scene in its place. Dialogs hang on
    // this scene itself, beside the screen's own layer.
    eng::Node* scene() const { return director()->getRunningScene(); }
    // Gives null both when no child has the tag and when the child is not a dialog, so a closed
    // dialog reads as null in the checks.
    DialogPage* dialog(int tag) const { return dynamic_cast<DialogPage*>(scene()->getChildByTag(tag)); }
    // Buttons lie one level down, in the dialog's node tagged TAG_BUTTONS. The result is null
    // while the dialog is closed.
    eng::Node* button(int dialogTag, int buttonTag) const {
        DialogPage* page = dialog(dialogTag);
        return page ? page->getChildByTag(DialogPage::TAG_BUTTONS)->getChildByTag(buttonTag) : nullptr;
    }
    // The texts of a dialog's labels in the order they were added, ribbon title first.
    std::vector<std::string> texts(int dialogTag) const {
        std::vector<const eng::Node*> nodes;
        menutest::collectNodes(dialog(dialogTag), nodes);
        std::vector<std::string> out;
        for (const eng::Node* node : nodes) {
            if (auto* label = dynamic_cast<const eng::Label*>(node)) {
                out.push_back(label->getString());
            }
        }
        return out;
    }

private:
    std::unique_ptr<panelrequests::Handlers> m_handlers;
};

TEST_F(DialogTest, TheExitPromptAsksAndYesEndsTheGame) {
    ask(request(panelrequests::SHOW_EXIT_PROMPT));
    DialogPage* prompt = dialog(TAG_EXIT_PROMPT);
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(texts(TAG_EXIT_PROMPT), (std::vector<std::string>{"QUIT", "Quit the game?"}));
    EXPECT_NE(prompt->getChildByTag(DialogPage::TAG_PANEL), nullptr);
    EXPECT_NE(prompt->getChildByTag(DialogPage::TAG_RIBBON), nullptr);
    // The title's own tree is left as it was.
    EXPECT_EQ(screen<MainScene>()->getChildByTag(TAG_EXIT_PROMPT), nullptr);
    // A second request while it is open opens no second prompt.
    ask(request(panelrequests::SHOW_EXIT_PROMPT));
    // Finding a child by its tag would give one prompt even if there were two, so the children are
    // counted.
    size_t prompts = 0;
    for (eng::Node* child : scene()->getChildren()) {
        prompts += child->getTag() == TAG_EXIT_PROMPT;
    }
    EXPECT_EQ(prompts, 1u);

    tapNode(button(TAG_EXIT_PROMPT, TAG_EXIT_YES));
    EXPECT_TRUE(director()->isEndRequested());
    EXPECT_TRUE(log.has("exit prompt: yes; the game ends"));
}

TEST_F(DialogTest, NoBackAndATapOutsideCloseThePromptAndTheTitleHearsNothing) {
    struct Case {
        const char* name;
        std::function<void()> answer;
    };
    const Case cases[] = {
        {"No", [this] { tapNode(button(TAG_EXIT_PROMPT, TAG_EXIT_NO)); }},
        {"Back", [this] { releaseKey(eng::KEY_BACK); }},
        // Where the ranking button lies, outside the panel: it closes the prompt only.
        {"a tap outside", [this] { tap(eng::Vec2(161, 230)); }},
    };
    // The prompt is opened afresh for each way of closing it, so a case also shows that the one
    // before left the title able to open another.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the messages of the case before, so that the zero counts below speak for this
        // answer alone.
        eng::Bridge::getInstance()->clearSent();
        ask(request(panelrequests::SHOW_EXIT_PROMPT));
        ASSERT_NE(dialog(TAG_EXIT_PROMPT), nullptr);
        c.answer();
        EXPECT_EQ(dialog(TAG_EXIT_PROMPT), nullptr);
        EXPECT_FALSE(director()->isEndRequested());
        EXPECT_EQ(sentActions("showExit"), 0u) << "Back went to the title as well";
        EXPECT_EQ(sentActions("GoogleJia"), 0u) << "a button under the prompt was pressed";
        EXPECT_EQ(screen<MainScene>()->getChildByTag(MainScene::TAG_SOUND_PANEL)->isVisible(), false);
    }
    // Each of the three ways logs the same line once; a prompt that answered twice to one tap or
    // key would raise the count.
    EXPECT_EQ(log.count("exit prompt: no"), std::size(cases));
}

TEST_F(DialogTest, StayingBringsTheTitleMusicBackWhenItsSwitchIsOn) {
    for (bool musicOn : {true, false}) {
        SCOPED_TRACE(musicOn ? "music on" : "music off");
        savedkeys::setMusicOn(musicOn);
        releaseKey(eng::KEY_BACK); // the title stops its music and asks for the prompt
        ask(request(panelrequests::SHOW_EXIT_PROMPT));
        // Taken after the prompt is open, so the music started with the title, or by the round
        // before, does not count.
        size_t startsBefore = audioCalls("playBackgroundMusic");
        tapNode(button(TAG_EXIT_PROMPT, TAG_EXIT_NO));
        EXPECT_EQ(audioCalls("playBackgroundMusic") - startsBefore, musicOn ? 1u : 0u);
    }
}

TEST_F(DialogTest, ATapOnThePanelItselfKeepsThePromptOpen) {
    ask(request(panelrequests::SHOW_EXIT_PROMPT));
    DialogPage* prompt = dialog(TAG_EXIT_PROMPT);
    ASSERT_NE(prompt, nullptr);
    tapNode(prompt->getChildByTag(DialogPage::TAG_RIBBON));
    // Compares the pointers, so a prompt that closed and was replaced by a new one would fail as
    // well.
    EXPECT_EQ(dialog(TAG_EXIT_PROMPT), prompt);
}

TEST_F(DialogTest, TheLeaderboardShowsTheBestLevelsFirstWithTheirDays) {
    // Of the eight entries four make rows, sorted by value: 64, 60, 34, 31. Left out are "35",
    // which is a string, 12, which lies below the first level's 31, the entry with only a date,
    // and the bare 7. The date of forty nines is dropped but its row stays.
    ask(request(panelrequests::SHOW_LEADERBOARD,
                R"({"entries":[{"value":31,"date":"2026-11-02"},{"value":64,"date":"2026-12-20"},)"
                R"({"value":34},{"value":"35"},{"value":12},{"date":"x"},7,)"
                R"({"value":60,"date":")" +
                    std::string(40, '9') + R"("}]})"));
    ASSERT_NE(dialog(TAG_LEADERBOARD), nullptr);
    // After the title come three labels a row: rank, level, day. A row without a usable date still
    // has its third label, empty, which keeps the count at 1 + 3 x 4 = 13.
    EXPECT_EQ(texts(TAG_LEADERBOARD),
              (std::vector<std::string>{"LEADERBOARD", "1.", "World 2 \u00b7 Level 4", "Dec 20, 2026", "2.",
                                        "World 1 \u00b7 Level 30", "", "3.", "World 1 \u00b7 Level 4", "",
                                        "4.", "World 1 \u00b7 Level 1", "Nov 2, 2026"}));
    EXPECT_TRUE(log.has("panels: showLeaderboard: 4 entries without a level value left out"));

    tapNode(button(TAG_LEADERBOARD, TAG_LEADERBOARD_CLOSE));
    EXPECT_EQ(dialog(TAG_LEADERBOARD), nullptr);
}

TEST_F(DialogTest, TheServicesBoardsWriteRanksScoresAndDaysTheLanguagesWay) {
    // Set before the request, because the panel takes its texts and number forms from the language
    // in use when it is built.
    ASSERT_TRUE(language::use("de"));
    ask(request(panelrequests::SHOW_DAILY,
                R"({"day":20517,"date":"2026-03-05","seconds":95,"board":{"rows":[)"
                R"({"rank":1,"name":"Ada","value":12345},{"rank":1002,"name":"Bo","value":980,"me":true}]}})"));
    std::vector<std::string> daily = texts(TAG_DAILY_PANEL);
    // The rank is grouped like any other number and then gets its own dot, so 1002 reads "1.002."
    // in German. The panel has other labels too, so each form is searched for and not expected at
    // a fixed place.
    for (const char* shown : {"05.03.2026", "1.", "12.345", "1.002.", "980"}) {
        EXPECT_NE(std::find(daily.begin(), daily.end(), shown), daily.end()) << shown;
    }
    ask(request(panelrequests::SHOW_LEADERBOARD,
                R"({"boards":[{"title":"x","kind":"score","rows":[{"rank":2500,"name":"Ada","value":123456}]}]})"));
    std::vector<std::string> board = texts(TAG_LEADERBOARD);
    for (const char* shown : {"2.500.", "123.456"}) {
        EXPECT_NE(std::find(board.begin(), board.end(), shown), board.end()) << shown;
    }
    // The language is shared by the whole process and the other tests here compare English labels,
    // so it is set back.
    language::use("en");
}

TEST_F(DialogTest, TheServicesTabsAndNotesShowInTheLanguageAndWhatItNamesAsItCame) {
    ASSERT_TRUE(language::use("de"));
    ask(request(panelrequests::SHOW_LEADERBOARD,
                R"({"boards":[{"title":"Everyone","kind":"furthest","rows":[]},)"
                R"({"title":"Friends","kind":"furthest","rows":[]},{"title":"Daily","kind":"score","rows":[]},)"
                R"({"title":"Yesterday","kind":"score","rows":[]}]})"));
    std::vector<std::string> board = texts(TAG_LEADERBOARD);
    // The titles arrive in English and serve as keys to the catalogue: "Everyone" shows as "Alle",
    // "Daily" as "Heute". A tab whose title has no entry would show as it came.
    for (const char* shown : {"Alle", "Freunde", "Heute", "Gestern"}) {
        EXPECT_NE(std::find(board.begin(), board.end(), shown), board.end()) << shown;
    }
    struct Case {
        const char* note;
        const char* shown;
    } notes[] = {
        {"Done.", "Erledigt."},
        {"A heart is on its way.", "Ein Herz ist unterwegs."},
        {"Asked Ann to be friends.", "Asked Ann to be friends."}, // a name in it: as it came
    };
    for (const Case& c : notes) {
        // The note is pasted into the JSON unescaped, so the notes in the table must hold no
        // quotes or backslashes. Nothing closes the panel between the cases, so each later note
        // has to show although a friends panel is already open.
        ask(request(panelrequests::SHOW_FRIENDS,
                    std::string(R"({"code":"123456789","name":"Bo","note":")") + c.note +
                        R"(","friends":[],"messages":[]})"));
        std::vector<std::string> panel = texts(TAG_FRIENDS_PANEL);
        EXPECT_NE(std::find(panel.begin(), panel.end(), c.shown), panel.end()) << c.note;
    }
    language::use("en");
}

TEST_F(DialogTest, TheBoardHoldsTenRowsAndSaysSoWhenEmpty) {
    std::string many;
    // The values 31 to 45 are levels 1 to 15 of world 1, five more than the board has rows, and
    // they come worst first, so the board has to sort before it cuts.
    for (int value = 31; value <= 45; ++value) {
        many += (many.empty() ? "" : ",") + std::string(R"({"value":)") + std::to_string(value) + "}";
    }
    ask(request(panelrequests::SHOW_LEADERBOARD, R"({"entries":[)" + many + "]}"));
    std::vector<std::string> shown = texts(TAG_LEADERBOARD);
    // One title and three labels a row. Index 2 is therefore the level of the first row, 15, and
    // the last label but one is the level of the tenth row, 6.
    ASSERT_EQ(shown.size(), 1 + 3 * LEADERBOARD_ROWS);
    EXPECT_EQ(shown[2], "World 1 \u00b7 Level 15");
    EXPECT_EQ(shown[shown.size() - 2], "World 1 \u00b7 Level 6");

    // A new board replaces the one open; Back closes it.
    for (const char* params : {R"({"entries":[]})", R"({})", R"({"entries":{"value":40}})"}) {
        SCOPED_TRACE(params);
        ask(request(panelrequests::SHOW_LEADERBOARD, params));
        EXPECT_EQ(texts(TAG_LEADERBOARD), (std::vector<std::string>{"LEADERBOARD", "No results yet.",
                                                                    "Win a level to get on the board."}));
    }
    // Only the board takes the key: the title, which would ask for the exit prompt on Back, sends
    // nothing.
    releaseKey(eng::KEY_BACK);
    EXPECT_EQ(dialog(TAG_LEADERBOARD), nullptr);
    EXPECT_EQ(sentActions("showExit"), 0u);
}

TEST_F(DialogTest, ANoticeRequestShowsANoteAndABadOneNothing) {
    ask(request(panelrequests::SHOW_NOTICE, R"({"text":"Rating opens the store on a phone"})"));
    eng::Node* note = scene()->getChildByTag(play::TAG_NOTICE);
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(dynamic_cast<eng::Label*>(note->getChildren().front())->getString(),
              "Rating opens the store on a phone");
    // The note leaves by itself once its time is up; nothing has to close it.
    stepFor(play::NOTICE_SECONDS);
    EXPECT_EQ(scene()->getChildByTag(play::TAG_NOTICE), nullptr);

    // One byte over the limit. The log line checked at the end names 201 bytes, so this text also
    // fixes the limit at 200.
    const std::string tooLong =
        R"({"text":")" + std::string(panelrequests::MAX_NOTICE_BYTES + 1, 'a') + R"("})";
    // Missing, empty, not a string, too long: the first three share one log line, the last has its
    // own.
    for (const std::string& params :
         {std::string("{}"), std::string(R"({"text":""})"), std::string(R"({"text":5})"), tooLong}) {
        SCOPED_TRACE(params);
        ask(request(panelrequests::SHOW_NOTICE, params));
        EXPECT_EQ(scene()->getChildByTag(play::TAG_NOTICE), nullptr);
    }
    EXPECT_TRUE(log.has("panels: showNotice without a \"text\"; nothing shown"));
    EXPECT_TRUE(log.has("panels: showNotice: a note of 201 bytes is too long; not shown"));
}

TEST_F(DialogTest, ARequestDuringAFadeGoesToTheScreenComing) {
    // The request is posted while the fade is still running. After the fade the running scene is
    // the new one, and the prompt is looked for there; had it opened on the screen going away, it
    // would be gone with it.
    fadeToScene(MainScene::createScene());
    step();
    ask(request(panelrequests::SHOW_EXIT_PROMPT));
    step(menutest::kFadeFrames);
    EXPECT_NE(dialog(TAG_EXIT_PROMPT), nullptr);
}

// Values start at 31 and each world takes 30 of them. For 120 that is 89 past the start: two full
// worlds and 29 more, so world 3, level 30. The pair 60 and 61 checks the step from one world to
// the next.
TEST(LeaderboardText, ASubmittedValueReadsAsWorldAndLevel) {
    struct Case {
        int value;
        const char* text;
    };
    for (Case c : {Case{31, "World 1 \u00b7 Level 1"}, Case{34, "World 1 \u00b7 Level 4"},
                   Case{60, "World 1 \u00b7 Level 30"}, Case{61, "World 2 \u00b7 Level 1"},
                   Case{120, "World 3 \u00b7 Level 30"}}) {
        EXPECT_EQ(levelReachedText(c.value), c.text) << c.value;
    }
}

} // namespace
