#pragma once
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "GameInput.h"
#include "driver/ScriptParser.h"

namespace host::driver {

// What commands reach beyond the input: each returns an error text or "".
struct ScriptServices {
    std::function<std::string(const std::string& path)> dump;
    std::function<std::string(const std::string& path)> screenshot;
};

// Plays the commands of a script (its set-up taken off, see ScriptSetup.h) against the running
// game one frame at a time, so the same script runs
// headless as fast as possible or in a window at real speed. Input commands queue their input
// and then let one frame pass; dumps, screenshots, boards, messages and store lines take none.
class ScriptPlayer {
public:
    enum class Next {
        Frame,    // run one frame, then call again
        Finished, // the script is over
        Failed,   // a command failed: see error()
    };

    ScriptPlayer(const std::vector<Command>& commands, GameInput& input, ScriptServices services);
    // Plays the readers' commands one after the other, reading each as it is played (a reader
    // checked whole before, see checkScript).
    ScriptPlayer(std::vector<ScriptReader> readers, GameInput& input, ScriptServices services);

    // Carries out the commands due before the next frame.
    Next beforeFrame();
    // "script:LINE: message" (or "recording:...") after Failed.
    const std::string& error() const { return m_error; }
    // The line of the command being played (0 before the first).
    int currentLine() const { return m_line; }

private:
    struct Step {
        enum class Kind { Frames, Touch, Command } kind = Kind::Frames;
        int frames = 0;
        eng::TouchPhase phase = eng::TouchPhase::Began;
        eng::Vec2 location;
        const Command* command = nullptr;
    };
    void expand(const Command& c);
    std::string execute(const Command& c);
    bool nextCommand();

    GameInput& m_input;
    ScriptServices m_services;
    std::vector<Command> m_commands;
    size_t m_nextCommand = 0;
    std::vector<ScriptReader> m_readers;
    size_t m_reader = 0;
    // The command being played: its steps point at it.
    Command m_current;
    std::string m_source = "script";
    std::deque<Step> m_steps;
    std::string m_error;
    int m_line = 0;
};

// Applies one store line to the engine's store.
void applyStoreLine(const Command& c);

} // namespace host::driver
