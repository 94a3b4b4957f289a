/*
 * Builds the title screen in one pass, then runs it from taps and keys. init() creates the play
 * button, the other buttons and the hidden sound panel, and adds the key focus near the end,
 * because that looks menus up by tag and needs them in place. Play goes to menuStartCallback();
 * the other buttons and the four sound switches share menuCloseCallback(), which tells them apart
 * by tag. panelClosed is the shared state that decides what an outside touch, the Back key and the
 * key focus do. The music and effects choices live in savedkeys, and the switches are drawn to
 * match.
 */
#include "menus/MainScene.h"
#include "menus/OnlinePanels.h"

#include "app/RandomSeed.h"
#include "app/SavedKeys.h"
#include "app/Settings.h"
#include "app/ScreenFit.h"
#include "engine/action/GridActions.h"
#include "engine/action/IntervalActions.h"
#include "engine/base/Create.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Touch.h"
#include "engine/platform/Audio.h"
#include "engine/scene/Menu.h"
#include "engine/scene/NodeGrid.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Texture2D.h"
#include "menus/BigScene.h"
#include "menus/KeyFocus.h"
#include "menus/MenuParts.h"
#include "menus/SettingsPage.h"
#include "play/PlayNodes.h"

namespace {

constexpr const char* BACKGROUND_MUSIC = "music/background.mp3";
// Also listed in EFFECTS, so it is preloaded before the play button needs it.
constexpr const char* CLICK_SOUND = "music/point.mp3";

// Every effect of the game; the title screen is the one place that preloads them.
constexpr const char* EFFECTS[] = {
    "music/bomb.mp3", "music/deletemusic.mp3", "music/fail.mp3",      "music/point.mp3",
    "music/san.wav",  "music/success.mp3",     "music/thredstar.mp3", "music/timeover.mp3",
};

void preloadSounds() {
    eng::AudioEngine* audio = eng::AudioEngine::getInstance();
    audio->preloadBackgroundMusic(BACKGROUND_MUSIC);
    for (const char* effect : EFFECTS) {
        audio->preloadEffect(effect);
    }
}

// The check keeps a running track from being started again when the title is built anew. A track
// started here loops.
void startMusicUnlessPlaying() {
    eng::AudioEngine* audio = eng::AudioEngine::getInstance();
    if (!audio->isBackgroundMusicPlaying()) {
        audio->playBackgroundMusic(BACKGROUND_MUSIC, true);
    }
}

// Silences the track but leaves the stored music switch alone, so resumeMusicIfOn() can still
// bring the music back afterwards.
void stopMusicIfPlaying() {
    eng::AudioEngine* audio = eng::AudioEngine::getInstance();
    if (audio->isBackgroundMusicPlaying()) {
        audio->stopBackgroundMusic();
    }
}

// A grid node holding one picture that fills it, so grid effects can warp the picture.
eng::NodeGrid* pictureOnGrid(const std::string& image) {
    eng::Sprite* picture = play::imageSprite(image);
    eng::Size size = picture->getContentSize();
    // The sprite is placed by its centre, so half its size puts its lower left corner on the
    // grid's origin: a 300 x 200 picture goes to (150, 100).
    picture->setPosition(size.width / 2, size.height / 2);
    eng::NodeGrid* grid = eng::NodeGrid::create();
    grid->addChild(picture);
    // The grid needs the picture's size as its own, because buildPlayButton() takes the number of
    // ripple cells from it.
    grid->setContentSize(size);
    return grid;
}

// Gives null for a null sender or one that is no menu item; menuCloseCallback() relies on that to
// ignore such a sender.
eng::MenuItem* asMenuItem(eng::Ref* sender) {
    return dynamic_cast<eng::MenuItem*>(sender);
}

} // namespace

eng::Scene* MainScene::createScene() {
    return sceneWithScreen<MainScene>();
}

MainScene* MainScene::create() {
    return eng::create<MainScene>();
}

MainScene::~MainScene() = default;

// Static and working on the Director's texture cache, so it can be called before a MainScene
// exists. The names must stay the same as the paths used while the screen is built, or the early
// decoding is wasted.
void MainScene::preloadArt() {
    eng::Director::getInstance()->getTextureCache()->preloadImages(
        {"bgmain.jpg", "logo.png", "firstpage/rank.png", "firstpage/rank2.png", "firstpage/rate_w1.png",
         "firstpage/rate_w2.png", "firstpage/more_a1.png", "firstpage/more_a2.png", "firstpage/sound.png",
         "firstpage/sound_2.png", "firstpage/monster_bg1_1.png", "firstpage/play.png", "firstpage/play2.png",
         "firstpage/sound_bg.png"});
}

