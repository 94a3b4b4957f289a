#pragma once
#include "bridge/SorvantileUtil.h"
#include "engine/scene/Layer.h"

namespace eng {
class MenuItem;
class MenuItemSprite;
class NodeGrid;
class Ref;
class Scene;
class Touch;
} // namespace eng

// The title screen: the rippling play button that leads to world selection, the ranking, rate,
// more-games and sound buttons, and the sound panel with the music and effects switches (Back or
// a tap outside it closes it), and the settings button. It starts the background music, preloads every sound and seeds
// the board's random generator.
class MainScene : public eng::Layer, public SorvantileUtil {
public:
    // Tags of the layer's and the panel's nodes and of the buttons.
    enum Tag {
        TAG_SOUND_PANEL = 10,
        TAG_SWITCH_MENU = 11,
        TAG_RANKING = 10,
        TAG_RATE = 11,
        TAG_MORE = 12,
        TAG_SOUND = 13,
        TAG_MUSIC_ON = 14,
        TAG_MUSIC_OFF = 15,
        TAG_EFFECTS_ON = 16,
        TAG_EFFECTS_OFF = 17,
        // The settings button in the sky's top right corner, in a menu of its own.
        TAG_SETTINGS = 18,
        TAG_SETTINGS_MENU = 19,
        // Playing with others: the day's level and the friends panel.
        TAG_DAILY = 20,
        TAG_FRIENDS = 21,
        TAG_ONLINE_MENU = 22,
    };

    // The name its files go by where they arrive by screen (MenuParts.h: fadeTo).

    static constexpr const char* SCREEN = "title";

    static eng::Scene* createScene();
    static MainScene* create();
    // Starts decoding the title's pictures on a worker thread, in the order the title shows
    // them, so that the host's start-up (the display, the window) and the decoding overlap.
    static void preloadArt();
    // The title's music, when the music switch is on and nothing plays: Back stops it before it
    // asks for the exit prompt, and a player who stays wants it back.
    static void resumeMusicIfOn();

    MainScene() = default;
    ~MainScene() override;
    void onEnterTransitionDidFinish() override;
    bool init() override;

    void menuStartCallback(eng::Ref* sender);
    void menuCloseCallback(eng::Ref* sender);
    void onKeyReleased(int keyCode);

    float scale = 0;
    eng::MenuItemSprite* playItem = nullptr;
    eng::NodeGrid* soundPanel = nullptr;
    bool panelClosed = false;

private:
    void buildPlayButton(float x, float y);
    void buildSoundPanel();
    // The focus of the keys over every button, the play button first.
    void addKeys(eng::MenuItem* ranking, eng::MenuItem* rate, eng::MenuItem* more, eng::MenuItem* settings);
    void showMusicSwitch(bool on);
    void showEffectsSwitch(bool on);
    void toggleSoundPanel();
    // A touch that begins outside the open sound panel closes it (the sound button toggles it
    // itself); the touch goes on to the buttons.
    bool closePanelOnTouchOutside(eng::Touch* touch);

    eng::MenuItem* soundButton = nullptr;
};
