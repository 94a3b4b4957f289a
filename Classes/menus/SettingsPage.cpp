#include "menus/SettingsPage.h"

#include <algorithm>
#include <vector>

#include "app/Language.h"
#include "app/Texts.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/KeyCode.h"
#include "engine/platform/ScreenFiles.h"
#include "engine/scene/Label.h"
#include "play/GameScene.h"
#include "play/GameText.h"
#include "play/Notice.h"

namespace {

constexpr const char* PANEL = "gamescene/settings_bg.png";
constexpr float RIBBON_FROM_TOP = 66;
constexpr float CLOSE_FROM_TOP = 925;
constexpr float LABEL_X = -290;
constexpr float DOWN_X = 0;
constexpr float VALUE_X = 128;
constexpr float UP_X = 256;
constexpr float TEXT_HEIGHT = 34;
constexpr float VALUE_WIDTH = 160;
constexpr float KEY_LABEL_WIDTH = 196;
// Above the dialog's own focus, so that a waiting key cap hears the keys first.
constexpr int Z_CATCHER = 6;

constexpr settings::RelaxedClock CLOCKS[] = {settings::RelaxedClock::Normal,
                                             settings::RelaxedClock::OneAndAHalf,
                                             settings::RelaxedClock::Double, settings::RelaxedClock::None};

// The name of a key on its cap, in the player's language: the engine names keys in English.
std::string keyName(int code) {
    // On the settings page's key caps, about 10 letters fit (a longer name is drawn smaller).
    static const char* const NAMES[] = {
        // TRANSLATORS: a key cap of the settings page (about 10 letters): the key that deletes backwards, as
        // keyboards of your
        // language name it.
        toTranslate("Backspace"),
        // TRANSLATORS: a key cap of the settings page (about 10 letters): an arrow key, as keyboards of your
        // language name it.
        toTranslate("Left"),
        // TRANSLATORS: a key cap of the settings page (about 10 letters): an arrow key, as keyboards of your
        // language name it.
        toTranslate("Right"),
        // TRANSLATORS: a key cap of the settings page (about 10 letters): an arrow key, as keyboards of your
        // language name it.
        toTranslate("Up"),
        // TRANSLATORS: a key cap of the settings page (about 10 letters): an arrow key, as keyboards of your
        // language name it.
        toTranslate("Down"),
        // TRANSLATORS: a key cap of the settings page (about 10 letters): the Return key, as keyboards of
        // your
        // language name it.
        toTranslate("Enter"),
        // TRANSLATORS: a key cap of the settings page (about 10 letters): the space bar, as keyboards of your
        // language name it.
        toTranslate("Space"),
        // TRANSLATORS: a key cap of the settings page (about 10 letters): the Escape key, as keyboards of
        // your
        // language name it.
        toTranslate("Esc"),
        // TRANSLATORS: a key cap of the settings page (about 10 letters): the Tab key, as keyboards of your
        // language name it.
        toTranslate("Tab"),
        // TRANSLATORS: a key cap of the settings page (about 10 letters): the Shift key, as keyboards of your
        // language name it.
        toTranslate("Shift"),
        // TRANSLATORS: a key cap of the settings page (about 10 letters): the Control key, as keyboards of
        // your
        // language name it.
        toTranslate("Ctrl"),
        // TRANSLATORS: a key cap of the settings page (about 10 letters): the Delete key, as keyboards of
        // your
        // language name it.
        toTranslate("Delete"),
        // TRANSLATORS: a key cap of the settings page (about 10 letters): the Insert key, as keyboards of
        // your
        // language name it.
        toTranslate("Insert"),
        // TRANSLATORS: a key cap of the settings page (about 10 letters): the Home key, as keyboards of your
        // language name it.
        toTranslate("Home"),
        // TRANSLATORS: a key cap of the settings page (about 10 letters): the End key, as keyboards of your
        // language name it.
        toTranslate("End"),
        // TRANSLATORS: a key cap of the settings page (about 10 letters): the Page Up key, as keyboards of
        // your
        // language name it.
        toTranslate("Page Up"),
        // TRANSLATORS: a key cap of the settings page (about 10 letters): the Page Down key, as keyboards of
        // your
        // language name it.
        toTranslate("Page Down"),
    };
    const std::string english = eng::keyLabel(code);
    for (const char* name : NAMES) {
        if (english == name) {
            return tr(name);
        }
    }
    return english;
}

settings::KeyAction actionOfCap(int tag) {
    switch (tag) {
    case SettingsPage::TAG_BACK_KEY:
        return settings::KeyAction::Back;
    case SettingsPage::TAG_PAUSE_KEY:
        return settings::KeyAction::Pause;
    default:
        return settings::KeyAction::PickUp;
    }
}

// The next of the four clocks, one step either way, stopping at the ends.
settings::RelaxedClock stepClock(settings::RelaxedClock clock, int step) {
    const int at = std::clamp(int(clock) + step, 0, 3);
    return CLOCKS[at];
}

} // namespace

