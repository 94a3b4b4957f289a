#pragma once
// The languages the game speaks, which one is in use, and its forms of numbers and dates. A
// language other than English brings its own copies of the worded pictures and its letters sheet
// (assets/lang/CODE/, found before the common files) and its texts (po/CODE.po, compiled into the
// game by the build).
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace language {

struct Language {
    const char* code; // "de", "pt-BR": the folder under assets/lang/ and the saved choice
    const char* name; // in its own words, as the settings page lists it
};

// Every language the game speaks, English first.
const std::vector<Language>& languages();

// The language a code or a locale names: "de", "DE", "de_DE.UTF-8", "de-AT", "pt_BR", "pt"
// (Brazilian Portuguese is the game's Portuguese), "en-GB". Null for one the game does not speak
// ("C", "sv_SE", "", a word of anything).
const Language* find(std::string_view codeOrLocale);
// The first of a list of preferences (a system's locales, a browser's languages) that the game
// speaks; English when it speaks none of them.
const Language& firstSpoken(const std::vector<std::string>& preferences);

// The language in use: English until another is put in use.
const Language& current();
// Puts a language in use: its folder first for every file, its catalogue for every text, and
// tells the listeners. False, changing nothing, for a code the game does not know.
bool use(const std::string& code);
// The folder of a language's own files, as the file search takes it ("lang/de/"; "" for English,
// whose files are the common ones).
std::string folderOf(const std::string& code);
// Called after every change of language (the screen showing is rebuilt in the new one). One
// listener; an empty function removes it.
void setChangeListener(std::function<void()> listener);

// The player's own choice, from the store ("" when never chosen or not a language of the game).
std::string savedChoice();
// Saves a choice and puts it in use at once; false for an unknown code.
bool choose(const std::string& code);

// The language of a run: the command line's (--language) when given, else the saved choice,
// else the first of the system's preferences the game speaks, else English. Puts it in use.
const Language& start(const std::string& commandLine, const std::vector<std::string>& systemPreferences);

// A whole number in the language's form: 12345 is "12,345", "12.345", "12 345" (a narrow
// no-break space), ...
std::string numberText(long long value);
// A share in percent in the language's form: "70%", "70 %" (with a no-break space), ...
std::string percentText(int percent);
// A day ("2026-12-24") in the language's form: "Dec 24, 2026", "24.12.2026", "24/12/2026",
// "2026/12/24". A text that is no such day shows as it is.
std::string dateText(const std::string& isoDate);

} // namespace language
