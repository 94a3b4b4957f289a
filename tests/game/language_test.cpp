// The game's languages: which one a code, a locale or a browser names, which one a run speaks,
// every text of the catalogues translated and drawable in each, its pictures before the common
// ones, its numbers and days, and a change that reaches the screen at once.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/Language.h"
#include "app/SavedKeys.h"
#include "app/Texts.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Label.h"
#include "engine/scene/SpriteFrameCache.h"
#include "play/GameText.h"
#include "support/bridge_support.h"
#include "support/headless.h"

namespace {

// The English texts of the catalogues' template (po/match3.pot), the header left out.
std::vector<std::string> templateTexts() {
    // If the template cannot be opened, the loop below reads nothing and the list comes back
    // empty; the test that uses it guards against that by asking for more than ten texts first.
    std::ifstream in(std::string(MATCH3_SOURCE_DIR) + "/po/match3.pot");
    std::vector<std::string> texts;
    std::string line;
    bool inId = false;
    // Strips the quotes by walking from the second character to the last but one, and undoes the
    // escapes on the way: \n becomes a line break and another escaped character stands for itself,
    // so \" gives a plain quote. The bound i + 2 keeps a backslash just before the closing quote
    // from taking that quote as its partner.
    auto unquote = [](const std::string& quoted) {
        std::string out;
        for (size_t i = 1; i + 1 < quoted.size(); ++i) {
            if (quoted[i] == '\\' && i + 2 < quoted.size()) {
                ++i;
                out += quoted[i] == 'n' ? '\n' : quoted[i];
            } else {
                out += quoted[i];
            }
        }
        return out;
    };
    while (std::getline(in, line)) {
        // A prefix test: rfind from position 0 can match only at the start of the line. The prefix
        // is 7 characters long, and cutting at 6 keeps the opening quote, which unquote expects to
        // find and drop.
        if (line.rfind("msgid \"", 0) == 0) {
            texts.push_back(unquote(line.substr(6)));
            inId = true;
        } else if (inId && line.rfind("\"", 0) == 0) {
            // A long text goes on over further quoted lines, which are joined with nothing between
            // them. The flag is needed because a translation's lines look the same and must not be
            // added to the text.
            texts.back() += unquote(line);
        } else {
            // A msgstr line, a remark or a blank line ends the text, so quoted lines after it are
            // skipped until the next msgid.
            inId = false;
        }
    }
    // The catalogue's header is the entry whose msgid is empty; it is not a text of the game and
    // would have no letters to check.
    std::erase(texts, std::string());
    return texts;
}

// The fixture of the tests that change the language in use. That language and its change listener
// are shared by the whole process, so each test has to leave them as the next one expects: no
// listener, and English.
class LanguageTest : public headless::HeadlessTest {
protected:
    void TearDown() override {
        // The listener goes first. A test's listener may hold a reference to a local variable of
        // the test body, which has ended by now, and the switch to English below could still call
        // it.
        language::setChangeListener(nullptr);
        language::use("en");
        HeadlessTest::TearDown();
    }
    bridgetest::TempStore m_store;
};

} // namespace

// The table fixes how loosely a name is read: letter case, region, encoding and the part after @
// do not matter, and both - and _ separate. The language part must match as a whole, so "jap" is
// not "ja". Portuguese of whatever region listed here gives "pt-BR".
TEST(LanguageNames, CodesLocalesAndBrowserTagsNameTheGamesLanguages) {
    struct Case {
        const char* given;
        const char* code; // null: not a language of the game
    };
    const Case cases[] = {
        {"en", "en"},          {"de", "de"},
        {"DE", "de"},          {"de_DE.UTF-8", "de"},
        {"de_AT", "de"},       {"de-CH", "de"},
        {"fr_CA.utf8", "fr"},  {"es_MX", "es"},
        {"es-419", "es"},      {"pt_BR.UTF-8", "pt-BR"},
        {"pt-br", "pt-BR"},    {"pt", "pt-BR"},
        {"pt_PT", "pt-BR"},    {"it_IT@euro", "it"},
        {"ja_JP.UTF-8", "ja"}, {"ja", "ja"},
        {"en_GB.UTF-8", "en"}, {"en-US", "en"},
        {"C", nullptr},        {"POSIX", nullptr},
        {"C.UTF-8", nullptr},  {"sv_SE.UTF-8", nullptr},
        {"", nullptr},         {"-", nullptr},
        {"jap", nullptr},      {"../de", nullptr},
    };
    for (const Case& c : cases) {
        const language::Language* found = language::find(c.given);
        if (c.code) {
            // An assertion rather than an expectation, because the next line reads through the
            // pointer.
            ASSERT_NE(found, nullptr) << c.given;
            EXPECT_STREQ(found->code, c.code) << c.given;
        } else {
            // The message is built only when the check fails, and then found is not null, so
            // reading its code there is sound.
            EXPECT_EQ(found, nullptr) << c.given << " -> " << found->code;
        }
    }
    // Adding a language means changing this count and giving it a row in the table of numbers and
    // days further down. English has to stay first in the list.
    ASSERT_EQ(language::languages().size(), 7u);
    EXPECT_STREQ(language::languages().front().code, "en");
}