bool MainScene::init() {
    if (!eng::Layer::init()) {
        return false;
    }
    // Comes before buildSoundPanel(), which may start the background track at once.
    preloadSounds();

    eng::Director* director = eng::Director::getInstance();
    eng::Size visible = director->getVisibleSize();
    eng::Vec2 origin = director->getVisibleOrigin();
    float W = visible.width;
    float H = visible.height;
    scale = screenFitScale();
    float s = scale;

    addScreenBackground(this, "bgmain.jpg");

    eng::Sprite* logo = play::imageSprite("logo.png");
    logo->setScale(s);
    logo->setPosition(W / 2 + origin.x, H - 300 * s);
    addChild(logo);

    // Must run before the sound panel is placed and the main menu is filled, since both use
    // playItem.
    buildPlayButton(W / 2 + origin.x, H / 2 + origin.y - 100 * s);

    auto onButton = [this](eng::Ref* sender) { menuCloseCallback(sender); };
    eng::MenuItem* ranking = play::imageButton("firstpage/rank.png", "firstpage/rank2.png", onButton);
    eng::MenuItem* rate = play::imageButton("firstpage/rate_w1.png", "firstpage/rate_w2.png", onButton);
    eng::MenuItem* more = play::imageButton("firstpage/more_a1.png", "firstpage/more_a2.png", onButton);
    eng::MenuItem* sound = play::imageButton("firstpage/sound.png", "firstpage/sound_2.png", onButton);

    eng::log("visibleSize.width:%f,visibleSize.height:%f", double(W), double(H));
    eng::log("visibleSize.gameScale:%f", double(s));
    // Tags need to differ only among the children of one parent: TAG_RANKING and TAG_SOUND_PANEL
    // are both 10, but one is in the main menu and the other on the layer.
    ranking->setTag(TAG_RANKING);
    rate->setTag(TAG_RATE);
    more->setTag(TAG_MORE);
    sound->setTag(TAG_SOUND);
    soundButton = sound;

    buildSoundPanel();
    // Order 10 draws the panel over the menus at 2. showMusicSwitch() and showEffectsSwitch() find
    // it again by this tag.
    addChild(soundPanel, 10, TAG_SOUND_PANEL);
    soundPanel->setPosition(W / 2, playItem->getPositionY());
    soundPanel->setVisible(false);
    // The member starts out false, so without this line the first tap on the sound button would
    // take the closing branch of toggleSoundPanel() and show nothing.
    panelClosed = true;

    // Heights are cut to whole units: with s at 0.75, 230 gives 172 and 190 gives 142. The outer
    // two buttons of the row stand on the higher line, the inner two on the lower.
    float rowHigh = float(int(230 * s));
    float rowLow = float(int(190 * s));
    ranking->setPosition(161 * s, rowHigh);
    rate->setPosition(325 * s, rowLow);
    more->setPosition(489 * s, rowLow);
    sound->setPosition(653 * s, rowHigh);
    for (eng::MenuItem* item : {ranking, rate, more, sound}) {
        item->setScale(s);
    }

    eng::Menu* mainMenu = eng::Menu::createWithItems({playItem, ranking, rate, more, sound});
    // With the menu at the layer's origin, item positions are layer coordinates;
    // closePanelOnTouchOutside() depends on this when it tests the sound button's box.
    mainMenu->setPosition(0, 0);
    addChild(mainMenu, 2);

    eng::MenuItem* settingsButton =
        play::imageButton("firstpage/settings.png", "firstpage/settings_2.png", onButton);
    settingsButton->setTag(TAG_SETTINGS);
    settingsButton->setScale(s);
    settingsButton->setPosition(W + origin.x - 70 * s, H + origin.y - 70 * s);
    eng::Menu* settingsMenu = eng::Menu::createWithItems({settingsButton});
    settingsMenu->setPosition(0, 0);
    addChild(settingsMenu, 2, TAG_SETTINGS_MENU);

    eng::MenuItem* daily = play::imageButton("firstpage/daily.png", "firstpage/daily2.png", onButton);
    eng::MenuItem* friends = play::imageButton("firstpage/friends.png", "firstpage/friends2.png", onButton);
    daily->setTag(TAG_DAILY);
    friends->setTag(TAG_FRIENDS);
    daily->setScale(0.8f * s);
    friends->setScale(0.8f * s);
    // The same distance from the corner as the settings button on the other side; the friends
    // button sits 110 * s further in.
    daily->setPosition(origin.x + 70 * s, H + origin.y - 70 * s);
    friends->setPosition(origin.x + 180 * s, H + origin.y - 70 * s);
    eng::Menu* onlineMenu = eng::Menu::createWithItems({daily, friends});
    onlineMenu->setPosition(0, 0);
    addChild(onlineMenu, 2, TAG_ONLINE_MENU);

    eng::Sprite* monster = play::imageSprite("firstpage/monster_bg1_1.png");
    eng::Size monsterSize = monster->getContentSize();
    monster->setScale(s);
    monster->setPosition(monsterSize.width * s / 2, monsterSize.height / 2);
    // Order 12 keeps the monster in front of the menus (2) and of the open sound panel (10).
    addChild(monster, 12);

    // Needs the online menu and the sound panel already on the layer, with their tags and items
    // set.
    addKeys(ranking, rate, more, settingsButton);
    seedTileRandom();
    return true;
}