SettingsPage* SettingsPage::open(eng::Node* screen, std::function<void()> onClose) {
    if (!screen) {
        return nullptr;
    }
    if (auto* open = dynamic_cast<SettingsPage*>(screen->getChildByTag(TAG))) {
        return open;
    }
    auto* page = new SettingsPage();
    page->m_onClose = onClose;
    page->build(std::move(onClose));
    page->autorelease();
    page->openOn(screen, TAG);
    return page;
}

bool SettingsPage::build(std::function<void()> onClose) {
    // TRANSLATORS: the settings page's title, on its ribbon (about 12 letters fit).
    initWithPanel(PANEL, tr("SETTINGS"), RIBBON_FROM_TOP, std::move(onClose));
    // The names of the rows stand left of their buttons; about 9 letters fit (a longer name is
    // drawn smaller).
    // TRANSLATORS: a settings row's name (about 9 letters): the background music's volume.
    addStepRow(0, tr("MUSIC"), TAG_MUSIC_DOWN, TAG_MUSIC_UP, TAG_MUSIC_VALUE);
    // TRANSLATORS: a settings row's name (about 9 letters): the sound effects' volume.
    addStepRow(1, tr("SOUND"), TAG_EFFECTS_DOWN, TAG_EFFECTS_UP, TAG_EFFECTS_VALUE);
    // TRANSLATORS: a settings row's name (about 9 letters): a relaxed clock, more time or none.
    addStepRow(2, tr("CLOCK"), TAG_CLOCK_DOWN, TAG_CLOCK_UP, TAG_CLOCK_VALUE);
    // TRANSLATORS: a settings row's name (about 9 letters): all of the game's movement or less.
    addStepRow(3, tr("MOTION"), TAG_MOTION_DOWN, TAG_MOTION_UP, TAG_MOTION_VALUE);
    // TRANSLATORS: a settings row's name (about 9 letters): the key of Back (leave, close).
    addKeyRow(4, tr("BACK"), TAG_BACK_KEY);
    // TRANSLATORS: a settings row's name (about 9 letters): the key that pauses a level.
    addKeyRow(5, tr("PAUSE"), TAG_PAUSE_KEY);
    // TRANSLATORS: a settings row's name (about 9 letters): the key that picks a tile up.
    addKeyRow(6, tr("PICK UP"), TAG_PICK_UP_KEY);
    // TRANSLATORS: a settings row's name (about 9 letters): the language of the game, which the
    // row shows by its own name (Deutsch, Français, ...).
    addStepRow(7, tr("LANGUAGE"), TAG_LANGUAGE_DOWN, TAG_LANGUAGE_UP, TAG_LANGUAGE_VALUE);
    addButton("gamescene/btn_close.png", "gamescene/btn_close2.png", TAG_CLOSE, panelPoint(0, CLOSE_FROM_TOP),
              [this](eng::Ref*) { press(TAG_CLOSE); });
    preferButton(button(TAG_MUSIC_DOWN));

    eng::Node* catcher = eng::Node::create();
    addChild(catcher, Z_CATCHER);
    m_catcher = eng::EventListenerKeyboard::create();
    m_catcher->onKeyReleased = [this](int keyCode, eng::Event* event) {
        if (keyWhileWaiting(keyCode)) {
            event->stopPropagation();
        }
    };
    eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(m_catcher,
                                                                                               catcher);
    showValues();
    return true;
}

