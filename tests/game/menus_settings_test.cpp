// The settings page: opened from the title's settings button, its rows step the volumes, the
// relaxed clock and reduced motion and store them at once, its key caps choose the keys of Back,
// pause and pick up (which the whole game then hears), and Back or Close close it.
#include "app/Language.h"
#include "app/SavedKeys.h"
#include "app/Settings.h"
#include "app/WordedPictures.h"
#include "engine/core/KeyCode.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Texture2D.h"
#include "menus/BigScene.h"
#include "menus/MainScene.h"
#include "menus/MenuParts.h"
#include "menus/SettingsPage.h"
#include "play/Notice.h"
#include "support/shell_menus.h"

namespace {

using menutest::MenuTest;

// The page hangs on the title's layer and can be closed or drawn again by a tap or a key. The
// helpers therefore look it up anew on each call and keep no pointer to it; a test should do the
// same after each press.
class SettingsTest : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        show(MainScene::createScene());
        step(menutest::kFadeFrames);
    }
    // The page opens on the title's layer, as on the play screen.
    eng::Node* title() const { return screen<MainScene>(); }
    // Null means that the page is closed, and the tests use it as that question. A null child
    // passes through the cast unchanged.
    SettingsPage* page() const {
        return dynamic_cast<SettingsPage*>(title()->getChildByTag(SettingsPage::TAG));
    }
    eng::Node* button(int tag) const {
        return page() ? page()->getChildByTag(DialogPage::TAG_BUTTONS)->getChildByTag(tag) : nullptr;
    }
    // "(none)" stands for a closed page or a missing label, so a comparison fails and prints it
    // where a null pointer would crash.
    std::string shown(int valueTag) const {
        auto* label = page() ? dynamic_cast<eng::Label*>(page()->getChildByTag(valueTag)) : nullptr;
        return label ? label->getString() : "(none)";
    }
    // The text of a key cap is a label inside the button, unlike the values of the rows, which are
    // children of the page.
    std::string cap(int tag) const {
        eng::Node* b = button(tag);
        auto* label = b ? dynamic_cast<eng::Label*>(b->getChildByTag(SettingsPage::TAG_KEY_LABEL)) : nullptr;
        return label ? label->getString() : "(none)";
    }
    // A failed ASSERT leaves only this helper, not the test that called it, and it needs a
    // function that returns void.
    void openFromTheTitle() {
        eng::Node* gear = screen<MainScene>()
                              ->getChildByTag(MainScene::TAG_SETTINGS_MENU)
                              ->getChildByTag(MainScene::TAG_SETTINGS);
        ASSERT_NE(gear, nullptr);
        tapNode(gear);
        ASSERT_NE(page(), nullptr);
    }
    // The button is looked up again for each tap, because a tap may have the page drawn anew, as
    // the language row does.
    void press(int tag, int times = 1) {
        for (int i = 0; i < times; ++i) {
            tapNode(button(tag));
        }
    }
    // The last matching call wins, since each step of a row may set the volume again. -1 stands
    // for no call at all and equals no volume a test expects.
    float lastVolume(const std::string& call) const {
        float volume = -1;
        for (const eng::AudioCall& c : audio().calls) {
            if (c.call == call) {
                volume = c.gain;
            }
        }
        return volume;
    }
};

