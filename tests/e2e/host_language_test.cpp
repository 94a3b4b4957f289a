// The language a run of the program speaks: the system's (LANGUAGE, LC_ALL, LC_MESSAGES, LANG),
// the player's saved choice, --language, and English for one the game does not speak.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "SystemLanguage.h"
#include "support/host_json.h"
#include "support/host_process.h"

namespace {

// The texts of every label of a dump's scene.
void collectTexts(const rapidjson::Value& node, std::vector<std::string>& texts) {
    // Texts are gathered depth first, a node's own before its children's. Both members are
    // optional, and rapidjson's operator[] must not be used on a name that is absent, hence the
    // HasMember checks.
    if (node.HasMember("text") && node["text"].IsString()) {
        texts.push_back(node["text"].GetString());
    }
    if (node.HasMember("children")) {
        for (const rapidjson::Value& child : node["children"].GetArray()) {
            collectTexts(child, texts);
        }
    }
}

// The goal tip of level 1-1 in a run with these words in its environment (every language
// variable not named is set empty, whatever the machine's are) and these extra script lines.
hostproc::Result goalTip(const std::vector<std::string>& environment, const std::vector<std::string>& args,
                         const std::string& storeLines = "") {
    // A new folder for each call, so a language saved by one case cannot leak into the next.
    hostproc::TempFolder save;
    std::vector<std::string> env = {"SDL_AUDIODRIVER=dummy"};
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        bool given = false;
        for (const std::string& e : environment) {
            // The "=" belongs to the prefix: without it "LANGUAGE=fr" would count as giving LANG,
            // and the machine's own LANG would reach the program.
            given = given || e.rfind(std::string(name) + "=", 0) == 0;
        }
        if (!given) {
            env.push_back(std::string(name) + "=");
        }
    }
    env.insert(env.end(), environment.begin(), environment.end());
    std::vector<std::string> all = {"--save-dir", save.path(), "--script", "-"};
    all.insert(all.end(), args.begin(), args.end());
    // The script arrives on stdin. The store lines come first, so the saved choice is in place
    // before the level builds its labels, and "dump -" sends the JSON to stdout.
    return hostproc::run(MATCH3_BINARY, all, storeLines + "level 1-1\nwait 1\ndump -\n", env);
}

} // namespace

