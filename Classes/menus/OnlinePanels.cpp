#include "menus/OnlinePanels.h"

#include "app/Texts.h"
#include "bridge/FaceBookUtil.h"
#include "bridge/SorvantileUtil.h"
#include "bridge/UserAction.h"
#include "engine/base/Log.h"
#include "engine/core/Application.h"
#include "menus/DialogPage.h"
#include "play/GameText.h"

namespace {

// Where the parts sit on "gamescene/board_bg.png" (600 x 780), from its top edge; the rows lie in
// the well from 130 to 650.
constexpr float RIBBON_FROM_TOP = 66;
constexpr float CLOSE_FROM_TOP = 712;
constexpr float LINE = 34;
constexpr float SMALL = 26;

// The words of a message's row.
std::string messageText(const FriendsInfo::Message& m) {
    if (m.action == "heart") {
        // TRANSLATORS: a message on the friends panel: %s is a friend's name; about 26 letters with
        // the name (a longer row is drawn smaller).
        return eng::format(tr("%s gave you a heart"), m.uname.c_str());
    }
    if (m.action == "askLives") {
        // TRANSLATORS: a message on the friends panel: %s is a friend's name; about 26 letters.
        return eng::format(tr("%s asks for lives"), m.uname.c_str());
    }
    if (m.action == "friend") {
        // TRANSLATORS: a message on the friends panel: %s is a player's name; about 26 letters.
        return eng::format(tr("%s asks to be friends"), m.uname.c_str());
    }
    return m.uname;
}

void speak(USER_ACTION action, const std::string& call, const std::string& info) {
    if (SorvantileUtil* speaker = panelSpeaker()) {
        speaker->addFaceBookEvent(action, call, info);
    }
}

// Accepting a message: a heart is taken, lives asked for are given, a request is answered.
void accept(const FriendsInfo::Message& m) {
    if (m.action == "friend") {
        speak(FB_INVITE_FB, FRIENDS_PANEL_CALL, m.uid);
        return;
    }
    if (m.action == "askLives") {
        speak(FB_SEND_SHEART, "", m.uid);
    }
    FaceBookUtil::getInstance()->delLMsg(m.rid);
    speak(FB_DEL_MSG, FRIENDS_PANEL_CALL, m.rid);
}

} // namespace

SorvantileUtil* panelSpeaker() {
    return dynamic_cast<SorvantileUtil*>(eng::Application::getInstance());
}

void askForFriendsPanel() {
    if (FaceBookUtil::getInstance()->getIsFbLogin()) {
        speak(FB_GET_MSG_INFO, FRIENDS_PANEL_CALL, "");
    } else {
        speak(FB_LOGIN, FRIENDS_PANEL_CALL, "");
    }
}

void removePanel(eng::Node* screen, int tag) {
    if (eng::Node* old = screen->getChildByTag(tag)) {
        old->retain();
        old->autorelease();
        screen->removeChild(old, true);
    }
}

std::string groupedCode(const std::string& digits) {
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && i % 3 == 0) {
            out += ' ';
        }
        out += digits[i];
    }
    return out;
}

eng::MenuItem* addWordButton(DialogPage* page, const std::string& text, int tag, float dx, float fromTop,
                             float width, const std::function<void()>& pressed) {
    eng::MenuItem* button =
        page->addButton("gamescene/btn_blank.png", "gamescene/btn_blank2.png", tag,
                        page->panelPoint(dx, fromTop), [pressed](eng::Ref*) { pressed(); });
    // The blank picture is 150 wide: a narrower button is drawn smaller, a wider one as it is.
    if (width < 150) {
        button->setScale(button->getScale() * width / 150.0f);
    }
    eng::Label* label = play::gameText(text, SMALL);
    const eng::Size size = button->getContentSize();
    label->setPosition(size.width / 2, size.height / 2);
    label->fitWidth(size.width - 16);
    button->addChild(label, 1);
    return button;
}

void showFriendsPanel(eng::Node* screen, FriendsInfo info) {
    if (!screen) {
        return;
    }
    removePanel(screen, TAG_FRIENDS_PANEL);
    removePanel(screen, TAG_NUMBER_PAD);
    // TRANSLATORS: the title on the friends panel's ribbon, in capitals; about 12 letters fit.
    DialogPage* page = DialogPage::create("gamescene/board_bg.png", tr("FRIENDS"), RIBBON_FROM_TOP, nullptr);
    // TRANSLATORS: the friends panel's first line: %s is the player's friend code (digits in
    // groups); about 24 letters.
    page->addText(eng::format(tr("Your code: %s"), groupedCode(info.code).c_str()), LINE,
                  page->panelPoint(0, 160));
    page->addText(info.name, SMALL, page->panelPoint(0, 198))->fitWidth(500 * page->fitScale());
    const eng::Vec2 left(0, 0.5f);
    if (info.friends.empty()) {
        // TRANSLATORS: the friends panel without friends; one line of about 36 letters.
        page->addText(tr("No friends yet: give them your code."), SMALL, page->panelPoint(0, 250));
    }
    for (size_t i = 0; i < info.friends.size() && i < FRIEND_ROWS; ++i) {
        const float fromTop = 250 + 50 * float(i);
        page->addText(info.friends[i].name, LINE, page->panelPoint(-235, fromTop), left)
            ->fitWidth(300 * page->fitScale());
        const std::string id = info.friends[i].id;
        // TRANSLATORS: a friend's row's button that sends a heart, in capitals (about 7 letters).
        addWordButton(page, tr("HEART"), TAG_FRIENDS_HEART + int(i), 175, fromTop, 130,
                      [id] { speak(FB_SEND_SHEART, FRIENDS_PANEL_CALL, id); });
    }
    for (size_t i = 0; i < info.messages.size() && i < MESSAGE_ROWS; ++i) {
        const float fromTop = 470 + 55 * float(i);
        const FriendsInfo::Message m = info.messages[i];
        page->addText(messageText(m), SMALL, page->panelPoint(-235, fromTop), left)
            ->fitWidth(330 * page->fitScale());
        // TRANSLATORS: a message's button that takes it (a heart, a friend), in capitals (about 7
        // letters).
        addWordButton(page, tr("ACCEPT"), TAG_FRIENDS_ACCEPT + int(i), 175, fromTop, 130, [m] { accept(m); });
    }
    if (!info.note.empty()) {
        page->addText(tr(info.note), SMALL * 0.85f, page->panelPoint(0, 640))->fitWidth(520 * page->fitScale());
    }
    eng::Node* onScreen = screen;
    // TRANSLATORS: the friends panel's button that opens the code pad, in capitals (about 10
    // letters).
    addWordButton(page, tr("ADD FRIEND"), TAG_FRIENDS_ADD, -190, CLOSE_FROM_TOP, 170,
                  [onScreen] { showNumberPad(onScreen); });
    // TRANSLATORS: the friends panel's button that asks every friend for lives, in capitals
    // (about 10 letters).
    addWordButton(page, tr("ASK LIVES"), TAG_FRIENDS_ASK, 190, CLOSE_FROM_TOP, 170,
                  [] { speak(FB_ASK_LIVES, FRIENDS_PANEL_CALL, ""); });
    page->addButton("gamescene/btn_close.png", "gamescene/btn_close2.png", TAG_FRIENDS_CLOSE,
                    page->panelPoint(0, CLOSE_FROM_TOP), [page](eng::Ref*) { page->dismiss(); });
    page->openOn(screen, TAG_FRIENDS_PANEL);
}
