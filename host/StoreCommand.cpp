#include "StoreCommand.h"

#include <string>
#include <vector>

#include "Folders.h"
#include "Options.h"
#include "TextParse.h"
#include "app/KeyReadings.h"
#include "applayer/LocalLeaderboard.h"
#include "engine/platform/UserDefault.h"

namespace host {
namespace {

constexpr const char* USAGE = "store needs list, get KEY, set KEY int|bool|string VALUE, or reset";

// Hands the code back so that a caller can report and return in one statement.
int fail(std::FILE* err, int code, const std::string& message) {
    std::fprintf(err, "match3: %s\n", message.c_str());
    return code;
}

// "KEY<tab>TYPE<tab>VALUE" per key, sorted by key.
void list(eng::UserDefault& store, std::FILE* out) {
    for (const eng::UserDefault::Entry& e : store.entries()) {
        std::fprintf(out, "%s\t%s\t%s\n", e.key.c_str(), e.type.c_str(), e.value.c_str());
    }
}

// Searches the entries instead of asking for a typed value: the key's type need not be known, and
// a missing key is told apart from an empty value.
int get(eng::UserDefault& store, const std::string& key, std::FILE* out, std::FILE* err) {
    for (const eng::UserDefault::Entry& e : store.entries()) {
        if (e.key == key) {
            std::fprintf(out, "%s\n", e.value.c_str());
            return 0;
        }
    }
    return fail(err, 1, "store: no key \"" + key + "\" in " + store.getPath());
}

// True when the value reached the file.
bool set(eng::UserDefault& store, const std::string& key, const std::string& type, const std::string& value) {
    // The parse results are used unchecked here and for bool, because checkWords() has already run
    // the same parsers on this value.
    if (type == "int") {
        return store.setIntegerForKey(key.c_str(), *parseInt(value));
    }
    if (type == "bool") {
        return store.setBoolForKey(key.c_str(), *parseBool(value));
    }
    return store.setStringForKey(key.c_str(), value);
}

// How the game reads the key, the desktop's own keys included.
std::optional<KeyReading> readingOf(const std::string& key) {
    if (key == LocalLeaderboard::STORE_KEY) {
        return KeyReading{"string", "the desktop's leaderboard", std::nullopt, std::nullopt, false};
    }
    return keyReading(key);
}

// What the game will make of a value set by hand, when not what it says: a key it never reads, a
// value of another type, a number it reads as another. The store command is for people who know
// what they do, so the value is written all the same.
std::string setWarning(const std::string& key, const std::string& type, const std::string& value) {
    const std::optional<KeyReading> reading = readingOf(key);
    if (!reading) {
        const std::string reason = unreadKeyReason(key);
        return "the game never reads " + key + (reason.empty() ? "" : " (" + reason + ")");
    }
    if (reading->type != type) {
        return "the game reads " + key + " (" + reading->what + ") as " +
               (reading->type == "int" ? "an " : "a ") + reading->type + ", not " +
               (type == "int" ? "an " : "a ") + type;
    }
    if (type == "int") {
        const std::string note = numberReadingNote(*reading, *parseInt(value));
        if (!note.empty()) {
            return "the game reads " + key + " (" + reading->what + ") " + note;
        }
    }
    return "";
}

// Checks the words before anything is opened, so a typo never touches the store.
std::string checkWords(const std::vector<std::string>& words) {
    if (words.empty()) {
        return USAGE;
    }
    const std::string& verb = words[0];
    if ((verb == "list" || verb == "reset") && words.size() == 1) {
        // An empty text means the words are good.
        return "";
    }
    if (verb == "get" && words.size() == 2) {
        return "";
    }
    if (verb == "set" && words.size() == 4) {
        // Only type and value are checked; the key may be any text. "set coins int 12x" ends here
        // with: store: "12x" is not an int.
        std::string error = checkStoreValue(words[2], words[3]);
        return error.empty() ? "" : "store: " + error;
    }
    return USAGE;
}

} // namespace

int runStoreCommand(const Options& options, std::FILE* out, std::FILE* err) {
    const std::vector<std::string>& words = options.subcommandArgs;
    if (std::string error = checkWords(words); !error.empty()) {
        return fail(err, 2, error);
    }
    std::string error;
    if (!prepareSaveFolder(options, error)) {
        return fail(err, 1, error);
    }
    eng::UserDefault* store = eng::UserDefault::getInstance();
    std::string path = storeFilePath();
    if (!store->open(path)) {
        return fail(err, 1, "store: cannot open " + path);
    }
    int code = 0;
    const std::string& verb = words[0];
    if (verb == "list") {
        list(*store, out);
    } else if (verb == "get") {
        code = get(*store, words[1], out, err);
    } else if (verb == "set") {
        if (const std::string warning = setWarning(words[1], words[2], words[3]); !warning.empty()) {
            std::fprintf(err, "match3: store: warning: %s; written all the same\n", warning.c_str());
        }
        if (!set(*store, words[1], words[2], words[3])) {
            code = fail(err, 1,
                        "store: cannot save " + words[1] + " to " + path + ": " + store->savingProblem());
        }
    } else if (store->reset()) {
        std::fprintf(out, "store: every key removed from %s\n", path.c_str());
    } else {
        code = fail(err, 1, "store: cannot reset " + path + ": " + store->savingProblem());
    }
    eng::UserDefault::destroyInstance();
    return code;
}

} // namespace host