TEST_F(SettingsTest, TheRowsStepTheirValuesStoreThemAndStopAtTheEnds) {
    openFromTheTitle();
    EXPECT_EQ(shown(SettingsPage::TAG_MUSIC_VALUE), "100%");
    EXPECT_EQ(shown(SettingsPage::TAG_CLOCK_VALUE), "NORMAL");
    EXPECT_EQ(shown(SettingsPage::TAG_MOTION_VALUE), "FULL");
    struct Case {
        int tag, times, valueTag;
        const char* key;
        int stored;
        const char* text;
    };
    // The cases run in order on one open page, and each starts from the value the one before left.
    // Music goes from 100 in tens to 70; twelve steps down stop the effects at 0 after ten, and
    // two up give 20. The clock stops at 3 although five more steps are pressed.
    const Case cases[] = {
        {SettingsPage::TAG_MUSIC_UP, 1, SettingsPage::TAG_MUSIC_VALUE, savedkeys::MUSIC_VOLUME, 100, "100%"},
        {SettingsPage::TAG_MUSIC_DOWN, 3, SettingsPage::TAG_MUSIC_VALUE, savedkeys::MUSIC_VOLUME, 70, "70%"},
        {SettingsPage::TAG_EFFECTS_DOWN, 12, SettingsPage::TAG_EFFECTS_VALUE, savedkeys::EFFECTS_VOLUME, 0,
         "0%"},
        {SettingsPage::TAG_EFFECTS_UP, 2, SettingsPage::TAG_EFFECTS_VALUE, savedkeys::EFFECTS_VOLUME, 20,
         "20%"},
        {SettingsPage::TAG_CLOCK_UP, 1, SettingsPage::TAG_CLOCK_VALUE, savedkeys::RELAXED_CLOCK, 1,
         "1.5x TIME"},
        {SettingsPage::TAG_CLOCK_UP, 5, SettingsPage::TAG_CLOCK_VALUE, savedkeys::RELAXED_CLOCK, 3,
         "NO CLOCK"},
        {SettingsPage::TAG_CLOCK_DOWN, 1, SettingsPage::TAG_CLOCK_VALUE, savedkeys::RELAXED_CLOCK, 2,
         "2x TIME"},
        {SettingsPage::TAG_MOTION_UP, 1, SettingsPage::TAG_MOTION_VALUE, savedkeys::REDUCED_MOTION, 1,
         "REDUCED"},
        {SettingsPage::TAG_MOTION_DOWN, 1, SettingsPage::TAG_MOTION_VALUE, savedkeys::REDUCED_MOTION, 0,
         "FULL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        press(c.tag, c.times);
        // The key is a C string, so it is made a std::string to compare the text and not the
        // pointers. Reduced motion is stored as a bool and needs its own getter; the others are
        // read as integers, with -1 showing a value that was not stored.
        const bool isBool = std::string(c.key) == savedkeys::REDUCED_MOTION;
        EXPECT_EQ(isBool ? int(store().getBoolForKey(c.key, false)) : store().getIntegerForKey(c.key, -1),
                  c.stored);
        EXPECT_EQ(shown(c.valueTag), c.text);
    }
    // The audio service plays at the stored volumes; the title's switches are untouched.
    EXPECT_FLOAT_EQ(lastVolume("setBackgroundMusicVolume"), 0.7f);
    EXPECT_FLOAT_EQ(lastVolume("setEffectsVolume"), 0.2f);
    // The effects went down to 0% on the way, yet their switch is still on: volume and switch are
    // separate values.
    EXPECT_TRUE(savedkeys::musicOn());
    EXPECT_TRUE(savedkeys::effectsOn());
    // The title's sound switches still mute and unmute, whatever the volume.
    eng::Node* switches = screen<MainScene>()
                              ->getChildByTag(MainScene::TAG_SOUND_PANEL)
                              ->getChildByTag(MainScene::TAG_SWITCH_MENU);
    // The callback is given the Off switch directly, without a tap, as the settings page is still
    // open on the title's layer.
    screen<MainScene>()->menuCloseCallback(switches->getChildByTag(MainScene::TAG_MUSIC_OFF));
    EXPECT_FALSE(savedkeys::musicOn());
    // Muting leaves the stored volume at 70, so the level chosen on the page is not lost.
    EXPECT_EQ(settings::musicVolume(), 70);
}

TEST_F(SettingsTest, AKeyCapTakesTheNextKeyAndTheGameHearsItFromThen) {
    openFromTheTitle();
    EXPECT_EQ(cap(SettingsPage::TAG_BACK_KEY), "Esc");
    EXPECT_EQ(cap(SettingsPage::TAG_PAUSE_KEY), "P");
    EXPECT_EQ(cap(SettingsPage::TAG_PICK_UP_KEY), "Enter");

    press(SettingsPage::TAG_BACK_KEY);
    EXPECT_TRUE(page()->waitingForKey());
    EXPECT_EQ(cap(SettingsPage::TAG_BACK_KEY), "Press a key");
    // Letter key codes follow one another, so Q is the code of A plus 16.
    releaseKey(eng::KEY_A + ('q' - 'a'));
    // Q becomes the Back key with this release, and Back closes the page. The release must only be
    // taken as the choice, or the page would be gone here.
    ASSERT_NE(page(), nullptr) << "the key chosen does not act while it is chosen";
    EXPECT_FALSE(page()->waitingForKey());
    EXPECT_EQ(cap(SettingsPage::TAG_BACK_KEY), "Q");
    EXPECT_EQ(store().getIntegerForKey(savedkeys::BACK_KEY, 0), eng::KEY_A + ('q' - 'a'));
    EXPECT_EQ(menuKeyOf(eng::KEY_A + ('q' - 'a')), MenuKey::Back);
    // Esc was replaced, not joined, by Q: a chosen key pushes out the old one.
    EXPECT_EQ(menuKeyOf(eng::KEY_ESCAPE), MenuKey::None);
    // The fixed keys keep their meaning whatever is chosen.
    EXPECT_EQ(menuKeyOf(eng::KEY_BACK), MenuKey::Back);
    EXPECT_EQ(menuKeyOf(eng::KEY_SPACE), MenuKey::Back);
    EXPECT_EQ(menuKeyOf(eng::KEY_PAD_B), MenuKey::Back);

    // A key another action has: the two trade.
    press(SettingsPage::TAG_PAUSE_KEY);
    // Pause had P and pick up had Enter. Giving Enter to pause hands P to pick up, so neither
    // action is left without a key.
    releaseKey(eng::KEY_ENTER);
    EXPECT_EQ(cap(SettingsPage::TAG_PAUSE_KEY), "Enter");
    EXPECT_EQ(cap(SettingsPage::TAG_PICK_UP_KEY), "P");
    EXPECT_EQ(menuKeyOf(eng::KEY_P), MenuKey::Press);

    // Keys that keep their own meaning are refused with a note; the cap stops waiting.
    for (int refused : {int(eng::KEY_UP), int(eng::KEY_BACK), int(eng::KEY_SPACE), int(eng::KEY_PAD_A)}) {
        SCOPED_TRACE(refused);
        press(SettingsPage::TAG_PICK_UP_KEY);
        releaseKey(refused);
        // Back and Space would close the page at other times. While a cap waits, the key goes to
        // the cap, so even a refused one leaves the page open.
        EXPECT_NE(page(), nullptr);
        EXPECT_FALSE(page()->waitingForKey());
        EXPECT_EQ(cap(SettingsPage::TAG_PICK_UP_KEY), "P");
    }
    // The note is a child of the title's layer and not of the page. It is looked for once, after
    // the four refusals.
    EXPECT_NE(title()->getChildByTag(play::TAG_NOTICE), nullptr);
    // A second press on a waiting cap leaves its key.
    press(SettingsPage::TAG_BACK_KEY, 2);
    EXPECT_FALSE(page()->waitingForKey());

    // The new Back key closes the page, and then leaves world selection.
    releaseKey(eng::KEY_A + ('q' - 'a'));
    EXPECT_EQ(page(), nullptr);
    screen<MainScene>()->menuStartCallback(nullptr);
    ASSERT_NE(afterFade<BigScene>(), nullptr);
    // Esc was the Back key until the choice above. World selection must still be showing after the
    // time a change of scene takes.
    releaseKey(eng::KEY_ESCAPE);
    EXPECT_NE(afterFade<BigScene>(), nullptr) << "Esc is no Back key any more";
    releaseKey(eng::KEY_A + ('q' - 'a'));
    EXPECT_NE(afterFade<MainScene>(), nullptr);
}

TEST_F(SettingsTest, TheSystemsWishForReducedMotionCountsOnlyUntilThePlayerChooses) {
    settings::preferReducedMotion();
    EXPECT_TRUE(settings::reducedMotion());
    // Full motion is also what a fresh store gives, so a stored "off" has to count as a choice and
    // not as nothing chosen; otherwise the system's wish would win again below.
    settings::setReducedMotion(false);
    settings::preferReducedMotion();
    EXPECT_FALSE(settings::reducedMotion()) << "the player's choice stands";
}

TEST_F(SettingsTest, AStoreNamingAKeyThatCannotBeChosenKeepsTheActionsOwn) {
    // The first two are real keys with a fixed meaning, the last two name no key. In the four
    // cases pause falls back to its own P.
    for (int bad : {int(eng::KEY_SPACE), int(eng::KEY_UP), -5, 99999}) {
        store().setIntegerForKey(savedkeys::PAUSE_KEY, bad);
        EXPECT_EQ(settings::boundKey(settings::KeyAction::Pause), eng::KEY_P) << bad;
    }
    store().setIntegerForKey(savedkeys::MUSIC_VOLUME, 400);
    // A number outside the range is brought back when it is read: 400 becomes 100%, and a clock of
    // -2 becomes the normal clock.
    EXPECT_EQ(settings::musicVolume(), 100);
    store().setIntegerForKey(savedkeys::RELAXED_CLOCK, -2);
    EXPECT_EQ(settings::relaxedClock(), settings::RelaxedClock::Normal);
}

// Every picture showing a file, anywhere under node, whose file has that name.
void picturesNamed(const eng::Node* node, const std::string& name, std::vector<const eng::Sprite*>& out) {
    auto* sprite = dynamic_cast<const eng::Sprite*>(node);
    if (sprite && sprite->getDisplayName() == name) {
        out.push_back(sprite);
    }
    // The search goes down through all levels of children, and a node is added before those below
    // it, so out keeps the order of the tree.
    for (const eng::Node* child : node->getChildren()) {
        picturesNamed(child, name, out);
    }
}

TEST_F(SettingsTest, TheLanguageRowSwitchesTheGameAtOnceAndKeepsTheChoice) {
    // As the application has it: a change shows on the screen under the page at once.
    language::setChangeListener([] { showWordedPicturesAgain(sceneShowing()); });
    const std::string assets = std::string(MATCH3_ASSETS) + "/";
    // The display name stays "firstpage/play.png" in each language; only the path of the texture
    // tells which language's file was loaded, so that is what is compared.
    auto playButtonPath = [this] {
        std::vector<const eng::Sprite*> found;
        picturesNamed(title(), "firstpage/play.png", found);
        return found.empty() ? std::string("(none)") : found.front()->getTexture()->getPath();
    };
    auto ribbon = [this] {
        eng::Node* band = page() ? page()->getChildByTag(DialogPage::TAG_RIBBON) : nullptr;
        // front() may not be called on an empty list, so the ribbon's children are checked first.
        auto* label = band && !band->getChildren().empty()
                          ? dynamic_cast<eng::Label*>(band->getChildren().front())
                          : nullptr;
        return label ? label->getString() : "(none)";
    };
    openFromTheTitle();
    EXPECT_EQ(shown(SettingsPage::TAG_LANGUAGE_VALUE), "English");
    EXPECT_EQ(playButtonPath(), assets + "firstpage/play.png");
    struct Step {
        int tag;
        const char* name;
        const char* title;
        const char* code;
    };
    // Each step starts from the language the one before left. English is the first of the list, so
    // one more step down goes round to Japanese, the last.
    const Step steps[] = {
        {SettingsPage::TAG_LANGUAGE_UP, "Deutsch", "EINSTELLUNGEN", "de"},
        {SettingsPage::TAG_LANGUAGE_UP, "Fran\u00e7ais", "R\u00c9GLAGES", "fr"},
        {SettingsPage::TAG_LANGUAGE_DOWN, "Deutsch", "EINSTELLUNGEN", "de"},
        {SettingsPage::TAG_LANGUAGE_DOWN, "English", "SETTINGS", "en"},
        {SettingsPage::TAG_LANGUAGE_DOWN, "\u65e5\u672c\u8a9e", "\u8a2d\u5b9a", "ja"}, // round from the first
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.code);
        press(s.tag);
        ASSERT_NE(page(), nullptr) << "the page stays open, drawn again";
        EXPECT_EQ(shown(SettingsPage::TAG_LANGUAGE_VALUE), s.name);
        EXPECT_EQ(ribbon(), s.title);
        EXPECT_EQ(store().getStringForKey(savedkeys::LANGUAGE, ""), s.code);
        // English pictures lie directly in the assets folder, the others under their code: for
        // "de" the path ends in lang/de/firstpage/play.png.
        const std::string own = std::string(s.code) == "en" ? "" : "lang/" + std::string(s.code) + "/";
        EXPECT_EQ(playButtonPath(), assets + own + "firstpage/play.png") << "the title under the page";
    }
    // The page drawn again still closes with Back.
    releaseKey(eng::KEY_BACK);
    EXPECT_EQ(page(), nullptr);
    // The listener and the language are not part of the page and would outlast this test, while
    // other tests expect English texts such as "NORMAL" and "Press a key".
    language::setChangeListener(nullptr);
    language::use("en");
}