void SettingsPage::addStepRow(int row, const std::string& name, int downTag, int upTag, int valueTag) {
    const float y = rowFromTop(row);
    addText(name, TEXT_HEIGHT, panelPoint(LABEL_X, y), eng::Vec2(0, 0.5f));
    const bool volume = downTag == TAG_MUSIC_DOWN || downTag == TAG_EFFECTS_DOWN;
    addButton(volume ? "gamescene/btn_minus.png" : "gamescene/btn_left.png",
              volume ? "gamescene/btn_minus2.png" : "gamescene/btn_left2.png", downTag, panelPoint(DOWN_X, y),
              [this, downTag](eng::Ref*) { press(downTag); });
    addButton(volume ? "gamescene/btn_plus.png" : "gamescene/btn_right.png",
              volume ? "gamescene/btn_plus2.png" : "gamescene/btn_right2.png", upTag, panelPoint(UP_X, y),
              [this, upTag](eng::Ref*) { press(upTag); });
    eng::Label* value = addText("", TEXT_HEIGHT, panelPoint(VALUE_X, y));
    value->setTag(valueTag);
}

void SettingsPage::addKeyRow(int row, const std::string& name, int tag) {
    const float y = rowFromTop(row);
    addText(name, TEXT_HEIGHT, panelPoint(LABEL_X, y), eng::Vec2(0, 0.5f));
    eng::MenuItem* cap = addButton("gamescene/btn_key.png", "gamescene/btn_key2.png", tag,
                                   panelPoint(VALUE_X, y), [this, tag](eng::Ref*) { press(tag); });
    eng::Label* label = play::gameText("", TEXT_HEIGHT);
    const eng::Size size = cap->getContentSize();
    label->setPosition(size.width / 2, size.height / 2);
    cap->addChild(label, 1, TAG_KEY_LABEL);
}

eng::MenuItem* SettingsPage::button(int tag) const {
    eng::Node* buttons = getChildByTag(TAG_BUTTONS);
    return buttons ? dynamic_cast<eng::MenuItem*>(buttons->getChildByTag(tag)) : nullptr;
}

void SettingsPage::showValues() {
    auto setText = [this](int tag, const std::string& text) {
        if (auto* label = dynamic_cast<eng::Label*>(getChildByTag(tag))) {
            label->setScale(fitScale() * TEXT_HEIGHT / play::TEXT_LINE_HEIGHT);
            label->setString(text);
            label->fitWidth(VALUE_WIDTH * fitScale());
        }
    };
    setText(TAG_MUSIC_VALUE, language::percentText(settings::musicVolume()));
    setText(TAG_EFFECTS_VALUE, language::percentText(settings::effectsVolume()));
    setText(TAG_CLOCK_VALUE, settings::relaxedClockText(settings::relaxedClock()));
    // TRANSLATORS: the motion row of the settings page (about 9 letters): less of the movement.
    const char* reduced = tr("REDUCED");
    // TRANSLATORS: the motion row of the settings page (about 9 letters): all of the movement.
    const char* full = tr("FULL");
    setText(TAG_MOTION_VALUE, settings::reducedMotion() ? reduced : full);
    setText(TAG_LANGUAGE_VALUE, language::current().name);
    for (int tag : {TAG_BACK_KEY, TAG_PAUSE_KEY, TAG_PICK_UP_KEY}) {
        eng::MenuItem* cap = button(tag);
        auto* label = cap ? dynamic_cast<eng::Label*>(cap->getChildByTag(TAG_KEY_LABEL)) : nullptr;
        if (label) {
            label->setScale(TEXT_HEIGHT / play::TEXT_LINE_HEIGHT);
            // TRANSLATORS: on a key cap of the settings page while it waits for the key to choose.
            label->setString(m_waiting == tag ? tr("Press a key")
                                              : keyName(settings::boundKey(actionOfCap(tag))));
            label->fitWidth(KEY_LABEL_WIDTH);
        }
    }
}

