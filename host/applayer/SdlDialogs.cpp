/*
 * Shows questions and notices as SDL message boxes, attached to the window that has the keyboard
 * focus, if there is one. The object keeps no state, and a box that cannot be shown is logged; for
 * a question the caller then sees the same false as for "No".
 */
#include <SDL.h>

#include "applayer/Dialogs.h"
#include "engine/base/Log.h"

namespace {

class SdlDialogs : public Dialogs {
public:
    bool askYesNo(const std::string& title, const std::string& question) override {
        const SDL_MessageBoxButtonData buttons[] = {
            {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "No"},
            {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "Yes"},
        };
        SDL_MessageBoxData box{};
        box.flags = SDL_MESSAGEBOX_INFORMATION;
        box.window = SDL_GetKeyboardFocus(); // the game window, when it has the focus
        box.title = title.c_str();
        box.message = question.c_str();
        box.numbuttons = SDL_arraysize(buttons);
        box.buttons = buttons;
        // Starts as the number of "No". Only 1, the "Yes" button, counts as consent, so a box
        // closed in another way is a refusal.
        int pressed = 0;
        if (SDL_ShowMessageBox(&box, &pressed) != 0) {
            eng::log("app: cannot show the dialog \"%s\": %s", question.c_str(), SDL_GetError());
            return false;
        }
        return pressed == 1;
    }

    void showText(const std::string& title, const std::string& text) override {
        if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title.c_str(), text.c_str(),
                                     SDL_GetKeyboardFocus()) != 0) {
            eng::log("app: cannot show \"%s\": %s", title.c_str(), SDL_GetError());
        }
    }
};

} // namespace

std::unique_ptr<Dialogs> makeSdlDialogs() {
    return std::make_unique<SdlDialogs>();
}