TEST_F(SettingsTest, AStoreGivingTwoActionsOneKeyLeavesEachActionAKeyOfItsOwn) {
    const int Q = eng::KEY_A + ('q' - 'a');
    const int ESC = eng::KEY_ESCAPE, P = eng::KEY_P, ENTER = eng::KEY_ENTER;
    struct Case {
        int back, pause, pickUp;             // stored
        int readBack, readPause, readPickUp; // as the game hears them
    };
    // Back keeps its stored key, pause gives way to Back, and pick up to both. An action that
    // gives way takes its own first key, P or Enter, or else one that is free: in the fourth case
    // Back has P, so pause gets Esc, and pick up, which had Esc stored, gets Enter. The last case
    // has no clash and stays as stored.
    const Case cases[] = {
        {ENTER, P, ENTER, ENTER, P, ESC}, {ESC, ESC, ENTER, ESC, P, ENTER}, {Q, Q, Q, Q, P, ENTER},
        {P, P, ESC, P, ESC, ENTER},       {ENTER, ESC, P, ENTER, ESC, P},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.back) + " " + std::to_string(c.pause) + " " + std::to_string(c.pickUp));
        store().setIntegerForKey(savedkeys::BACK_KEY, c.back);
        store().setIntegerForKey(savedkeys::PAUSE_KEY, c.pause);
        store().setIntegerForKey(savedkeys::PICK_UP_KEY, c.pickUp);
        EXPECT_EQ(menuKeyOf(c.readBack), MenuKey::Back);
        EXPECT_EQ(menuKeyOf(c.readPause), MenuKey::Pause);
        EXPECT_EQ(menuKeyOf(c.readPickUp), MenuKey::Press);
        // The caps have to name the keys that the game really hears, not the clashing ones in the
        // store.
        openFromTheTitle();
        EXPECT_EQ(cap(SettingsPage::TAG_BACK_KEY), eng::keyLabel(c.readBack));
        EXPECT_EQ(cap(SettingsPage::TAG_PAUSE_KEY), eng::keyLabel(c.readPause));
        EXPECT_EQ(cap(SettingsPage::TAG_PICK_UP_KEY), eng::keyLabel(c.readPickUp));
        // Choosing a key then stores three different keys.
        ASSERT_TRUE(settings::bindKey(settings::KeyAction::Pause, c.readPause));
        // Pause was bound to the key it already had, so nothing changes for the player, but the
        // repaired set is written out: Q, Q, Q becomes Q, P, Enter.
        EXPECT_EQ(store().getIntegerForKey(savedkeys::BACK_KEY, 0), c.readBack);
        EXPECT_EQ(store().getIntegerForKey(savedkeys::PAUSE_KEY, 0), c.readPause);
        EXPECT_EQ(store().getIntegerForKey(savedkeys::PICK_UP_KEY, 0), c.readPickUp);
        // The fixed Back key closes the page whatever key Back has in this case, and the title is
        // free for the next round's tap on the settings button.
        releaseKey(eng::KEY_BACK);
        step(menutest::kFadeFrames);
        ASSERT_EQ(page(), nullptr);
    }
}

} // namespace