void MainScene::addKeys(eng::MenuItem* ranking, eng::MenuItem* rate, eng::MenuItem* more, eng::MenuItem* settings) {
    KeyFocus* focus = addKeyFocus(this);
    for (eng::MenuItem* item :
         {static_cast<eng::MenuItem*>(playItem), ranking, rate, more, soundButton, settings}) {
        focus->addButton(item);
    }
    eng::Node* online = getChildByTag(TAG_ONLINE_MENU);
    for (int tag : {TAG_DAILY, TAG_FRIENDS}) {
        focus->addButton(asMenuItem(online->getChildByTag(tag)));
    }
    eng::Node* switches = soundPanel->getChildByTag(TAG_SWITCH_MENU);
    // Counts on the four switch tags being consecutive, 14 to 17, the way buildSoundPanel() hands
    // them out.
    for (int tag = TAG_MUSIC_ON; tag <= TAG_EFFECTS_OFF; ++tag) {
        focus->addButton(asMenuItem(switches->getChildByTag(tag)));
    }
    // While the sound panel covers the play button, the sound button is where the keys stand.
    focus->setPreferred([this]() -> eng::Node* { return panelClosed ? playItem : soundButton; });
}

void MainScene::buildPlayButton(float x, float y) {
    eng::NodeGrid* normal = pictureOnGrid("firstpage/play.png");
    eng::NodeGrid* pressed = pictureOnGrid("firstpage/play2.png");
    // One grid cell per pixel of the picture, so the ripple is smooth.
    eng::Size cells = normal->getContentSize();
    // Reduced motion: the button stands still.
    if (!settings::reducedMotion()) {
        // Only the normal picture ripples; the pressed one gets no action. The motion setting is
        // read when the button is built, so a later change does not reach a button that already
        // exists.
        normal->runAction(eng::RepeatForever::create(eng::Liquid::create(6.0f, cells, 2, 4.0f)));
    }
    // The item has no parent yet; init() puts it into the main menu.
    playItem =
        eng::MenuItemSprite::create(normal, pressed, [this](eng::Ref* sender) { menuStartCallback(sender); });
    playItem->setPosition(x, y);
}

