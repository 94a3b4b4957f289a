#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace host::driver {

enum class CommandKind {
    Frames,     // frames N
    Wait,       // wait SECONDS
    Down,       // down X Y
    Move,       // move X Y
    Up,         // up X Y
    Tap,        // tap X Y
    Drag,       // drag X1 Y1 X2 Y2 [STEPS]
    Key,        // key back|space|enter|up|down|left|right|p|CODE
    Pad,        // pad a|b|start|up|down|left|right   (a game controller's button)
    Background, // background
    Foreground, // foreground
    Bridge,     // bridge JSON...
    Dump,       // dump FILE|-
    Screenshot, // screenshot FILE.png
    SetBoard,   // set-board ROW9 ... ROW0
    StoreSet,   // store set KEY int|bool|string VALUE
    StoreReset, // store reset
    Seed,       // seed N      (set-up: before the game starts)
    Reseed,     // reseed N    (the tiles' generator seeded anew here)
    Frame,      // frame WxH   (set-up)
    Level,      // level W-L   (set-up)
    AppLayer,   // app-layer desktop|stdio|none   (set-up)
};

// One script line. Only the members of its kind are meaningful.
struct Command {
    CommandKind kind = CommandKind::Frames;
    int line = 0;
    // Frames, Drag steps, Key and Pad: the engine key code, Frame width / height, Level world /
    // level.
    int count = 0;
    int count2 = 0;
    long seed = 0;
    // Down, Move, Up, Key, Pad written as "queue ...": the input waits for the next frame without
    // running one, so several inputs can arrive in one frame (recordings need this).
    bool queued = false;
    // Wait.
    double seconds = 0;
    // Touches: (x, y); Drag: from (x, y) to (x2, y2). Design coordinates, origin bottom left.
    float x = 0, y = 0, x2 = 0, y2 = 0;
    // Bridge message, Dump / Screenshot path, StoreSet key, AppLayer kind.
    std::string text;
    // StoreSet: type ("int", "bool", "string") and value as text.
    std::string type, value;
    // SetBoard: ten rows of eight colour digits, top row first.
    std::vector<std::string> rows;
};

struct ScriptError {
    int line = 0;
    std::string message;
    // What the text is: "script", or "recording" for a file replayed as data.
    std::string source = "script";
};

struct ParsedScript {
    std::vector<Command> commands;
    std::optional<ScriptError> error;
};

// Set-up lines (seed, frame, level, app-layer) may only come before every line that runs the game (store
// lines and comments may stand among them).
bool isSetupCommand(CommandKind kind);

// Script: any command. Recording: only the lines a recording holds (Recorder.h): its head (seed,
// frame, "app-layer none", level, store lines), input (down, move, up, key, pad, queued or not;
// background, foreground), frames, the app layer's messages (bridge) and boards set. A recording
// received from someone else is data: nothing in it may write a file or reach beyond the game.
enum class ScriptDialect { Script, Recording };

// Reads the commands of a text one at a time, so that a long script never stands in memory as
// commands: the first error (with its line number, from 1) ends it. Pure and total: any text
// gives commands and at most one error, never a crash. The text must outlive the reader; a copy
// of a reader reads on from where it was.
class ScriptReader {
public:
    // gameRunning: the text follows lines that already run the game (its set-up lines are then
    // errors).
    explicit ScriptReader(std::string_view text, ScriptDialect dialect = ScriptDialect::Script,
                          bool gameRunning = false);

    // The next command; false at the end of the text or at an error (see error()).
    bool next(Command& out);
    // The next command without taking it.
    bool peek(Command& out);
    const std::optional<ScriptError>& error() const { return m_error; }
    const char* source() const { return m_dialect == ScriptDialect::Recording ? "recording" : "script"; }

private:
    bool read(Command& out);

    std::string_view m_rest;
    ScriptDialect m_dialect;
    bool m_gameRunning;
    int m_line = 0;
    std::optional<Command> m_peeked;
    std::optional<ScriptError> m_error;
};

// Reads the whole text (keeping no command): its first error, if any.
std::optional<ScriptError> checkScript(std::string_view text, ScriptDialect dialect = ScriptDialect::Script,
                                       bool gameRunning = false);

// Turns script text into commands, or the first error with its line number (from 1). Pure and
// total: any text gives one or the other, never a crash.
ParsedScript parseScript(std::string_view text);

// "script:LINE: message" ("recording:LINE: message").
std::string formatScriptError(const ScriptError& error);

// Drags without a step count take this many moves.
inline constexpr int DEFAULT_DRAG_STEPS = 8;

} // namespace host::driver