// The order of the preferences decides, not the order of the game's own list: for "sv-SE", "nl",
// "it-IT" the first two are passed over and Italian is taken. An empty name is skipped like an
// unknown one, and an empty list ends in English.
TEST(LanguageNames, TheFirstPreferenceTheGameSpeaksWinsAndEnglishServesTheRest) {
    struct Case {
        std::vector<std::string> preferences;
        const char* code;
    };
    const Case cases[] = {
        {{"fr-FR", "fr", "en-US", "en"}, "fr"},
        {{"sv-SE", "nl", "it-IT"}, "it"},
        {{"zh-CN", "ko"}, "en"},
        {{}, "en"},
        {{"C"}, "en"},
        {{"", "ja"}, "ja"},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(language::firstSpoken(c.preferences).code, c.code)
            << ::testing::PrintToString(c.preferences);
    }
}

TEST_F(LanguageTest, ARunSpeaksTheCommandLinesThenTheSavedThenTheSystemsLanguage) {
    struct Case {
        const char* commandLine;
        const char* saved; // null: none saved
        std::vector<std::string> system;
        const char* code;
    };
    const Case cases[] = {
        {"ja", "de", {"fr_FR.UTF-8"}, "ja"},  // --language wins for the run
        {"", "de", {"fr_FR.UTF-8"}, "de"},    // then the player's choice
        {"", nullptr, {"fr_FR.UTF-8"}, "fr"}, // then the system's
        {"", nullptr, {"sv_SE.UTF-8"}, "en"}, // English for a language the game does not speak
        {"", "xx", {"es_ES.UTF-8"}, "es"},    // a damaged saved choice is passed over
        {"", nullptr, {}, "en"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.commandLine + std::string("/") + (c.saved ? c.saved : "-"));
        eng::UserDefault* store = eng::UserDefault::getInstance();
        // The store outlives a single case, so without the reset the "de" saved for the second
        // case would still decide the third.
        store->reset();
        if (c.saved) {
            store->setStringForKey(savedkeys::LANGUAGE, c.saved);
        }
        // The returned language and the one in use afterwards are checked separately, since start
        // has to do both: report its pick and switch to it.
        EXPECT_STREQ(language::start(c.commandLine, c.system).code, c.code);
        EXPECT_STREQ(language::current().code, c.code);
    }
    // Neither the command line nor the system's language is saved as the player's choice.
    EXPECT_EQ(eng::UserDefault::getInstance()->getStringForKey(savedkeys::LANGUAGE, "none"), "none");
}

// Two things are checked for each language: that its catalogue has an entry for each text of the
// template, and that the loaded sheets have a picture for each letter of what is shown.
TEST_F(LanguageTest, EveryLanguageHasEveryTextAndEveryLetterOfIt) {
    const std::vector<std::string> texts = templateTexts();
    ASSERT_GT(texts.size(), 10u);
    eng::SpriteFrameCache* frames = eng::SpriteFrameCache::getInstance();
    for (const language::Language& each : language::languages()) {
        SCOPED_TRACE(each.code);
        ASSERT_TRUE(language::use(each.code));
        // Without this, letters loaded for the languages before would still be in the cache and
        // hide one that this language's own sheets lack.
        frames->removeSpriteFrames();
        play::loadTextSheets(false);
        // Its texts, and its numbers, shares and days.
        std::vector<std::string> all = texts;
        // These forms are put together by code and bring letters that may occur in no text, such
        // as the narrow space U+202F between the groups of a French number.
        for (const std::string& form :
             {language::numberText(1234567), language::percentText(70), language::dateText("2026-12-24")}) {
            all.push_back(form);
        }
        for (const std::string& text : all) {
            const std::string shown = tr(text);
            // The address tells where the text came from: the template's texts fill the front of
            // the list and the three made-up forms follow, which no catalogue holds. English is
            // left out because the template's texts are English already.
            if (std::string(each.code) != "en" && &text < &all[texts.size()]) {
                // Some words are the same in a language ("Combo"), but the catalogue has them all.
                ASSERT_NE(eng::catalogueInUse(), nullptr);
                EXPECT_NE(eng::catalogueInUse()->find(text), nullptr) << "untranslated: " << text;
            }
            // Letters are checked as code points, not bytes, because a frame is named after its
            // code point in at least four hex digits: é is looked up as font_00E9.png. A line
            // break has no picture and is skipped.
            for (char32_t letter : eng::decodeUtf8(shown)) {
                if (letter != U'\n') {
                    EXPECT_NE(frames->getSpriteFrameByName(eng::format("font_%04X.png", unsigned(letter))),
                              nullptr)
                        << "no letter U+" << std::hex << unsigned(letter) << " for " << shown;
                }
            }
        }
        // The languages' own names, which the settings page lists whatever the language.
        for (const language::Language& named : language::languages()) {
            // Each name is checked against the sheets of the language now in use, so the Japanese
            // name has to be drawable while the game speaks German.
            for (char32_t letter : eng::decodeUtf8(named.name)) {
                EXPECT_NE(frames->getSpriteFrameByName(eng::format("font_%04X.png", unsigned(letter))),
                          nullptr)
                    << named.name;
            }
        }
    }
}

