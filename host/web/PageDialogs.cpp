// The desktop app layer's questions and notices as the page's own dialogs.
#include <emscripten.h>

#include "web/PageAppLayer.h"

namespace web {
namespace {

// clang-format off
EM_JS(int, page_confirm, (const char* question), {
    return window.confirm(UTF8ToString(question)) ? 1 : 0;
});
EM_JS(void, page_alert, (const char* title, const char* text), {
    window.alert(UTF8ToString(title) + "\n\n" + UTF8ToString(text));
});
// clang-format on

class PageDialogs : public Dialogs {
public:
    bool askYesNo(const std::string&, const std::string& question) override {
        return page_confirm(question.c_str()) != 0;
    }
    void showText(const std::string& title, const std::string& text) override {
        page_alert(title.c_str(), text.c_str());
    }
};

} // namespace

std::unique_ptr<Dialogs> makePageDialogs() {
    return std::make_unique<PageDialogs>();
}

} // namespace web
