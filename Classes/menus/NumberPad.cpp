// The number pad of the friends panel: nine digits keyed in by touch, mouse, keys or a controller.
#include "app/Texts.h"
#include "bridge/SorvantileUtil.h"
#include "bridge/UserAction.h"
#include <memory>

#include "menus/DialogPage.h"
#include "menus/OnlinePanels.h"
#include "play/GameText.h"
#include "play/PlayNodes.h"

namespace {

constexpr float RIBBON_FROM_TOP = 66;
constexpr size_t CODE_DIGITS = 9;

// What has been keyed in, shown as it grows.
struct Typed {
    std::string digits;
    eng::Label* shown = nullptr;
    void show() {
        std::string text = groupedCode(digits);
        for (size_t i = digits.size(); i < CODE_DIGITS; ++i) {
            text += (i > 0 && i % 3 == 0) ? " _" : "_";
        }
        shown->setString(text);
    }
};

} // namespace

void showNumberPad(eng::Node* screen) {
    if (!screen) {
        return;
    }
    removePanel(screen, TAG_NUMBER_PAD);
    // TRANSLATORS: the title on the ribbon of the pad that adds a friend by code, in capitals;
    // about 12 letters fit, longer ones are drawn smaller.
    const char* title = tr("ADD A FRIEND");
    DialogPage* page = DialogPage::create("gamescene/board_bg.png", title, RIBBON_FROM_TOP, nullptr);
    // TRANSLATORS: under that title, over the typed digits; about 26 letters.
    page->addText(tr("Key in your friend's code"), 28, page->panelPoint(0, 165));
    auto typed = std::make_shared<Typed>();
    typed->shown = page->addText("", 48, page->panelPoint(0, 225));
    typed->show();
    // 1 2 3 / 4 5 6 / 7 8 9 / DEL 0 OK
    const float columns[3] = {-150, 0, 150};
    for (int digit = 0; digit <= 9; ++digit) {
        int index = digit == 0 ? 10 : digit - 1;
        float dx = columns[index % 3], fromTop = 310 + 85 * float(index / 3);
        eng::MenuItem* key = page->addButton("gamescene/key.png", "gamescene/key2.png", TAG_PAD_DIGIT + digit,
                                             page->panelPoint(dx, fromTop), [typed, digit](eng::Ref*) {
                                                 if (typed->digits.size() < CODE_DIGITS) {
                                                     typed->digits += char('0' + digit);
                                                     typed->show();
                                                 }
                                             });
        eng::Label* label = play::gameText(std::to_string(digit), 40);
        label->setPosition(key->getContentSize().width / 2, key->getContentSize().height / 2);
        key->addChild(label, 1);
        if (digit == 1) {
            page->preferButton(key);
        }
    }
    // TRANSLATORS: the pad's key that takes the last digit back, in capitals (about 7 letters).
    addWordButton(page, tr("DELETE"), TAG_PAD_DELETE, columns[0], 310 + 85 * 3, 130, [typed] {
        if (!typed->digits.empty()) {
            typed->digits.pop_back();
            typed->show();
        }
    });
    // TRANSLATORS: the pad's key that sends the code and adds the friend, in capitals (about 7
    // letters).
    addWordButton(page, tr("ADD"), TAG_PAD_OK, columns[2], 310 + 85 * 3, 130, [typed, page] {
        if (typed->digits.size() != CODE_DIGITS) {
            return;
        }
        if (SorvantileUtil* speaker = panelSpeaker()) {
            speaker->addFaceBookEvent(FB_INVITE_FB, FRIENDS_PANEL_CALL, typed->digits);
        }
        page->dismiss();
    });
    page->addButton("gamescene/btn_close.png", "gamescene/btn_close2.png", TAG_PAD_CLOSE,
                    page->panelPoint(0, 712), [page](eng::Ref*) { page->dismiss(); });
    page->openOn(screen, TAG_NUMBER_PAD);
}
