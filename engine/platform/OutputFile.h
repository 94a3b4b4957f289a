#pragma once
#include <string>

namespace eng {

// Writes a file the player or a script asked for (a dump, a screenshot). A regular file, or a path
// where nothing is yet, is replaced whole: the bytes go to PATH.part, which is then renamed over
// PATH, so that whoever watches for the file never reads half of it. Anything else at PATH (a
// FIFO, a device, a symbolic link, a terminal) is written in place and stays what it is; a FIFO
// that no process reads is refused at once rather than waited for. Every write is checked:
// returns "" or the reason ("No space left on device").
std::string writeOutputFile(const std::string& path, const std::string& bytes);

// Writes bytes to standard output and flushes them; "" or the reason.
std::string writeStandardOutput(const std::string& bytes);

} // namespace eng
