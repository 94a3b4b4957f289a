/*
 * Turns the words of the command line into an Options value, or into one error text for the
 * player. parseOptions walks the words; takeOption looks each option up in optionTable and runs
 * its handler, which fills one field, until a command word ends that walk. What follows the
 * command word goes to subcommandArgs. Errors travel as strings, with "" for success, and the
 * first one ends the parse. Rules between options are tested last, when the fields are filled.
 */
#include "Options.h"

#include <cctype>
#include <filesystem>
#include <functional>
#include <string_view>

#include "TextParse.h"
#include "app/Language.h"

namespace host {
namespace {

// "en, de, fr, ..."
std::string languageCodes() {
    std::string codes;
    for (const language::Language& each : language::languages()) {
        codes += (codes.empty() ? "" : ", ") + std::string(each.code);
    }
    return codes;
}

// One option of the table: its handler gets the value (empty for a switch) and returns an
// error text or "".
struct OptionEntry {
    // Views a string literal in the table, so it stays valid for the whole run.
    std::string_view name;
    // True makes takeOption demand a value that is not empty; false makes it refuse an attached
    // one, as in --headless=1.
    bool takesValue;
    std::function<std::string(Options&, const std::string&)> apply;
};

// Built on the first call and constant from then on, so the pointers findOption gives out stay
// valid. A handler overwrites its field, so the last use of an option wins: --seed 1 --seed 2
// leaves 2.
const std::vector<OptionEntry>& optionTable() {
    static const std::vector<OptionEntry> table = {
        {"--assets", true,
         [](Options& o, const std::string& v) {
             o.assetsDir = v;
             return std::string();
         }},
        {"--save-dir", true,
         [](Options& o, const std::string& v) {
             o.saveDir = v;
             return std::string();
         }},
        {"--seed", true,
         [](Options& o, const std::string& v) {
             // The parsed result goes straight into the optional field; an empty one means the
             // text was no integer and doubles as the test for the error.
             o.seed = parseLong(v);
             return o.seed ? std::string() : "--seed needs an integer, not \"" + v + "\"";
         }},
        {"--app-layer", true,
         [](Options& o, const std::string& v) {
             if (v == "desktop") {
                 o.appLayer = AppLayerKind::Desktop;
             } else if (v == "stdio") {
                 o.appLayer = AppLayerKind::Stdio;
             } else if (v == "none") {
                 o.appLayer = AppLayerKind::None;
             } else {
                 return "--app-layer is desktop, stdio or none, not \"" + v + "\"";
             }
             return std::string();
         }},
        {"--headless", false,
         [](Options& o, const std::string&) {
             o.headless = true;
             return std::string();
         }},
        {"--script", true,
         [](Options& o, const std::string& v) {
             o.scriptPath = v;
             return std::string();
         }},
        {"--window", false,
         [](Options& o, const std::string&) {
             o.window = true;
             return std::string();
         }},
        {"--frame", true,
         [](Options& o, const std::string& v) {
             o.frame = parseFrameSize(v);
             return o.frame ? std::string()
                            : "--frame needs WIDTHxHEIGHT in pixels (1 to 16384), not \"" + v + "\"";
         }},
        {"--fullscreen", false,
         [](Options& o, const std::string&) {
             o.fullscreen = true;
             return std::string();
         }},
        {"--level", true,
         [](Options& o, const std::string& v) {
             o.level = parseLevelChoice(v);
             return o.level ? std::string() : "--level needs WORLD-LEVEL (1-1 to 3-30), not \"" + v + "\"";
         }},
        {"--map", true,
         [](Options& o, const std::string& v) {
             o.mapPath = v;
             return std::string();
         }},
        {"--time", true,
         [](Options& o, const std::string& v) {
             std::optional<int> seconds = parseInt(v);
             // Stored before the range is tested. --time 0 therefore fills mapSeconds and also
             // returns the error, so the field counts only in a result without an error.
             o.mapSeconds = seconds;
             return seconds && *seconds >= 1 && *seconds <= 3600
                        ? std::string()
                        : "--time needs whole seconds from 1 to 3600, not \"" + v + "\"";
         }},
        {"--language", true,
         [](Options& o, const std::string& v) {
             const language::Language* chosen = language::find(v);
             // Keeps the code from the language table rather than the word that was typed.
             o.language = chosen ? chosen->code : "";
             return chosen ? std::string() : "--language is one of " + languageCodes() + ", not \"" + v + "\"";
         }},
        {"--record", true,
         [](Options& o, const std::string& v) {
             o.recordPath = v;
             return std::string();
         }},
        {"--replay", true,
         [](Options& o, const std::string& v) {
             o.replayPath = v;
             return std::string();
         }},
        {"--server", true,
         [](Options& o, const std::string& v) {
             o.serverUrl = v;
             // With position 0, rfind can match only at the very start, which makes it a prefix
             // test.
             return v.rfind("http://", 0) == 0 || v.rfind("https://", 0) == 0
                        ? std::string()
                        : "--server needs the game service's address, http://HOST:PORT or https://..., not \"" +
                              v + "\"";
         }},
        {"--help", false,
         [](Options& o, const std::string&) {
             o.help = true;
             return std::string();
         }},
        {"--verbose", false,
         [](Options& o, const std::string&) {
             o.verbose = true;
             return std::string();
         }},
        {"--version", false,
         [](Options& o, const std::string&) {
             o.version = true;
             return std::string();
         }},
    };
    return table;
}

// Names must match in full: a shortened --head finds nothing and gives null, which takeOption
// reports as an unknown option.
const OptionEntry* findOption(std::string_view name) {
    for (const OptionEntry& option : optionTable()) {
        if (option.name == name) {
            return &option;
        }
    }
    return nullptr;
}

// Reads the option at args[i] (advancing i past its value). Returns an error text or "".
std::string takeOption(const std::vector<std::string>& args, size_t& i, Options& options) {
    const std::string& word = args[i];
    size_t equals = word.find('=');
    // Only the first '=' splits the word: --script=a=b gives the name --script and the value a=b.
    // Without one, equals is npos and substr returns the whole word.
    std::string name = word.substr(0, equals);
    // -h is the one short form; it is mapped here and has no entry in the table.
    const OptionEntry* option = name == "-h" ? findOption("--help") : findOption(name);
    if (!option) {
        return "unknown option \"" + name + "\" (see --help)";
    }
    std::string value;
    if (equals != std::string::npos) {
        if (!option->takesValue) {
            return std::string(option->name) + " takes no value";
        }
        value = word.substr(equals + 1);
    } else if (option->takesValue) {
        if (i + 1 >= args.size()) {
            return std::string(option->name) + " needs a value";
        }
        // The next word is the value even when it starts with '-', so that --seed -5 and --script
        // - reach their handlers. Moving i on makes the caller's own ++i land on the word after
        // the value.
        value = args[++i];
    }
    // Catches --save-dir= and an empty quoted word. An empty string in Options stands for an
    // option that was not given, so letting one through would silently ignore the option.
    if (option->takesValue && value.empty()) {
        return std::string(option->name) + " needs a value";
    }
    return option->apply(options, value);
}

// A lone "-" is no option: among the store words it is kept as an argument, and before a command
// it is reported as an unknown command.
bool looksLikeOption(const std::string& word) {
    return word.size() > 1 && word[0] == '-' && word != "-";
}

// Options that cannot go together.
std::string checkCombination(const Options& o) {
    // Standard input can be read through only once, so just one of its readers may be chosen.
    if (o.replayPath == "-" && o.scriptPath == "-") {
        return "--replay - and --script - both read standard input; give one of them as a file";
    }
    if (!o.replayPath.empty() && !o.saveDir.empty()) {
        return "--replay plays on a store of its own (the recording's); it cannot be combined with "
               "--save-dir";
    }
    if (o.scriptPath == "-" && o.appLayer == AppLayerKind::Stdio) {
        return "--script - and --app-layer stdio both read standard input; give the script as a file";
    }
    if (o.mapSeconds && o.mapPath.empty()) {
        return "--time goes with --map (the levels of the worlds take their time from the time table)";
    }
    if (!o.mapPath.empty() && o.level) {
        return "--map and --level cannot be combined";
    }
    if (o.fullscreen && o.headless) {
        return "--fullscreen needs a window; it cannot be combined with --headless";
    }
    if (o.subcommand == Subcommand::Store && (o.headless || !o.scriptPath.empty() || !o.replayPath.empty() ||
                                              !o.recordPath.empty() || o.level || !o.mapPath.empty())) {
        return "store takes only --save-dir (and --assets)";
    }
    return "";
}

// A word as a shell would need it: plain, or in single quotes.
std::string shellWord(const std::string& word) {
    bool plain = !word.empty();
    for (char c : word) {
        // The cast is needed because isalnum is undefined for negative values, which the bytes of
        // UTF-8 letters can have as plain char.
        plain = plain && (std::isalnum(static_cast<unsigned char>(c)) ||
                          std::string_view("-_=./:,+@%").find(c) != std::string_view::npos);
    }
    if (plain) {
        return word;
    }
    std::string quoted = "'";
    for (char c : word) {
        // Nothing can be escaped inside single quotes, so a quote closes them, adds an escaped
        // quote and opens them again: it's becomes 'it'\''s'.
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

} // namespace

OptionsResult parseOptions(const std::vector<std::string>& args) {
    OptionsResult result;
    Options& o = result.options;
    // Done before any parsing, so the text is complete even when an error ends the parse early.
    // Each word brings a space in front: --seed 7 becomes " --seed 7".
    for (const std::string& word : args) {
        o.commandLine += ' ';
        o.commandLine += shellWord(word);
    }
    size_t i = 0;
    for (; i < args.size(); ++i) {
        const std::string& word = args[i];
        if (looksLikeOption(word)) {
            // Passes i by reference; it comes back pointing at the option's value when that was a
            // word of its own.
            result.error = takeOption(args, i, o);
            if (!result.error.empty()) {
                return result;
            }
            continue;
        }
        if (word == "store") {
            o.subcommand = Subcommand::Store;
        } else if (word == "bot") {
            o.subcommand = Subcommand::Bot;
        } else if (word == "check") {
            o.subcommand = Subcommand::Check;
        } else {
            result.error = "unknown command \"" + word + "\" (see --help)";
            return result;
        }
        // Leaves i on the command word; the code below starts from the word after it.
        break;
    }
    if (o.subcommand == Subcommand::Bot || o.subcommand == Subcommand::Check) {
        // Copied without parsing: in --verbose check a.tmx --time 9, the command gets a.tmx,
        // --time and 9, and only --verbose is handled here.
        o.subcommandArgs.assign(args.begin() + static_cast<long>(i) + 1, args.end());
    } else if (o.subcommand == Subcommand::Store) {
        // Global options may also follow the store words, except where a word is the value of
        // "set" (a string value may well start with "--").
        for (++i; i < args.size(); ++i) {
            // In store set name string --x, three words are already kept when --x arrives, so it
            // is stored as the value. That makes four, and a later --save-dir DIR is read as an
            // option again.
            bool isSetValue = o.subcommandArgs.size() == 3 && o.subcommandArgs[0] == "set";
            if (!isSetValue && looksLikeOption(args[i])) {
                result.error = takeOption(args, i, o);
                if (!result.error.empty()) {
                    return result;
                }
            } else {
                o.subcommandArgs.push_back(args[i]);
            }
        }
    }
    // --window makes sense only with a script and without --headless. When both rules are broken,
    // the clash with --headless is the one reported.
    if (o.window && (o.headless || o.scriptPath.empty())) {
        result.error = o.headless ? "--window and --headless cannot be combined"
                                  : "--window goes with --script (it plays the script in a window)";
        return result;
    }
    // A script alone means a run without a window, also when it comes with --replay; only --window
    // keeps headless off.
    if (!o.scriptPath.empty() && !o.window) {
        o.headless = true;
    }
    // Comes after headless has its final value, since some of these rules test it.
    result.error = checkCombination(o);
    return result;
}

std::string usageText() {
    // A raw string: spaces and line breaks reach the player exactly as typed here, and a closing
    // parenthesis directly followed by a double quote would end it. The limits and language codes
    // are written out by hand, so a change to the --time range or the language table must be
    // repeated here.
    return R"(usage: match3 [options]              play the game in a window
       match3 --headless --script FILE  run a driver script without a window ("-": stdin)
       match3 [--headless] --replay FILE  replay a recording someone sent
       match3 store list|get KEY|set KEY int|bool|string VALUE|reset
       match3 bot ...                   play levels automatically
       match3 check [FILE.tmx...]       check level maps (without files: the game's own levels)

options:
  --assets DIR          the game's assets folder (default: the installed one beside the program,
                        else the one it was built with, else ./assets)
  --save-dir DIR        the folder of the save store (default: $XDG_DATA_HOME/match3 or
                        ~/.local/share/match3)
  --seed N              seed the tile colours with N instead of the clock (reproducible play)
  --app-layer KIND      desktop (default): the game's own dialogs and stand-in services;
                        stdio: bridge messages as JSON lines on stdout and stdin;
                        none: nothing answers (replays carry the recorded answers)
  --headless            no window and no sound; frames of exactly 1/60 s, as fast as possible
  --script FILE|-       driver script for a headless run (implies --headless); after --replay
                        it goes on from where the recording ends. Run only scripts of your own:
                        a script can write files and change your progress
  --window              with --script: play the script in a window at real speed
  --frame WxH           emulate a device frame of W x H pixels
  --fullscreen          fill the screen
  --level W-L           open level L of world W right after start-up
  --language CODE       play in a language for this run: en, de, fr, es, pt-BR, it or ja
                        (default: the one chosen on the settings page, else the system's from
                        LANGUAGE, LC_ALL, LC_MESSAGES and LANG, else English)
  --map FILE.tmx        play a level map outside the worlds (checked first; nothing is saved;
                        Retry reads the file again)
  --time SECONDS        the time limit of the --map level: 1 to 3600 (default 120)
  --record FILE         write the session as a driver script that replays it
  --replay FILE         replay a recorded session in a window at real speed (--headless: as
                        fast as possible), on a store of its own; a recording is data: only its
                        head, input, frames and messages are taken, anything else is refused
  --server URL          play with the game service at URL (http://HOST:PORT): an account,
                        friends, verified leaderboards and the daily level (also the line
                        "server = URL" in $XDG_CONFIG_HOME/match3/config)
  --verbose             in a window, also print the log on the terminal (it always goes to
                        $XDG_STATE_HOME/match3/match3.log or ~/.local/state/match3/match3.log;
                        warnings reach the terminal either way)
  --version             the program's version
  --help                this text

controls:
  drag a tile to its neighbour  swap the two (mouse or touch; or tap one, then the other)
  click or tap                  press buttons
  arrows, D-pad, left stick     move the focus between buttons; on the board move the cursor,
                                or swap the tile picked up with that neighbour
  Enter, A                      press the focused button; pick up or put down the tile under the
                                cursor; lift a level's goal
  Escape, Backspace, Space, B   Back: put down the tile picked up, else pause or resume a level;
                                close a panel or dialog, go back a screen, the exit prompt on the
                                title
  P, Start                      pause or resume a level
  (Enter, Escape and P are the first choices: the settings page changes them)
  F11, Alt+Enter                window or full screen
  F12                           save a screenshot (pictures folder, else the save folder)
)";
}

} // namespace host
