#pragma once
#include <functional>
#include <string>
#include <vector>

namespace host {

// The system's language preferences, most wanted first, read from the environment as gettext
// reads it: the list in LANGUAGE ("fr:de"), unless the locale is "C" or "POSIX", then the locale
// itself: the first of LC_ALL, LC_MESSAGES and LANG that is set ("de_DE.UTF-8").
std::vector<std::string> systemLanguages(const std::function<const char*(const char*)>& getenv);

} // namespace host
