/*
 * Keeps the language in use and writes numbers, percentages and dates in its form. A single table
 * holds the languages and their forms, with English first as the fallback. start picks a language
 * for the run and choose stores the player's pick; both go through use, which switches the file
 * folder, the catalogue and the current entry before it calls the listener. The text functions
 * look up the current entry at each call, so they follow a change at once.
 */
#include "app/Language.h"

#include <cctype>
#include <cstdio>
#include <memory>

#include "app/EmbeddedCatalogues.h"
#include "app/SavedKeys.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Translation.h"
#include "engine/platform/UserDefault.h"

namespace language {
namespace {

enum class DateOrder { MonthNameDayYear, DayMonthYear, YearMonthDay };

// How a language writes numbers and days (the common forms of each: CLDR's).
struct Forms {
    Language language;
    // A text and not a char, because separators such as the French narrow no-break space take
    // several bytes in UTF-8.
    const char* groupSeparator;
    // Between a number and its percent sign.
    const char* beforePercent;
    // A number of four digits stays ungrouped ("1234" in Spanish).
    bool groupsFromFiveDigits;
    DateOrder dateOrder;
    // The separator and the padding serve the two orders written in figures; the month-name form
    // has its own fixed layout.
    char dateSeparator;
    bool padDayAndMonth;
};

// English must stay the first entry: front() is the default language, the one with no folder and
// no catalogue. The table never changes once built, so pointers into it stay valid for g_current
// and for callers of find.
const std::vector<Forms>& forms() {
    static const std::vector<Forms> all = {
        {{"en", "English"}, ",", "", false, DateOrder::MonthNameDayYear, ' ', false},
        {{"de", "Deutsch"}, ".", "\u00a0", false, DateOrder::DayMonthYear, '.', true},
        {{"fr", "Fran\u00e7ais"}, "\u202f", "\u202f", false, DateOrder::DayMonthYear, '/', true},
        {{"es", "Espa\u00f1ol"}, ".", "\u00a0", true, DateOrder::DayMonthYear, '/', false},
        {{"pt-BR", "Portugu\u00eas"}, ".", "", false, DateOrder::DayMonthYear, '/', true},
        {{"it", "Italiano"}, ".", "", false, DateOrder::DayMonthYear, '/', true},
        {{"ja", "\u65e5\u672c\u8a9e"}, ",", "", false, DateOrder::YearMonthDay, '/', true},
    };
    return all;
}

// Matches the code exactly, case included: "pt-BR" is found, "pt_br" is not. Looser spellings are
// the business of find.
const Forms* formsOf(std::string_view code) {
    for (const Forms& f : forms()) {
        if (code == f.language.code) {
            return &f;
        }
    }
    return nullptr;
}

// Points into forms(); null until the first use, which currentForms reads as English.
const Forms* g_current = nullptr;
std::function<void()> g_listener;

const Forms& currentForms() {
    return g_current ? *g_current : forms().front();
}

std::string lowered(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        // tolower is undefined for negative values, which a plain char can hold for bytes beyond
        // ASCII, hence the cast. "pt_BR" becomes "pt-br".
        c = c == '_' ? '-' : char(std::tolower(static_cast<unsigned char>(c)));
    }
    return out;
}

// Null both for a language without an embedded catalogue and for one whose catalogue fails to
// load. use passes that on just as it passes null for English, so a broken catalogue does not stop
// the switch of language.
std::shared_ptr<const eng::MessageCatalogue> catalogueOf(const std::string& code) {
    for (size_t i = 0; i < EMBEDDED_CATALOGUE_COUNT; ++i) {
        const EmbeddedCatalogue& embedded = EMBEDDED_CATALOGUES[i];
        if (code != embedded.code) {
            continue;
        }
        auto catalogue = std::make_shared<eng::MessageCatalogue>();
        std::string error;
        if (!catalogue->load(embedded.data, embedded.size, code + ".mo", error)) {
            eng::warn("language: the texts of %s cannot be read (%s); they show in English", code.c_str(),
                      error.c_str());
            return nullptr;
        }
        return catalogue;
    }
    return nullptr;
}

} // namespace

const std::vector<Language>& languages() {
    // These are copies of the table's entries, while find and current give entries of the table
    // itself. Compare languages by code, not by address.
    static const std::vector<Language> all = [] {
        std::vector<Language> list;
        for (const Forms& f : forms()) {
            list.push_back(f.language);
        }
        return list;
    }();
    return all;
}

const Language* find(std::string_view codeOrLocale) {
    // "de_DE.UTF-8@euro" -> "de-de"
    std::string tag = lowered(codeOrLocale.substr(0, codeOrLocale.find_first_of(".@")));
    // Whole tags are tried against the entire table before any primary language, so an exact match
    // wins over an earlier entry that shares only the primary part.
    for (const Forms& f : forms()) {
        if (tag == lowered(f.language.code)) {
            return &f.language;
        }
    }
    // Else its language alone: "de-at" is German, "en-gb" English, every Portuguese Brazilian.
    const std::string primary = tag.substr(0, tag.find('-'));
    for (const Forms& f : forms()) {
        const std::string code = lowered(f.language.code);
        if (!primary.empty() && primary == code.substr(0, code.find('-'))) {
            return &f.language;
        }
    }
    return nullptr;
}

