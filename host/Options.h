#pragma once
#include <optional>
#include <string>
#include <vector>

namespace host {

// Desktop: the game's own dialogs and stand-in services; Stdio: another process over
// stdin/stdout; None: nothing answers the bridge (replays bring the recorded answers themselves).
enum class AppLayerKind { Desktop, Stdio, None };

// A word that is not an option selects a tool instead of the game.
enum class Subcommand { None, Store, Bot, Check };

struct FrameSize {
    int width = 0;
    int height = 0;
};

struct LevelChoice {
    int world = 0;
    int level = 0;
};

// Everything the command line can ask for. Empty strings mean "not given".
struct Options {
    std::string assetsDir;
    std::string saveDir;
    std::optional<long> seed;
    AppLayerKind appLayer = AppLayerKind::Desktop;
    bool headless = false;
    // "-" reads the script from standard input. A script implies a headless run, unless window.
    std::string scriptPath;
    // The script plays in a window at real speed.
    bool window = false;
    // The system asks for reduced motion (a browser's prefers-reduced-motion): a player who has
    // not chosen on the settings page starts with it. Not a command-line option.
    bool systemPrefersReducedMotion = false;
    std::optional<FrameSize> frame;
    bool fullscreen = false;
    std::optional<LevelChoice> level;
    // A map file played outside the worlds (nothing of it is saved), with its seconds.
    std::string mapPath;
    std::optional<int> mapSeconds;
    std::string recordPath;
    // A recording replayed as data (only the lines a recording holds), in a window unless headless.
    std::string replayPath;
    // The language of the run (--language): a code of the game's ("de", "pt-BR"); "" for the
    // saved choice or the system's.
    std::string language;
    // The system's language preferences, most wanted first: not from the command line but from
    // the host (the desktop's environment, the page's navigator.languages).
    std::vector<std::string> systemLanguages;
    // The game service (accounts, friends, verified runs, the boards, the daily level); empty:
    // the config file's, else none.
    std::string serverUrl;
    // A window session prints its log on the terminal as well as in the log file.
    bool verbose = false;
    bool help = false;
    bool version = false;
    Subcommand subcommand = Subcommand::None;
    // The words after the subcommand, untouched (global options among them are taken out for
    // "store"; "bot" and "check" get everything).
    std::vector<std::string> subcommandArgs;
    // The arguments as given, each after a blank (shell-quoted where needed), for recordings.
    std::string commandLine;
};

struct OptionsResult {
    Options options;
    // One line without the program name; empty when the command line was fine.
    std::string error;
    bool ok() const { return error.empty(); }
};

// Parses the arguments after the program name. Pure: looks at no file and no environment.
OptionsResult parseOptions(const std::vector<std::string>& args);

// The --help text.
std::string usageText();

} // namespace host