// Lays the panel out around its own origin, where the background picture is centred, and brings
// the music into line with the stored switch. The finished panel is left for init() to add, place
// and hide.
void MainScene::buildSoundPanel() {
    soundPanel = eng::NodeGrid::create();
    eng::Sprite* panelPicture = play::imageSprite("firstpage/sound_bg.png");
    panelPicture->setPosition(0, 0);
    soundPanel->addChild(panelPicture);
    eng::Size panelSize = panelPicture->getContentSize();
    soundPanel->setContentSize(panelSize);
    float pw = panelSize.width;
    float ph = panelSize.height;
    float bx = panelPicture->getPositionX();
    float by = panelPicture->getPositionY();
    // Offsets from the picture's centre: for a 600 x 400 picture the labels stand at x = -180,
    // with the rows at 70 and -70.
    int labelX = int(bx - pw / 4 - 30);
    int topY = int(by + ph / 4 - 30);
    int bottomY = int(by - ph / 4 + 30);

    eng::Sprite* musicLabel = play::imageSprite("firstpage/sound_e1.png");
    musicLabel->setPosition(float(labelX), float(topY));
    soundPanel->addChild(musicLabel);
    eng::Sprite* effectsLabel = play::imageSprite("firstpage/music.png");
    effectsLabel->setPosition(float(labelX), float(bottomY));
    soundPanel->addChild(effectsLabel);

    auto onSwitch = [this](eng::Ref* sender) { menuCloseCallback(sender); };
    eng::MenuItem* switches[4];
    for (int i = 0; i < 4; ++i) {
        switches[i] =
            play::imageButton("firstpage/sound_bg_on_1.png", "firstpage/sound_bg_on_2.png", onSwitch);
        // Gives the order music on, music off, effects on, effects off. The arrays below use the
        // same order, so one index picks a switch, its mark, its place and its gap.
        switches[i]->setTag(TAG_MUSIC_ON + i);
    }

    // One row per switch: "on" and "off" marks, each with its button just left of it.
    const char* marks[4] = {"firstpage/on.png", "firstpage/off.png", "firstpage/on.png", "firstpage/off.png"};
    const float markX[4] = {bx - 30, bx + pw / 6 + 30, bx - 30, bx + pw / 6 + 30};
    const float rowY[4] = {float(topY), float(topY), float(bottomY), float(bottomY)};
    const float gap[4] = {10, 20, 10, 20};
    const float labelY[4] = {musicLabel->getPositionY(), musicLabel->getPositionY(),
                             effectsLabel->getPositionY(), effectsLabel->getPositionY()};
    for (int i = 0; i < 4; ++i) {
        eng::Sprite* mark = play::imageSprite(marks[i]);
        mark->setPosition(markX[i], rowY[i]);
        soundPanel->addChild(mark);
        // Starts from the mark's left edge: a mark 40 wide at x = -30 with a gap of 10 puts its
        // button's centre at -60.
        float x = mark->getPositionX() - mark->getContentSize().width / 2 - gap[i];
        switches[i]->setPosition(x, labelY[i]);
    }

    eng::Menu* switchMenu = eng::Menu::createWithItems({switches[0], switches[1], switches[2], switches[3]});
    switchMenu->setPosition(0, 0);
    soundPanel->addChild(switchMenu, 2, TAG_SWITCH_MENU);

    // The switches are set directly here because showMusicSwitch() looks the panel up on the
    // layer, where it is not yet added.
    if (savedkeys::musicOn()) {
        switches[0]->selected();
        switches[1]->unselected();
        startMusicUnlessPlaying();
    } else {
        switches[0]->unselected();
        switches[1]->selected();
        stopMusicIfPlaying();
    }
    // One button of the pair ends up selected and the other not, whichever value is stored.
    bool effectsOn = savedkeys::effectsOn();
    (effectsOn ? switches[2] : switches[3])->selected();
    (effectsOn ? switches[3] : switches[2])->unselected();
}

void MainScene::resumeMusicIfOn() {
    if (savedkeys::musicOn()) {
        startMusicUnlessPlaying();
    }
}

// Keys and outside touches are hooked up once the transition into the title is over, so a key
// released during the fade does not trigger this screen's Back handling.
void MainScene::onEnterTransitionDidFinish() {
    eng::Layer::onEnterTransitionDidFinish();
    listenToKeys(this, [this](int keyCode) { onKeyReleased(keyCode); });
    // Heard only while the panel shows, before the buttons under it; it never claims the touch.
    eng::EventListenerTouchOneByOne* outside = eng::EventListenerTouchOneByOne::create();
    outside->onTouchBegan = [this](eng::Touch* touch, eng::Event*) {
        return closePanelOnTouchOutside(touch);
    };
    eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(outside,
                                                                                               soundPanel);
}

bool MainScene::closePanelOnTouchOutside(eng::Touch* touch) {
    if (panelClosed || soundPanel->getChildren().empty()) {
        return false;
    }
    // The first child is the background picture, which buildSoundPanel() adds before the rest. Its
    // box is in the panel's own space, so the touch is converted to that space before the test.
    const eng::Rect panelBox = soundPanel->getChildren().front()->getBoundingBox();
    // The sound button's menu lies at the layer's origin.
    const bool onSoundButton =
        soundButton->getBoundingBox().containsPoint(convertToNodeSpace(touch->getLocation()));
    // The sound button is left out because its own tap toggles the panel: closing it here as the
    // touch begins would make that tap open it again.
    if (!panelBox.containsPoint(soundPanel->convertToNodeSpace(touch->getLocation())) && !onSoundButton) {
        toggleSoundPanel();
    }
    return false;
}

void MainScene::onKeyReleased(int keyCode) {
    if (!isBackKey(keyCode)) {
        return;
    }
    // Back closes the open sound panel first.
    if (!panelClosed) {
        // Returning after this means one Back only closes the panel; it takes another to stop the
        // music and ask for the exit prompt.
        toggleSoundPanel();
        return;
    }
    stopMusicIfPlaying();
    addAdEvent(SHOW_EXIT, "");
}