const Language& firstSpoken(const std::vector<std::string>& preferences) {
    // The order of the preferences decides, not that of the table: "sv_SE", "de_AT", "fr" gives
    // German.
    for (const std::string& preference : preferences) {
        if (const Language* spoken = find(preference)) {
            return *spoken;
        }
    }
    return forms().front().language;
}

const Language& current() {
    return currentForms().language;
}

std::string folderOf(const std::string& code) {
    const Forms* found = formsOf(code);
    // An unknown code gives the same empty folder as English.
    return !found || found == &forms().front() ? "" : "lang/" + std::string(found->language.code) + "/";
}

bool use(const std::string& code) {
    const Forms* next = formsOf(code);
    if (!next) {
        eng::log("language: \"%s\" is not a language of the game; it stays %s", code.c_str(), current().code);
        return false;
    }
    const bool english = next == &forms().front();
    // Folder, catalogue and g_current are all set before the listener runs, since it rebuilds the
    // screen and must find the new files and texts.
    eng::FileUtils::getInstance()->setLanguageFolder(folderOf(code));
    eng::useCatalogue(english ? nullptr : catalogueOf(code));
    // Has to be worked out before g_current moves. Putting English in use at the start of a run
    // counts as no change, because currentForms already falls back to it.
    const bool changed = next != &currentForms();
    g_current = next;
    if (changed && g_listener) {
        g_listener();
    }
    return true;
}

void setChangeListener(std::function<void()> listener) {
    g_listener = std::move(listener);
}

std::string savedChoice() {
    const std::string saved = eng::UserDefault::getInstance()->getStringForKey(savedkeys::LANGUAGE, "");
    // A stored text that is not an exact code of the table counts as no choice, so start goes on
    // to the system's preferences.
    return formsOf(saved) ? saved : "";
}

bool choose(const std::string& code) {
    // Checked before the store is touched, so an unknown code never replaces an earlier choice.
    if (!formsOf(code)) {
        return false;
    }
    eng::UserDefault::getInstance()->setStringForKey(savedkeys::LANGUAGE, code);
    eng::log("language: %s chosen", code.c_str());
    return use(code);
}

// Stores nothing, so a language from the command line lasts for this run only. One that find does
// not know is passed over for the saved choice. from is rewritten at each stage and ends up naming
// the source that won, for the log.
const Language& start(const std::string& commandLine, const std::vector<std::string>& systemPreferences) {
    std::string from = "from the command line";
    const Language* chosen = commandLine.empty() ? nullptr : find(commandLine);
    if (!chosen) {
        const std::string saved = savedChoice();
        chosen = saved.empty() ? nullptr : find(saved);
        from = "the player's choice";
    }
    for (size_t i = 0; !chosen && i < systemPreferences.size(); ++i) {
        chosen = find(systemPreferences[i]);
        from = "the system's (" + systemPreferences[i] + ")";
    }
    if (!chosen) {
        chosen = &forms().front().language;
        from = "the game's own: the system asks for none it speaks";
    }
    use(chosen->code);
    eng::log("language: %s (%s), %s", chosen->code, chosen->name, from.c_str());
    return current();
}

std::string numberText(long long value) {
    const Forms& f = currentForms();
    // Negating as unsigned keeps the lowest long long from overflowing, as its magnitude does not
    // fit the signed type.
    const unsigned long long magnitude =
        value < 0 ? 0ULL - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
    const std::string digits = std::to_string(magnitude);
    const bool group = digits.size() > (f.groupsFromFiveDigits ? 4u : 3u);
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A separator goes before a digit when the digits left, itself included, are a multiple of
        // three. 1234567 gets them at i = 1 (six left) and i = 4 (three left): "1,234,567". The
        // test on i keeps 123456 from starting with one.
        if (group && i > 0 && (digits.size() - i) % 3 == 0) {
            out += f.groupSeparator;
        }
        out += digits[i];
    }
    return value < 0 ? "-" + out : out;
}

std::string percentText(int percent) {
    // The number is grouped like any other, so 1000 is "1,000%" in English.
    return numberText(percent) + currentForms().beforePercent + "%";
}

std::string dateText(const std::string& isoDate) {
    int year = 0;
    int month = 0;
    int day = 0;
    int read = 0;
    // %n is not counted in sscanf's result, so 3 means all three numbers were read. read must also
    // reach 10, or "2026-12-2x" would pass as day 2.
    if (isoDate.size() != 10 ||
        std::sscanf(isoDate.c_str(), "%4d-%2d-%2d%n", &year, &month, &day, &read) != 3 || read != 10 ||
        month < 1 || month > 12 || day < 1 || day > 31) {
        return isoDate;
    }
    const Forms& f = currentForms();
    static const char* const MONTHS[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // Pads only where the language does: 2026-01-03 is "03.01.2026" in German and "3/1/2026" in
    // Spanish.
    auto twoDigits = [&f](int n) { return (f.padDayAndMonth && n < 10 ? "0" : "") + std::to_string(n); };
    const std::string d = twoDigits(day);
    const std::string m = twoDigits(month);
    const std::string sep(1, f.dateSeparator);
    switch (f.dateOrder) {
    case DateOrder::MonthNameDayYear:
        return eng::format("%s %d, %d", MONTHS[month - 1], day, year);
    case DateOrder::DayMonthYear:
        return d + sep + m + sep + std::to_string(year);
    case DateOrder::YearMonthDay:
        // Leaves the switch for the return below, which writes the year first.
        break;
    }
    return std::to_string(year) + sep + m + sep + d;
}

} // namespace language