TEST(HostLanguage, TheSystemsTheSavedAndTheCommandLinesLanguageReachTheScreen) {
    struct Case {
        std::vector<std::string> environment;
        std::vector<std::string> args;
        std::string storeLines;
        const char* shown; // the goal tip's words
        const char* logged;
    };
    // The cases go from the system's variables to the choices that beat them. With LANGUAGE=sv:fr
    // the game does not speak sv, so fr is taken, ahead of LANG's de. With LANG=C the fr in
    // LANGUAGE is ignored and English is shown. Both --language and a saved fr win over a German
    // system.
    const Case cases[] = {
        {{"LANG=de_DE.UTF-8"},
         {},
         "",
         "Tippe zum Starten",
         "language: de (Deutsch), the system's (de_DE.UTF-8)"},
        {{"LC_MESSAGES=es_ES.UTF-8", "LANG=de_DE.UTF-8"}, {}, "", "Toca para empezar", "language: es"},
        {{"LC_ALL=it_IT.UTF-8", "LC_MESSAGES=es_ES.UTF-8"}, {}, "", "Tocca per iniziare", "language: it"},
        {{"LANGUAGE=sv:fr", "LANG=de_DE.UTF-8"}, {}, "", "Touche pour commencer", "the system's (fr)"},
        {{"LANGUAGE=fr", "LANG=C"}, {}, "", "Tap to start", "language: en"},
        {{"LANG=sv_SE.UTF-8"}, {}, "", "Tap to start", "language: en (English), the game's own"},
        {{"LANG=de_DE.UTF-8"},
         {"--language", "ja"},
         "",
         "\u30bf\u30c3\u30d7\u3057\u3066\u30b9\u30bf\u30fc\u30c8",
         "language: ja (\u65e5\u672c\u8a9e), from the command line"},
        {{"LANG=de_DE.UTF-8"}, {"--language=pt_BR"}, "", "Toque para come\u00e7ar", "language: pt-BR"},
        {{"LANG=de_DE.UTF-8"},
         {},
         "store set language string fr\n",
         "Touche pour commencer",
         "language: fr (Fran\u00e7ais), the player's choice"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        hostproc::Result r = goalTip(c.environment, c.args, c.storeLines);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        rapidjson::Document dump = hostjson::parse(r.out);
        // Asserted because the lookup of "nodes" below is valid only on an object.
        ASSERT_TRUE(dump.IsObject()) << r.out;
        std::vector<std::string> texts;
        collectTexts(dump["nodes"], texts);
        // One label has to equal the expected words exactly; a label that merely contains them
        // does not count.
        EXPECT_NE(std::find(texts.begin(), texts.end(), c.shown), texts.end())
            << ::testing::PrintToString(texts);
        // The log goes to stderr, apart from the dump, and only a fragment of the line is
        // compared.
        EXPECT_NE(r.err.find(c.logged), std::string::npos) << r.err;
    }
}

TEST(HostLanguage, AnUnknownLanguageOnTheCommandLineIsAMistake) {
    // The option is stricter than the environment: LANG=sv_SE.UTF-8 quietly falls back to English,
    // while the same word after --language ends the run with status 2.
    for (const char* code : {"xx", "C", "sv_SE.UTF-8"}) {
        hostproc::Result r = hostproc::match3({"--headless", "--language", code});
        EXPECT_EQ(r.exitCode, 2) << code;
        EXPECT_EQ(r.err, "match3: --language is one of en, de, fr, es, pt-BR, it, ja, not \"" +
                             std::string(code) + "\"\n");
    }
}

TEST(HostLanguage, TheEnvironmentGivesThePreferencesInGettextsOrder) {
    struct Case {
        std::map<std::string, std::string> environment;
        std::vector<std::string> preferences;
    };
    // LC_ALL beats LC_MESSAGES, which beats LANG, and an empty variable counts as not set.
    // LANGUAGE is a list put in front of that locale, its empty entries skipped: pt_BR:es::fr with
    // a German LANG gives four preferences. It has no effect when the locale is C, C.UTF-8 or
    // POSIX, or when no locale is set.
    const Case cases[] = {
        {{{"LANG", "de_DE.UTF-8"}}, {"de_DE.UTF-8"}},
        {{{"LANG", "de_DE.UTF-8"}, {"LC_MESSAGES", "fr_FR"}}, {"fr_FR"}},
        {{{"LANG", "de_DE"}, {"LC_MESSAGES", "fr_FR"}, {"LC_ALL", "ja_JP.UTF-8"}}, {"ja_JP.UTF-8"}},
        {{{"LC_ALL", ""}, {"LANG", "it_IT"}}, {"it_IT"}},
        {{{"LANGUAGE", "pt_BR:es::fr"}, {"LANG", "de_DE.UTF-8"}}, {"pt_BR", "es", "fr", "de_DE.UTF-8"}},
        {{{"LANGUAGE", "fr"}, {"LANG", "C.UTF-8"}}, {"C.UTF-8"}},
        {{{"LANGUAGE", "fr"}, {"LC_ALL", "POSIX"}}, {"POSIX"}},
        {{{"LANGUAGE", "fr"}}, {}},
        {{}, {}},
    };
    for (const Case& c : cases) {
        // Stands in for the real getenv, so the machine's variables play no part: null for a name
        // not in the map, an empty string for one set empty. The pointers belong to the case's
        // map, which outlives the call.
        auto getenv = [&c](const char* name) -> const char* {
            auto found = c.environment.find(name);
            return found == c.environment.end() ? nullptr : found->second.c_str();
        };
        EXPECT_EQ(host::systemLanguages(getenv), c.preferences) << ::testing::PrintToString(c.environment);
    }
}
