/*
 * Turns the locale variables into a preference list through the getenv passed in; an empty
 * variable counts as unset.
 */
#include "SystemLanguage.h"

#include "TextParse.h"

namespace host {

std::vector<std::string> systemLanguages(const std::function<const char*(const char*)>& getenv) {
    std::string locale;
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = getenv(name);
        if (value && *value) {
            locale = value;
            break;
        }
    }
    std::vector<std::string> preferences;
    // Without its encoding or modifier "C.UTF-8" becomes "C", so LANGUAGE is ignored for it too.
    const std::string base = locale.substr(0, locale.find_first_of(".@"));
    const char* list = getenv("LANGUAGE");
    if (list && *list && !base.empty() && base != "C" && base != "POSIX") {
        preferences = splitList(list, ':');
    }
    if (!locale.empty()) {
        preferences.push_back(locale);
    }
    return preferences;
}

} // namespace host