void MainScene::menuStartCallback(eng::Ref*) {
    // The play button clicks whatever the effects switch says.
    eng::playEffectOnce(CLICK_SOUND);
    fadeTo<BigScene>();
}

// Looks the pair up by tag from the layer, so it works only after init() has added the panel. It
// changes how the switches look, not the stored value.
void MainScene::showMusicSwitch(bool on) {
    eng::Node* menu = getChildByTag(TAG_SOUND_PANEL)->getChildByTag(TAG_SWITCH_MENU);
    auto* onItem = asMenuItem(menu->getChildByTag(TAG_MUSIC_ON));
    auto* offItem = asMenuItem(menu->getChildByTag(TAG_MUSIC_OFF));
    on ? onItem->selected() : onItem->unselected();
    on ? offItem->unselected() : offItem->selected();
}

void MainScene::showEffectsSwitch(bool on) {
    eng::Node* menu = getChildByTag(TAG_SOUND_PANEL)->getChildByTag(TAG_SWITCH_MENU);
    auto* onItem = asMenuItem(menu->getChildByTag(TAG_EFFECTS_ON));
    auto* offItem = asMenuItem(menu->getChildByTag(TAG_EFFECTS_OFF));
    on ? onItem->selected() : onItem->unselected();
    on ? offItem->unselected() : offItem->selected();
}

// Both stored values are read before the tag is looked at, so a switch is compared with the state
// from before this tap.
void MainScene::menuCloseCallback(eng::Ref* sender) {
    bool musicOn = savedkeys::musicOn();
    bool effectsOn = savedkeys::effectsOn();
    eng::MenuItem* item = asMenuItem(sender);
    if (!item) {
        return;
    }
    // A switch writes the store, and the music follows, only when the stored value changes.
    switch (item->getTag()) {
    case TAG_RANKING:
        addAdEvent(GOOGLE_JIA, "");
        break;
    case TAG_DAILY:
        // The app layer fetches the day's level and has the game show it (OnlinePanels.h).
        sendUserActions("AdsNormalGroup", DAILY_ACTION, nullptr, nullptr);
        break;
    case TAG_FRIENDS:
        askForFriendsPanel();
        break;
    case TAG_RATE:
        addAdEvent(RATING, "");
        break;
    case TAG_MORE:
        addAdEvent(MORE, "");
        break;
    case TAG_SOUND:
        toggleSoundPanel();
        break;
    case TAG_SETTINGS:
        SettingsPage::open(this);
        break;
    case TAG_MUSIC_ON:
        // If music is already on, only the looks are set again, so the tapped switch stays
        // selected and its partner does not.
        if (!musicOn) {
            savedkeys::setMusicOn(true);
            showMusicSwitch(true);
            startMusicUnlessPlaying();
        } else {
            showMusicSwitch(true);
        }
        break;
    case TAG_MUSIC_OFF:
        if (musicOn) {
            savedkeys::setMusicOn(false);
            showMusicSwitch(false);
            stopMusicIfPlaying();
        } else {
            showMusicSwitch(false);
        }
        break;
    case TAG_EFFECTS_ON:
        if (!effectsOn) {
            // No track runs for the effects, so there is nothing to start or stop beside the
            // stored value and the looks.
            savedkeys::setEffectsOn(true);
        }
        showEffectsSwitch(true);
        break;
    case TAG_EFFECTS_OFF:
        if (effectsOn) {
            savedkeys::setEffectsOn(false);
        }
        showEffectsSwitch(false);
        break;
    default:
        break;
    }
}

// Flips panelClosed together with what is visible: the play button and the panel take turns, so
// just one of them shows.
void MainScene::toggleSoundPanel() {
    if (panelClosed) {
        panelClosed = false;
        playItem->setVisible(false);
        soundPanel->setVisible(true);
        if (settings::reducedMotion()) {
            // No action will grow the panel here, so it is put at full size directly.
            soundPanel->setScale(1);
            return;
        }
        soundPanel->setScale(0);
        eng::Size size = soundPanel->getContentSize();
        // The two effects run one after the other: 0.7 seconds growing from nothing, then 0.7
        // seconds of waves, 1.4 in all.
        soundPanel->runAction(eng::Sequence::create({
            eng::ScaleTo::create(0.7f, 1.0f),
            eng::Waves::create(0.7f, eng::Size(size.width - 300, size.height), 2, 10.0f),
        }));
    } else {
        // Closing has no animation; the play button is back at once.
        panelClosed = true;
        playItem->setVisible(true);
        soundPanel->setVisible(false);
    }
}
