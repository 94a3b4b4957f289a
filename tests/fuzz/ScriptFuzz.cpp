// Driver scripts: any text gives commands or the first error with a line of the script, never a
// crash.
#include <algorithm>

#include "driver/ScriptParser.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text = fuzz::text(data, size);
    const host::driver::ParsedScript script = host::driver::parseScript(text);
    const int lines = int(std::count(text.begin(), text.end(), '\n')) + 1;
    if (script.error) {
        fuzz::check(script.error->line >= 1 && script.error->line <= lines,
                    "an error names a line of the script");
        fuzz::check(!script.error->message.empty(), "an error says what is wrong");
        fuzz::check(!host::driver::formatScriptError(*script.error).empty(), "an error can be shown");
        return 0;
    }
    for (const host::driver::Command& command : script.commands) {
        fuzz::check(command.line >= 1 && command.line <= lines, "a command keeps its line");
    }
    return 0;
}
