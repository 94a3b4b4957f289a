// The title screen: music and sound switches, the sound panel, the buttons' bridge actions, the
// Back key, the play button and the random seed.
#include <cstdint>
#include <cstdlib>
#include <sys/time.h>

#include "app/RandomSeed.h"
#include "app/SavedKeys.h"
#include "engine/core/Touch.h"
#include "engine/scene/Menu.h"
#include "engine/scene/NodeGrid.h"
#include "menus/BigScene.h"
#include "menus/MainScene.h"
#include "support/shell_menus.h"

namespace {

using menutest::MenuTest;

// Fixture for the title screen tests. open() shows the scene and hands back its MainScene, and the
// tag lookups then reach its buttons. Two routes drive a button: press() calls menuCloseCallback
// directly, whatever is visible, while tapNode() sends a touch that the screen itself has to
// route. Tests that depend on stored switches must write them before open(), because the screen
// reads them while it is being built.
class TitleScreen : public MenuTest {
protected:
    MainScene* open() {
        show(MainScene::createScene());
        return screen<MainScene>();
    }
    // The switches sit two levels down, in a menu inside the sound panel. The panel and its menu
    // must exist, since both lookups are followed at once; an unknown tag comes back as null from
    // the cast.
    static eng::MenuItem* switchItem(MainScene* title, int tag) {
        eng::Node* menu =
            title->getChildByTag(MainScene::TAG_SOUND_PANEL)->getChildByTag(MainScene::TAG_SWITCH_MENU);
        return dynamic_cast<eng::MenuItem*>(menu->getChildByTag(tag));
    }
    // Searches the menus that are direct children of the title and returns the first item with the
    // tag, leaving out the sound panel. Null means that no menu holds the tag, which press() turns
    // into a test failure.
    static eng::MenuItem* mainItem(MainScene* title, int tag) {
        for (eng::Node* child : title->getChildren()) {
            if (dynamic_cast<eng::Menu*>(child) && child->getChildByTag(tag) && child != title->soundPanel) {
                return dynamic_cast<eng::MenuItem*>(child->getChildByTag(tag));
            }
        }
        return nullptr;
    }
    // "14 15 16 17" with a star after each selected switch.
    static std::string switchLooks(MainScene* title) {
        std::string out;
        // Counting from one tag to the next needs the four switch tags to be consecutive, 14 to
        // 17. A screen with music on and effects off gives "14* 15 16 17*".
        for (int tag = MainScene::TAG_MUSIC_ON; tag <= MainScene::TAG_EFFECTS_OFF; ++tag) {
            out += (out.empty() ? "" : " ") + std::to_string(tag) +
                   (switchItem(title, tag)->isSelected() ? "*" : "");
        }
        return out;
    }
    // Tags from TAG_MUSIC_ON upwards are looked up in the sound panel and lower ones among the
    // main menus, so a new main button needs a tag below the switches. The callback runs without a
    // touch, which lets tests work the switches while the panel is hidden. A failed assertion
    // leaves this helper but not the test that called it.
    void press(MainScene* title, int tag) {
        eng::MenuItem* item = tag >= MainScene::TAG_MUSIC_ON ? switchItem(title, tag) : mainItem(title, tag);
        ASSERT_NE(item, nullptr) << "button " << tag;
        title->menuCloseCallback(item);
    }
};

TEST_F(TitleScreen, AFreshInstallPreloadsEverySoundStartsTheMusicAndShowsBothSwitchesOn) {
    MainScene* title = open();
    ASSERT_NE(title, nullptr);
    std::vector<std::string> preloads;
    for (const eng::AudioCall& call : audio().calls) {
        // rfind with position 0 can match at the very start alone, so this is a prefix test that
        // takes in every kind of preload call.
        if (call.call.rfind("preload", 0) == 0) {
            preloads.push_back(call.path);
        }
    }
    std::vector<std::string> expected = {
        "music/background.mp3", "music/bomb.mp3",      "music/deletemusic.mp3",
        "music/fail.mp3",       "music/point.mp3",     "music/san.wav",
        "music/success.mp3",    "music/thredstar.mp3", "music/timeover.mp3"};
    // Comparing whole vectors pins the order and the number of preloads as well as the paths; a
    // file loaded twice would fail here.
    EXPECT_EQ(preloads, expected);
    ASSERT_EQ(audioCalls("playBackgroundMusic", "music/background.mp3"), 1u);
    EXPECT_TRUE(audio().isBackgroundMusicPlaying());
    for (const eng::AudioCall& call : audio().calls) {
        if (call.call == "playBackgroundMusic") {
            EXPECT_TRUE(call.loop);
        }
    }
    EXPECT_EQ(switchLooks(title), "14* 15 16* 17");
    EXPECT_TRUE(title->panelClosed);
    EXPECT_FALSE(title->soundPanel->isVisible());
    EXPECT_EQ(title->soundPanel->getLocalZOrder(), 10);
    EXPECT_EQ(title->soundPanel->getPositionY(), title->playItem->getPositionY());
    // Reading the switches writes nothing.
    EXPECT_TRUE(store().entries().empty());
}

TEST_F(TitleScreen, StoredSwitchesOffShowOffAndStopPlayingMusic) {
    savedkeys::setMusicOn(false);
    savedkeys::setEffectsOn(false);
    // The track is started before the screen opens, so that a stop by the screen can be seen. With
    // silence beforehand, the playing check below would pass even if the screen did nothing.
    audio().playBackgroundMusic("music/background.mp3", true);
    MainScene* title = open();
    EXPECT_EQ(switchLooks(title), "14 15* 16 17*");
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
    EXPECT_EQ(audioCalls("stopBackgroundMusic"), 1u);
    EXPECT_EQ(audioCalls("playBackgroundMusic"), 1u); // only the one above
}

// Each switch writes the store, and starts or stops the music, only when the stored value changes.
TEST_F(TitleScreen, SwitchesWriteOnlyOnAChange) {
    struct Case {
        const char* name;
        // Both values apply only when absent is false. With absent true the store stays empty and
        // the screen falls back to on for both, as the first test shows.
        bool musicStored, effectsStored; // written before the screen opens, unless absent
        bool absent;
        int press;
        const char* looks;
        // keysWritten tells most in the absent rows, where the store starts empty: pressing a
        // switch that is already on must leave it so. The other rows have entries before the
        // press.
        bool musicAfter, effectsAfter, keysWritten, playing;
        int plays, stops; // music calls made by the press
    };
    // Take "music off while on": nothing is stored, so the screen opens with music playing. The
    // press stores false, moves the star from 14 to 15 and stops the track, giving 0 plays and 1
    // stop. In "music off while off" the stored value already matches, so both counts stay 0.
    const Case cases[] = {
        {"music on while on", true, true, true, MainScene::TAG_MUSIC_ON, "14* 15 16* 17", true, true, false,
         true, 0, 0},
        {"music off while on", true, true, true, MainScene::TAG_MUSIC_OFF, "14 15* 16* 17", false, true, true,
         false, 0, 1},
        {"music on while off", false, true, false, MainScene::TAG_MUSIC_ON, "14* 15 16* 17", true, true, true,
         true, 1, 0},
        {"music off while off", false, true, false, MainScene::TAG_MUSIC_OFF, "14 15* 16* 17", false, true,
         true, false, 0, 0},
        {"effects on while on", true, true, true, MainScene::TAG_EFFECTS_ON, "14* 15 16* 17", true, true,
         false, true, 0, 0},
        {"effects off while on", true, true, true, MainScene::TAG_EFFECTS_OFF, "14* 15 16 17*", true, false,
         true, true, 0, 0},
        {"effects on while off", true, false, false, MainScene::TAG_EFFECTS_ON, "14* 15 16* 17", true, true,
         true, true, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store().reset();
        if (!c.absent) {
            savedkeys::setMusicOn(c.musicStored);
            savedkeys::setEffectsOn(c.effectsStored);
        }
        MainScene* title = MainScene::create();
        ASSERT_NE(title, nullptr);
        // This screen is created but not shown, so no running scene holds it. The reference taken
        // here keeps it alive through the checks and is given back at the end of the case.
        title->retain();
        // The counts are taken after create(), which starts or stops music itself, and compared as
        // differences because the audio log carries on from one case to the next.
        size_t playsBefore = audioCalls("playBackgroundMusic");
        size_t stopsBefore = audioCalls("stopBackgroundMusic");
        press(title, c.press);
        EXPECT_EQ(switchLooks(title), c.looks);
        EXPECT_EQ(savedkeys::musicOn(), c.musicAfter);
        EXPECT_EQ(savedkeys::effectsOn(), c.effectsAfter);
        EXPECT_EQ(!store().entries().empty(), c.keysWritten);
        EXPECT_EQ(audio().isBackgroundMusicPlaying(), c.playing);
        EXPECT_EQ(audioCalls("playBackgroundMusic") - playsBefore, size_t(c.plays));
        EXPECT_EQ(audioCalls("stopBackgroundMusic") - stopsBefore, size_t(c.stops));
        title->release();
    }
}

TEST_F(TitleScreen, MusicOffPressedTwiceStopsTheTrackOnce) {
    MainScene* title = open();
    press(title, MainScene::TAG_MUSIC_OFF);
    // The second press finds the music already stored as off, so it changes nothing and must not
    // reach the audio engine again.
    press(title, MainScene::TAG_MUSIC_OFF);
    EXPECT_FALSE(savedkeys::musicOn());
    EXPECT_EQ(audioCalls("stopBackgroundMusic"), 1u);
}

TEST_F(TitleScreen, RankingRateAndMoreSendTheirActions) {
    MainScene* title = open();
    press(title, MainScene::TAG_RANKING);
    press(title, MainScene::TAG_RATE);
    press(title, MainScene::TAG_MORE);
    EXPECT_EQ(sentActions("GoogleJia"), 1u);
    EXPECT_EQ(sentActions("Rating"), 1u);
    EXPECT_EQ(sentActions("More"), 1u);
    // The total of three rules out an extra message sent alongside one of the expected actions.
    EXPECT_EQ(eng::Bridge::getInstance()->sentMessages().size(), 3u);
}

TEST_F(TitleScreen, TheSoundButtonOpensThePanelWithItsAnimationAndClosesItAtOnce) {
    MainScene* title = open();
    tapNode(mainItem(title, MainScene::TAG_SOUND));
    EXPECT_FALSE(title->panelClosed);
    EXPECT_FALSE(title->playItem->isVisible());
    EXPECT_TRUE(title->soundPanel->isVisible());
    EXPECT_LT(title->soundPanel->getScale(), 0.1f);
    // The opening runs in two stages. The panel starts below a tenth of its size and is full size
    // after 0.7 s; then the waves switch its grid on, which the two extra frames allow for, and
    // 0.8 s later the grid is off again.
    stepFor(0.7);
    EXPECT_FLOAT_EQ(title->soundPanel->getScale(), 1.0f);
    step(2);
    EXPECT_TRUE(title->soundPanel->isGridActive()) << "the waves follow the scaling";
    eng::Size panel = title->soundPanel->getContentSize();
    EXPECT_EQ(title->soundPanel->getGridSize(), eng::Size(panel.width - 300, panel.height));
    stepFor(0.8);
    EXPECT_FALSE(title->soundPanel->isGridActive());

    // The switches work through real touches while the panel is open.
    tapNode(switchItem(title, MainScene::TAG_EFFECTS_OFF));
    EXPECT_FALSE(savedkeys::effectsOn());
    EXPECT_EQ(switchLooks(title), "14* 15 16 17*");

    // No time is stepped between this tap and the checks, so closing has to take effect within the
    // touch itself, unlike the animated opening.
    tapNode(mainItem(title, MainScene::TAG_SOUND));
    EXPECT_TRUE(title->panelClosed);
    EXPECT_TRUE(title->playItem->isVisible());
    EXPECT_FALSE(title->soundPanel->isVisible());
}

TEST_F(TitleScreen, BackAndATapOutsideCloseTheOpenSoundPanel) {
    MainScene* title = open();
    struct Case {
        const char* name;
        std::function<void()> act;
        bool closes, buttonPressed;
    };
    // The rows share one screen and run in order, so each starts from the state the last one left.
    // The first four close the panel; the last two touch the panel itself and must leave it open.
    const Case cases[] = {
        {"Back", [this] { releaseKey(eng::KEY_BACK); }, true, false},
        {"the controller's B", [this] { releaseKey(eng::KEY_PAD_B); }, true, false},
        {"a tap on the sky", [this] { tap(eng::Vec2(400, 1000)); }, true, false},
        // The other buttons still work, and the panel closes as well.
        {"a tap on rate", [this, title] { tapNode(mainItem(title, MainScene::TAG_RATE)); }, true, true},
        {"a tap on the panel", [this, title] { tapNode(title->soundPanel->getChildren().front()); }, false,
         false},
        {"a tap on a switch", [this, title] { tapNode(switchItem(title, MainScene::TAG_MUSIC_ON)); }, false,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        eng::Bridge::getInstance()->clearSent();
        // The sound button toggles, so it is tapped only when the previous row closed the panel.
        // After "a tap on the panel" it is still open, and another tap would close it.
        if (title->panelClosed) {
            tapNode(mainItem(title, MainScene::TAG_SOUND));
        }
        // 1.5 s covers the 0.7 s of scaling and the 0.8 s of waves, so the row acts on a panel at
        // its full size.
        stepFor(1.5);
        ASSERT_FALSE(title->panelClosed);
        c.act();
        EXPECT_EQ(title->panelClosed, c.closes);
        EXPECT_EQ(title->soundPanel->isVisible(), !c.closes);
        EXPECT_EQ(title->playItem->isVisible(), c.closes);
        EXPECT_EQ(sentActions("showExit"), 0u) << "Back only closes the panel";
        EXPECT_EQ(sentActions("Rating"), c.buttonPressed ? 1u : 0u);
        EXPECT_TRUE(audio().isBackgroundMusicPlaying());
    }
    // Closed, Back asks for the exit prompt again.
    tapNode(mainItem(title, MainScene::TAG_SOUND));
    ASSERT_TRUE(title->panelClosed);
    releaseKey(eng::KEY_BACK);
    EXPECT_EQ(sentActions("showExit"), 1u);
}

TEST_F(TitleScreen, ThePlayButtonRipplesForever) {
    MainScene* title = open();
    // The play item's normal picture is itself a grid node, so the ripple can bend the picture
    // without touching the rest of the screen.
    auto* normal =
        dynamic_cast<eng::NodeGrid*>(dynamic_cast<eng::MenuItemSprite*>(title->playItem)->getNormalImage());
    ASSERT_NE(normal, nullptr);
    step(2);
    EXPECT_TRUE(normal->isGridActive());
    EXPECT_EQ(normal->getGridSize(), normal->getContentSize());
    stepFor(7);
    EXPECT_TRUE(normal->isGridActive()) << "a second ripple follows the first";
}

TEST_F(TitleScreen, TheBackKeyStopsTheMusicAndAsksForTheExitPrompt) {
    MainScene* title = open();
    releaseKey(eng::KEY_BACK);
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
    EXPECT_EQ(sentActions("showExit"), 1u);
    EXPECT_EQ(screen<MainScene>(), title) << "the screen stays";
    // The controller's B counts as Back, and a repeated request sends a second message. A key code
    // that is neither of the two leaves the count at 2.
    releaseKey(eng::KEY_PAD_B);
    EXPECT_EQ(sentActions("showExit"), 2u);
    releaseKey(42);
    EXPECT_EQ(sentActions("showExit"), 2u);

    // The switch is still stored as on, so music-on brings nothing back; off then on does.
    press(title, MainScene::TAG_MUSIC_ON);
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
    press(title, MainScene::TAG_MUSIC_OFF);
    press(title, MainScene::TAG_MUSIC_ON);
    EXPECT_TRUE(audio().isBackgroundMusicPlaying());
}

TEST_F(TitleScreen, ThePlayButtonClicksEvenWithEffectsOffAndOpensWorldSelection) {
    // Effects are off, yet one click is still expected: the play button does not follow the
    // switch, while touches in world selection do.
    savedkeys::setEffectsOn(false);
    MainScene* title = open();
    tapNode(title->playItem);
    EXPECT_EQ(clicks(), 1u);
    for (const eng::AudioCall& call : audio().calls) {
        if (call.call == "playEffect") {
            EXPECT_FALSE(call.loop);
            EXPECT_EQ(call.pitch, 1.0f);
            EXPECT_EQ(call.pan, 0.0f);
            EXPECT_EQ(call.gain, 1.0f);
        }
    }
    EXPECT_NE(afterFade<BigScene>(), nullptr);
    EXPECT_TRUE(audio().isBackgroundMusicPlaying()) << "the music plays on across screens";
}

long millisecondsNow() {
    timeval now{};
    gettimeofday(&now, nullptr);
    // Reduces the time to a signed 32-bit count of milliseconds. The sum is done in unsigned
    // arithmetic, where wrapping is defined: 4294968 s and 5000 µs give 4294968005, which wraps to
    // 709. Results from 2^31 upwards turn negative in the cast, so two readings across that point
    // compare the wrong way round.
    return long(int32_t(uint32_t(now.tv_sec) * 1000u + uint32_t(now.tv_usec / 1000)));
}

TEST_F(TitleScreen, TheTitleSeedsTheTileGeneratorWithTheTimeOrTheForcedSeed) {
    long before = millisecondsNow();
    open();
    long after = millisecondsNow();
    if (before <= after) { // not across the 32-bit wrap
        EXPECT_GE(lastTileSeed(), before);
        EXPECT_LE(lastTileSeed(), after);
    }

    forceTileSeed(1234);
    MainScene* again = MainScene::create();
    ASSERT_NE(again, nullptr);
    // The first draw after create() must equal the first draw after srand48(1234). That holds only
    // if the screen seeds the generator and takes no number from it while being built.
    long first = lrand48();
    srand48(1234);
    EXPECT_EQ(first, lrand48());
    EXPECT_EQ(lastTileSeed(), 1234);
    // The forced seed is set apart from any one screen, so it is cleared here to let later screens
    // seed from the time again.
    clearForcedTileSeed();
}

// Reruns the fixture with a narrower shape. The 1080 x 1920 frame becomes 720 x 1280 visible
// units, since 1920 / 1280 = 1.5 and 1080 / 1.5 = 720.
class TitleOnATallPhone : public TitleScreen {
protected:
    eng::Size frameSize() const override { return eng::Size(1080, 1920); }
};

TEST_F(TitleOnATallPhone, ButtonsFollowTheFitScale) {
    MainScene* title = open();
    // 0.9 is the 720 units visible here over the 800 that the default frame shows. The expected
    // positions are whole numbers times that scale: 161 and 230 for ranking, 325 and 190 for rate.
    EXPECT_FLOAT_EQ(title->scale, 0.9f);
    EXPECT_EQ(director()->getVisibleSize(), eng::Size(720, 1280));
    eng::MenuItem* ranking = mainItem(title, MainScene::TAG_RANKING);
    eng::MenuItem* rate = mainItem(title, MainScene::TAG_RATE);
    EXPECT_NEAR(ranking->getPositionX(), 144.9f, 1e-3);
    EXPECT_EQ(ranking->getPositionY(), 207.0f);
    EXPECT_NEAR(rate->getPositionX(), 292.5f, 1e-3);
    EXPECT_EQ(rate->getPositionY(), 171.0f);
    EXPECT_FLOAT_EQ(ranking->getScale(), 0.9f);
    EXPECT_EQ(title->playItem->getPosition(), eng::Vec2(360, 640 - 90));
}

} // namespace
