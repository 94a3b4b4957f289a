#pragma once
// The settings page, reached from the title screen and from the pause page: music and effects
// volume, the relaxed clock, reduced motion, the keys of Back, pause and pick up, and the
// language (which takes effect at once: the page is drawn again in it). Every change
// is stored at once (Settings.h). It is a dialog (DialogPage.h): touches, the mouse, the keys and a
// controller work it alike, Back or Close or a tap outside closes it.
#include <functional>
#include <string>

#include "app/Settings.h"
#include "menus/DialogPage.h"

namespace eng {
class EventListenerKeyboard;
}

class SettingsPage : public DialogPage {
public:
    // The page's tag on its screen.
    static constexpr int TAG = 7060;
    // The buttons, and the labels that show the values.
    enum Tag {
        TAG_MUSIC_DOWN = 7061,
        TAG_MUSIC_UP = 7062,
        TAG_EFFECTS_DOWN = 7063,
        TAG_EFFECTS_UP = 7064,
        TAG_CLOCK_DOWN = 7065,
        TAG_CLOCK_UP = 7066,
        TAG_MOTION_DOWN = 7067,
        TAG_MOTION_UP = 7068,
        TAG_BACK_KEY = 7069,
        TAG_PAUSE_KEY = 7070,
        TAG_PICK_UP_KEY = 7071,
        TAG_CLOSE = 7072,
        TAG_LANGUAGE_DOWN = 7073,
        TAG_LANGUAGE_UP = 7074,
        TAG_MUSIC_VALUE = 7081,
        TAG_EFFECTS_VALUE = 7082,
        TAG_CLOCK_VALUE = 7083,
        TAG_MOTION_VALUE = 7084,
        // The key caps' labels are children of their buttons, with this tag.
        TAG_KEY_LABEL = 7085,
        TAG_LANGUAGE_VALUE = 7086,
    };
    // Where the rows sit on the panel, from its top edge (unscaled); the language's is the last.
    static constexpr float FIRST_ROW_FROM_TOP = 170;
    static constexpr float ROW_STEP = 92;
    static constexpr int ROWS = 8;
    static float rowFromTop(int row) { return FIRST_ROW_FROM_TOP + ROW_STEP * float(row); }

    // Opens the page over screen (once: a page already open stays). onClose runs when it closes.
    static SettingsPage* open(eng::Node* screen, std::function<void()> onClose = {});

    // What the button with the tag does (a tap, a click, Enter or A on it).
    void press(int tag);
    // A key cap waits for the key to choose.
    bool waitingForKey() const { return m_waiting >= 0; }

private:
    SettingsPage() = default;
    bool build(std::function<void()> onClose);
    void addStepRow(int row, const std::string& name, int downTag, int upTag, int valueTag);
    void addKeyRow(int row, const std::string& name, int tag);
    void showValues();
    // Puts the next (step 1) or the previous (-1) language in use and draws the page again in it.
    void stepLanguage(int step);
    eng::MenuItem* button(int tag) const;
    // A released key while a key cap waits: true when the page took it.
    bool keyWhileWaiting(int keyCode);

    std::function<void()> m_onClose;
    int m_waiting = -1; // the tag of the waiting key cap
    eng::EventListenerKeyboard* m_catcher = nullptr;
};
