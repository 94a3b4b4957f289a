// Driver scripts and recordings: any text gives commands or the first error with a line of the
// text, never a crash; a text a replay takes is a script of the same commands, and holds only
// lines that neither write files nor ask for an app layer that answers.
#include <algorithm>

#include "driver/ScriptParser.h"
#include "fuzz/FuzzSupport.h"

namespace {

using host::driver::Command;
using host::driver::CommandKind;
using host::driver::ScriptDialect;
using host::driver::ScriptReader;

bool sameCommand(const Command& a, const Command& b) {
    return a.kind == b.kind && a.line == b.line && a.count == b.count && a.queued == b.queued &&
           a.text == b.text && a.value == b.value && a.rows == b.rows;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text = fuzz::text(data, size);
    const host::driver::ParsedScript script = host::driver::parseScript(text);
    const int lines = int(std::count(text.begin(), text.end(), '\n')) + 1;
    if (script.error) {
        fuzz::check(script.error->line >= 1 && script.error->line <= lines,
                    "an error names a line of the script");
        fuzz::check(!script.error->message.empty(), "an error says what is wrong");
        fuzz::check(!host::driver::formatScriptError(*script.error).empty(), "an error can be shown");
    }
    for (const Command& command : script.commands) {
        fuzz::check(command.line >= 1 && command.line <= lines, "a command keeps its line");
    }

    ScriptReader recording(text, ScriptDialect::Recording);
    Command command;
    size_t n = 0;
    while (recording.next(command)) {
        fuzz::check(command.kind != CommandKind::Dump && command.kind != CommandKind::Screenshot &&
                        (command.kind != CommandKind::AppLayer || command.text == "none"),
                    "a recording writes no file and asks for no app layer that answers");
        fuzz::check(n < script.commands.size() && sameCommand(command, script.commands[n]),
                    "a recording's commands are the script's");
        ++n;
    }
    if (recording.error()) {
        fuzz::check(recording.error()->line >= 1 && recording.error()->line <= lines,
                    "a refused recording names a line of it");
        fuzz::check(host::driver::formatScriptError(*recording.error()).rfind("recording:", 0) == 0,
                    "a refused recording says it is one");
    } else {
        fuzz::check(!script.error && n == script.commands.size(), "a recording a replay takes is a script");
    }
    return 0;
}
