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
};

struct ParsedScript {
    std::vector<Command> commands;
    std::optional<ScriptError> error;
};

// Set-up lines (seed, frame, level, app-layer) may only come before every line that runs the game (store
// lines and comments may stand among them).
bool isSetupCommand(CommandKind kind);

// Turns script text into commands, or the first error with its line number (from 1). Pure and
// total: any text gives one or the other, never a crash.
ParsedScript parseScript(std::string_view text);

// "script:LINE: message".
std::string formatScriptError(const ScriptError& error);

// Drags without a step count take this many moves.
inline constexpr int DEFAULT_DRAG_STEPS = 8;

} // namespace host::driver