TEST_F(LanguageTest, ALanguagesWordedPicturesComeFirstAndTheCommonOnesServeTheRest) {
    eng::FileUtils* files = eng::FileUtils::getInstance();
    const std::string assets = std::string(MATCH3_ASSETS) + "/";
    for (const language::Language& each : language::languages()) {
        ASSERT_TRUE(language::use(each.code));
        // English has no folder of its own, its worded pictures being the common ones; for "de"
        // the prefix becomes "lang/de/".
        const std::string own = std::string(each.code) == "en" ? "" : "lang/" + std::string(each.code) + "/";
        EXPECT_EQ(files->fullPathForFilename("gamescene/complete.png"),
                  assets + own + "gamescene/complete.png");
        EXPECT_EQ(files->fullPathForFilename("firstpage/play.png"), assets + own + "firstpage/play.png");
        // A picture without words has one copy for every language.
        EXPECT_EQ(files->fullPathForFilename("gamescene/frame_e1.png"), assets + "gamescene/frame_e1.png");
    }
}

TEST_F(LanguageTest, AChangeOfLanguageIsTakenAtOnceAndTheChoiceIsSaved) {
    int changes = 0;
    // Counts the calls, which tells a real change from a call that leaves the language as it was.
    // The counter is a local variable, so the listener must not outlive the test; TearDown removes
    // it.
    language::setChangeListener([&changes] { ++changes; });
    ASSERT_TRUE(language::choose("fr"));
    EXPECT_EQ(changes, 1);
    // The escape is the narrow no-break space that French sets before a question mark; a plain
    // space here would fail the comparison.
    EXPECT_STREQ(tr("Quit the game?"), "Quitter le jeu\u202f?");
    EXPECT_EQ(eng::UserDefault::getInstance()->getStringForKey(savedkeys::LANGUAGE, ""), "fr");
    EXPECT_EQ(play::gameText(tr("Nobody has won it yet."))->getString(), "Personne ne l\u2019a encore gagn\u00e9.");
    ASSERT_TRUE(language::choose("ja"));
    EXPECT_EQ(changes, 2);
    EXPECT_STREQ(tr("Tap to start"), "\u30bf\u30c3\u30d7\u3057\u3066\u30b9\u30bf\u30fc\u30c8");
    // An unknown code changes nothing and saves nothing.
    EXPECT_FALSE(language::choose("xx"));
    EXPECT_EQ(changes, 2);
    EXPECT_STREQ(language::current().code, "ja");
    EXPECT_EQ(language::savedChoice(), "ja");
    // The same language again is no change.
    ASSERT_TRUE(language::use("ja"));
    EXPECT_EQ(changes, 2);
}

// Spanish differs in two ways that are easy to lose: a number of four digits stays ungrouped,
// 1234, while 1.234.567 is grouped, and its days have no leading zeros, 5/3/2026 where Italian
// writes 05/03/2026.
TEST_F(LanguageTest, NumbersAndDaysAreWrittenTheLanguagesWay) {
    struct Case {
        const char* code;
        const char* small; // 1234
        const char* large; // 1234567
        const char* day;   // 2026-03-05
    };
    const Case cases[] = {
        {"en", "1,234", "1,234,567", "Mar 5, 2026"},
        {"de", "1.234", "1.234.567", "05.03.2026"},
        {"fr", "1\u202f234", "1\u202f234\u202f567", "05/03/2026"},
        {"es", "1234", "1.234.567", "5/3/2026"},
        {"pt-BR", "1.234", "1.234.567", "05/03/2026"},
        {"it", "1.234", "1.234.567", "05/03/2026"},
        {"ja", "1,234", "1,234,567", "2026/03/05"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        ASSERT_TRUE(language::use(c.code));
        EXPECT_EQ(language::numberText(1234), c.small);
        EXPECT_EQ(language::numberText(1234567), c.large);
        // Below a thousand there is nothing to group, and the minus sign must not count as a
        // digit.
        EXPECT_EQ(language::numberText(999), "999");
        EXPECT_EQ(language::numberText(-45), "-45");
        EXPECT_EQ(language::dateText("2026-03-05"), c.day);
        // What is not a day shows as it is.
        for (const char* odd : {"", "yesterday", "2026-13-01", "2026-3-5", "2026-03-05x", "99999-01-01"}) {
            EXPECT_EQ(language::dateText(odd), odd);
        }
    }
}