void SettingsPage::press(int tag) {
    const int wasWaiting = m_waiting;
    m_waiting = -1;
    switch (tag) {
    case TAG_MUSIC_DOWN:
    case TAG_MUSIC_UP:
        settings::setMusicVolume(settings::musicVolume() +
                                 (tag == TAG_MUSIC_UP ? 1 : -1) * settings::VOLUME_STEP);
        break;
    case TAG_EFFECTS_DOWN:
    case TAG_EFFECTS_UP:
        settings::setEffectsVolume(settings::effectsVolume() +
                                   (tag == TAG_EFFECTS_UP ? 1 : -1) * settings::VOLUME_STEP);
        break;
    case TAG_CLOCK_DOWN:
    case TAG_CLOCK_UP:
        settings::setRelaxedClock(stepClock(settings::relaxedClock(), tag == TAG_CLOCK_UP ? 1 : -1));
        // A level keeps the clock it began with: a change in mid-level would be a way round it.
        if (dynamic_cast<GameScene*>(getParent())) {
            // TRANSLATORS: a note when the clock is changed on the settings page during a level.
            play::showNotice(getParent(), tr("The new clock starts with the next level"));
        }
        break;
    case TAG_MOTION_DOWN:
    case TAG_MOTION_UP:
        settings::setReducedMotion(tag == TAG_MOTION_UP);
        break;
    case TAG_BACK_KEY:
    case TAG_PAUSE_KEY:
    case TAG_PICK_UP_KEY:
        // A second press on the waiting cap leaves the key as it was.
        m_waiting = wasWaiting == tag ? -1 : tag;
        break;
    case TAG_LANGUAGE_DOWN:
    case TAG_LANGUAGE_UP:
        stepLanguage(tag == TAG_LANGUAGE_UP ? 1 : -1);
        return;
    case TAG_CLOSE:
        dismiss();
        return;
    default:
        break;
    }
    showValues();
}

void SettingsPage::stepLanguage(int step) {
    const std::vector<language::Language>& all = language::languages();
    size_t at = 0;
    while (at < all.size() && std::string(all[at].code) != language::current().code) {
        ++at;
    }
    const size_t next = step > 0 ? (at + 1) % all.size() : (at + all.size() - 1) % all.size();
    if (!getParent()) {
        return;
    }
    // The new language's pictures may still be on their way (a page brings them in): the switch
    // waits for them, and the player's last step wins.
    const std::string code = all[next].code;
    eng::RefPtr<SettingsPage> keep(this);
    eng::screenfiles::whenReady({"", language::folderOf(code)}, [keep, code, step] {
        eng::Node* screen = keep->getParent();
        if (!screen || !language::choose(code)) {
            return;
        }
        // The page is drawn again in the new language, in place, with the keys on the same button.
        keep->removeFromParent();
        SettingsPage* again = open(screen, keep->m_onClose);
        if (again) {
            again->preferButton(again->button(step > 0 ? TAG_LANGUAGE_UP : TAG_LANGUAGE_DOWN));
        }
    });
}

bool SettingsPage::keyWhileWaiting(int keyCode) {
    if (m_waiting < 0) {
        return false;
    }
    const int cap = m_waiting;
    m_waiting = -1;
    if (!settings::bindKey(actionOfCap(cap), keyCode) && eng::isKeyboardKey(keyCode) && getParent()) {
        // TRANSLATORS: a note when the player tries to give an action a key that keeps its own.
        play::showNotice(getParent(), tr("Arrows, Backspace and Space keep their keys"));
    }
    showValues();
    return true;
}
